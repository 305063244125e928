// DOS-style paths mapped onto the host file system: drive letters from
// KOVALA_DRIVE_X, '\' and '/' as separators, case-blind component lookup and
// the DOS device names.
#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The device a single component names: the part before the first '.' is
// compared, so "NUL.TXT" and "prn.out" are devices as they were on DOS.
DosDevice ComponentDevice(const std::string& component) {
  std::string stem = component.substr(0, component.find('.'));
  if (EqualIgnoringCase(stem, "NUL")) return DosDevice::Nul;
  if (EqualIgnoringCase(stem, "CON")) return DosDevice::Con;
  if (EqualIgnoringCase(stem, "PRN") || EqualIgnoringCase(stem, "LPT1") ||
      EqualIgnoringCase(stem, "LPT2") || EqualIgnoringCase(stem, "LPT3"))
    return DosDevice::Printer;
  return DosDevice::None;
}

std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  std::string piece;
  for (char c : path) {
    if (IsSeparator(c)) {
      if (!piece.empty()) parts.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) parts.push_back(piece);
  return parts;
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// How a component was found in its directory.
enum class EntryMatch { Missing, Found, Ambiguous };

// The directory entry of dir that stands for name: the exact spelling when it
// exists, else the one entry equal to name ignoring case. Several such
// entries and no exact one make the name ambiguous: choosing one of them
// would let whoever can create "BOB" next to "bob" take over bob's files.
EntryMatch FindEntry(const std::string& dir, const std::string& name, std::string& found) {
  std::string lookIn = dir.empty() ? "." : dir;
  struct stat st;
  found.clear();
  if (lstat(JoinHost(lookIn, name).c_str(), &st) == 0) {
    found = name;
    return EntryMatch::Found;
  }
  DIR* d = opendir(lookIn.c_str());
  if (!d) return EntryMatch::Missing;
  int matches = 0;
  while (dirent* e = readdir(d)) {
    std::string entry = e->d_name;
    if (!EqualIgnoringCase(entry, name)) continue;
    ++matches;
    found = entry;
  }
  closedir(d);
  if (matches > 1) {
    found.clear();
    return EntryMatch::Ambiguous;
  }
  return matches == 1 ? EntryMatch::Found : EntryMatch::Missing;
}

// The host root of a drive letter, or "" when the drive does not exist.
std::string DriveRoot(char letter) {
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  std::string var = std::string("KOVALA_DRIVE_") + upper;
  const char* root = std::getenv(var.c_str());
  if (root && *root) return root;
  if (upper == 'C') return "/";
  return "";
}

bool HasDrive(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

}  // namespace

DosDevice DeviceOf(const std::string& dosPath) {
  std::string rest = HasDrive(dosPath) ? dosPath.substr(2) : dosPath;
  if (rest.empty() || IsSeparator(rest.back())) return DosDevice::None;
  std::vector<std::string> parts = SplitComponents(rest);
  if (parts.empty()) return DosDevice::None;
  return ComponentDevice(parts.back());
}

HostPathResult MapDosPath(const std::string& dosPath) {
  HostPathResult result;
  if (dosPath.empty()) {  // names nothing; opening it fails with ENOENT
    result.ok = true;
    return result;
  }
  result.device = DeviceOf(dosPath);
  if (result.device != DosDevice::None) {
    result.ok = true;
    if (result.device == DosDevice::Nul) result.host = "/dev/null";
    if (result.device == DosDevice::Con) result.host = "/dev/tty";
    return result;
  }

  std::string rest = dosPath;
  std::string base;
  if (HasDrive(dosPath)) {
    std::string root = DriveRoot(dosPath[0]);
    if (root.empty()) return result;  // unknown drive
    rest = dosPath.substr(2);
    bool defaultC = std::toupper(static_cast<unsigned char>(dosPath[0])) == 'C' &&
                    !std::getenv("KOVALA_DRIVE_C");
    // "C:NAME" is relative to the current directory of the drive: for the
    // default C: that is the process's working directory.
    if (!rest.empty() && IsSeparator(rest[0]))
      base = root;
    else
      base = defaultC ? "" : root;
  } else if (!rest.empty() && IsSeparator(rest[0])) {
    base = "/";
  }

  std::string host = base;
  bool lookingUp = true;  // once a component is missing, the rest keep their spelling
  for (const std::string& part : SplitComponents(rest)) {
    std::string name = part;
    if (part != "." && part != ".." && lookingUp) {
      std::string found;
      switch (FindEntry(host, part, found)) {
        case EntryMatch::Found:
          name = found;
          break;
        case EntryMatch::Missing:
          lookingUp = false;
          break;
        case EntryMatch::Ambiguous:
          result.ambiguous = true;
          return result;
      }
    }
    host = JoinHost(host, name);
  }
  if (host.empty()) host = ".";
  result.host = host;
  result.ok = true;
  return result;
}

std::string HostPath(const std::string& dosPath) {
  return MapDosPath(dosPath).host;
}

bool DosPathAmbiguous(const std::string& dosPath) {
  return MapDosPath(dosPath).ambiguous;
}

std::string DosPathFromHost(const std::string& hostPath) {
  std::string path = hostPath;
  std::string drive = "C:";
  if (const char* root = std::getenv("KOVALA_DRIVE_C"); root && *root) {
    // With C: moved away from "/", only paths below its root carry the drive.
    std::string r = root;
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    if (path.compare(0, r.size(), r) == 0 && (path.size() == r.size() || path[r.size()] == '/'))
      path = path.substr(r.size());
    else
      drive.clear();
    if (path.empty()) path = "/";
  }
  for (char& c : path)
    if (c == '/') c = '\\';
  return drive + path;
}

std::string CurrentDosDirectory() {
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return "C:\\";
    buf.resize(buf.size() * 2);
  }
  return DosPathFromHost(buf.data());
}

bool ChangeDosDirectory(const std::string& dosPath) {
  HostPathResult mapped = MapDosPath(dosPath);
  if (!mapped.ok || mapped.device != DosDevice::None) {
    errno = ENOENT;
    return false;
  }
  return chdir(mapped.host.c_str()) == 0;
}

namespace {

// The host path of a path that must name a file, not a device; "" with
// errno ENOENT for an unknown drive or a device.
std::string FileHostPath(const std::string& dosPath) {
  HostPathResult mapped = MapDosPath(dosPath);
  if (!mapped.ok || mapped.device != DosDevice::None || mapped.host.empty()) {
    errno = ENOENT;
    return "";
  }
  return mapped.host;
}

}  // namespace

bool DosExists(const std::string& dosPath) {
  std::string host = FileHostPath(dosPath);
  struct stat st;
  return !host.empty() && stat(host.c_str(), &st) == 0;
}

bool DosIsDirectory(const std::string& dosPath) {
  std::string host = FileHostPath(dosPath);
  struct stat st;
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

long long DosFileSize(const std::string& dosPath) {
  std::string host = FileHostPath(dosPath);
  struct stat st;
  if (host.empty() || stat(host.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

bool DosRemove(const std::string& dosPath) {
  std::string host = FileHostPath(dosPath);
  return !host.empty() && unlink(host.c_str()) == 0;
}

bool DosRename(const std::string& from, const std::string& to) {
  std::string hostFrom = FileHostPath(from);
  if (hostFrom.empty()) return false;
  std::string hostTo = FileHostPath(to);
  if (hostTo.empty()) return false;
  return std::rename(hostFrom.c_str(), hostTo.c_str()) == 0;
}

bool DosMakeDirectory(const std::string& dosPath) {
  std::string host = FileHostPath(dosPath);
  return !host.empty() && mkdir(host.c_str(), kCreatedDirectoryMode) == 0;
}

bool DosRemoveDirectory(const std::string& dosPath) {
  std::string host = FileHostPath(dosPath);
  return !host.empty() && rmdir(host.c_str()) == 0;
}

bool NormalizePath(std::string& path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
    c = char(toupper((unsigned char)c));
  }
  return path.find('\\') != std::string::npos;
}
