// DOS-style paths on the host file system.
//
// Paths inside the program are DOS strings ('\' or '/' separators, optional
// drive letter). A drive letter X: maps to the host directory named by the
// environment variable KOVALA_DRIVE_X; C: defaults to the host root "/", any
// other drive does not exist while its variable is unset. A path without a
// drive is a host path (absolute from "/", relative from the working
// directory). Each component is looked up without regard to case: an exact
// match wins, otherwise the first directory entry matching ignoring case; a
// missing component keeps the spelling given. Device names (PRN, LPT1-LPT3,
// NUL, CON, any case, with or without extension) as a whole component are
// devices.
#pragma once
#include <string>

enum class DosDevice { None, Nul, Con, Printer };

struct HostPathResult {
  std::string host;  // host path (empty when the drive does not exist)
  DosDevice device = DosDevice::None;
  bool ok = false;  // false: unknown drive
};

// Maps a DOS path to the host; never fails for paths without a drive.
HostPathResult MapDosPath(const std::string& dosPath);

// Convenience: the host path, or "" for a drive that does not exist.
// A device maps to "/dev/null" (NUL), "/dev/tty" (CON) or "" (printer).
std::string HostPath(const std::string& dosPath);

// The device a path names as a whole component, or None.
DosDevice DeviceOf(const std::string& dosPath);

// The current directory as a DOS path: "C:" + host cwd with '/' -> '\'.
std::string CurrentDosDirectory();
bool ChangeDosDirectory(const std::string& dosPath);

// Host path written as a DOS path ("C:" + path with '\').
std::string DosPathFromHost(const std::string& hostPath);

// Plain file-system helpers on DOS paths. They set errno as POSIX does.
bool DosExists(const std::string& dosPath);
bool DosIsDirectory(const std::string& dosPath);
long long DosFileSize(const std::string& dosPath);  // -1 when missing
bool DosRemove(const std::string& dosPath);
bool DosRename(const std::string& from, const std::string& to);
bool DosMakeDirectory(const std::string& dosPath);  // one level; EEXIST when present
bool DosRemoveDirectory(const std::string& dosPath);

// '/' -> '\', upper-cases; true when the result holds a '\'.
bool NormalizePath(std::string& path);
