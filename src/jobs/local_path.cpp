// Local paths of file requests: where a name of a remote-execution command
// lies, and whether a path may go into a request at all.
//
// The engine reads the files a request sends and writes the files it
// receives with its own rights, later, on the user's behalf. So a path that
// was resolved against a directory (the public directory, the user's home,
// the current directory) must stay below it once ".." and symbolic links are
// followed and must not name a device; a full path the user typed may go
// anywhere of the user's own, but never into the installation's own files.
#include "config/session.h"
#include "jobs/jobs.h"
#include "jobs/local_path_internal.h"
#include "mailbox/password_file.h"
#include "platform/dos_path.h"
#include "support/notice.h"
#include "support/own_file_path.h"
#include "support/question.h"

namespace {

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

bool CheckRequestPath(const std::string& path, const std::string& base) {
  // A request to a device, or one that ".." or a link leads out of the
  // directory it was resolved in, could reach any file the engine can.
  std::string resolved = DeviceOf(path) == DosDevice::None ? ResolvedHostPath(path) : "";
  if (resolved.empty() || (!base.empty() && !IsBelow(resolved, ResolvedHostPath(base)))) {
    Refuse(path);
    return false;
  }
  // Nor may any request reach the installation's files or another user's.
  return CheckOwnFilePath(path);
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

bool AskOverwrite(const std::string& path) {
  return AskYesNo(kReceiveTitle, Centred(path + "\nFile Already Exists!\nOverwrite?"), false);
}
