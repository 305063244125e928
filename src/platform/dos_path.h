// DOS-style paths on the host file system.
//
// Paths inside the program are DOS strings ('\' or '/' separators, optional
// drive letter). A drive letter X: maps to the host directory named by the
// environment variable KOVALA_DRIVE_X; C: defaults to the host root "/", any
// other drive does not exist while its variable is unset. A path without a
// drive is a host path (absolute from "/", relative from the working
// directory). Each component is looked up without regard to case: an exact
// match wins, otherwise the one directory entry matching ignoring case; when
// several match and none exactly, the path is ambiguous and names nothing
// (so nobody can capture a name by creating another spelling of it); a
// missing component keeps the spelling given. Device names (PRN, LPT1-LPT3,
// NUL, CON, any case, with or without extension) as a whole component are
// devices.
#pragma once
#include <string>

enum class DosDevice { None, Nul, Con, Printer };

struct HostPathResult {
  std::string host;  // host path (empty when the drive does not exist)
  DosDevice device = DosDevice::None;
  bool ok = false;         // false: unknown drive, or an ambiguous component
  bool ambiguous = false;  // a component matched several entries, none exactly
};

// Maps a DOS path to the host; never fails for paths without a drive.
HostPathResult MapDosPath(const std::string& dosPath);

// Convenience: the host path, or "" for a drive that does not exist or an
// ambiguous path.
// A device maps to "/dev/null" (NUL), "/dev/tty" (CON) or "" (printer).
std::string HostPath(const std::string& dosPath);

// The device a path names as a whole component, or None.
DosDevice DeviceOf(const std::string& dosPath);

// The current directory as a DOS path: "C:" + host cwd with '/' -> '\'.
std::string CurrentDosDirectory();
bool ChangeDosDirectory(const std::string& dosPath);

// Host path written as a DOS path ("C:" + path with '\').
std::string DosPathFromHost(const std::string& hostPath);

// True when some component of the path matches several directory entries
// ignoring case and none exactly (such a path opens nothing).
bool DosPathAmbiguous(const std::string& dosPath);

// Modes of the files and directories the program creates: shared with the
// group of the installation's directories, closed to everyone else.
constexpr unsigned kCreatedFileMode = 0660;
constexpr unsigned kCreatedDirectoryMode = 0770;

// Plain file-system helpers on DOS paths. They set errno as POSIX does.
bool DosExists(const std::string& dosPath);
bool DosIsDirectory(const std::string& dosPath);
long long DosFileSize(const std::string& dosPath);  // -1 when missing
bool DosRemove(const std::string& dosPath);
bool DosRename(const std::string& from, const std::string& to);
bool DosMakeDirectory(const std::string& dosPath);  // one level, mode 0770; EEXIST when present
bool DosRemoveDirectory(const std::string& dosPath);

// '/' -> '\', upper-cases; true when the result holds a '\'.
bool NormalizePath(std::string& path);
