// Local paths of file requests: where a name of a remote-execution command
// lies, and whether a path may go into a request at all.
//
// The engine reads the files a request sends and writes the files it
// receives with its own rights, later, on the user's behalf. So a path that
// was resolved against a directory (the public directory, the user's home,
// the current directory) must stay below it once ".." and symbolic links are
// followed and must not name a device; a full path the user typed may go
// anywhere of the user's own, but never into the installation's own files.
#include <filesystem>

#include "config/session.h"
#include "jobs/jobs.h"
#include "jobs/local_path_internal.h"
#include "mailbox/password_file.h"
#include "platform/dos_path.h"
#include "support/notice.h"

namespace {

namespace fs = std::filesystem;

// The host path with ".." and symbolic links of its existing part followed;
// "" when the DOS path maps to no host path.
std::string CanonicalHost(const std::string& dosPath) {
  std::string host = HostPath(dosPath);
  if (host.empty()) return "";
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(fs::absolute(fs::path(host), ec), ec);
  if (ec) return "";
  std::string text = canonical.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

bool IsBelow(const std::string& path, const std::string& dir) {
  if (dir.empty() || path.empty()) return false;
  if (path == dir || dir == "/") return true;
  return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
         path[dir.size()] == '/';
}

// Control characters shown as ^X, so that a notice shows what was refused.
std::string Shown(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) {
      out += '^';
      out += char(c == 0x7F ? '?' : c + '@');
    } else {
      out += char(c);
    }
  }
  return out;
}

void Refuse(const std::string& path) {
  ErrorNotice("Path refused:\n" + Shown(path));
}

}  // namespace

bool IsFullPath(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return true;
  return !path.empty() && (path[0] == '\\' || path[0] == '/');
}

bool IsInstallationPath(const std::string& canonicalHost) {
  for (const std::string* dir :
       {&gState.paths.kovalaPath, &gState.paths.mail, &gState.paths.spool}) {
    if (dir->empty()) continue;
    if (IsBelow(canonicalHost, CanonicalHost(*dir))) return true;
  }
  // Other users' homes; a home that holds the user's own (a root of "/")
  // does not close the user's own files.
  std::string own;
  std::vector<std::string> others;
  ForEachPasswordLine([&](const std::vector<std::string>& fields) {
    if (fields.size() <= kPasswordHomeField || fields[kPasswordHomeField].empty()) return true;
    if (fields[0] == gState.userName)
      own = CanonicalHost(fields[kPasswordHomeField]);
    else
      others.push_back(fields[kPasswordHomeField]);
    return true;
  });
  for (const std::string& other : others) {
    std::string home = CanonicalHost(other);
    if (home.empty() || (!own.empty() && IsBelow(own, home))) continue;
    if (IsBelow(canonicalHost, home)) return true;
  }
  return false;
}

bool CheckRequestPath(const std::string& path, const std::string& base) {
  if (DeviceOf(path) != DosDevice::None) {
    Refuse(path);
    return false;
  }
  std::string canonical = CanonicalHost(path);
  if (canonical.empty()) {
    Refuse(path);
    return false;
  }
  if (!base.empty() && !IsBelow(canonical, CanonicalHost(base))) {
    Refuse(path);
    return false;
  }
  if (IsInstallationPath(canonical)) {
    Refuse(path);
    return false;
  }
  return true;
}

LocalPathResult ResolveLocalPathIn(const std::string& name, std::string& path, std::string& base) {
  std::string n = name;
  NormalizePath(n);
  const std::string& pub = gState.paths.pubDir;
  if (n.empty() || n[0] != '~') {
    if (n.find('\\') == std::string::npos) {
      path = pub + "\\" + n;
      base = pub;
    } else {
      path = n;
      base = IsFullPath(n) ? "" : CurrentDosDirectory();
    }
  } else if (n.size() >= 2 && n[1] == '\\') {
    path = pub + n.substr(1);
    base = pub;
  } else {
    std::string home = HomeDirectory();
    if (home.empty()) return LocalPathResult::NoHome;
    size_t last = n.rfind('\\');
    path = last == std::string::npos ? home : home + "\\" + n.substr(last + 1);
    base = home;
  }
  return DosExists(path) ? LocalPathResult::Exists : LocalPathResult::Missing;
}

LocalPathResult ResolveLocalPath(const std::string& name, std::string& path) {
  std::string base;
  return ResolveLocalPathIn(name, path, base);
}
