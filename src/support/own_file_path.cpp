// The placement rules of a user's own files, checked on the host path the
// file would really have: links followed, so that a symlink in the user's
// own directory cannot lead into another user's; and names compared as the
// file system stores them, so that ".." or another spelling changes nothing.
#include "support/own_file_path.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <vector>

#include "config/password_lines.h"
#include "config/session.h"
#include "platform/dos_path.h"
#include "support/notice.h"
#include "support/work_files.h"

namespace {

// More symlinks on one path than this make it name nothing, as for the
// kernel (ELOOP).
constexpr int kMaxLinkHops = 40;

std::vector<std::string> SplitHost(const std::string& path) {
  std::vector<std::string> parts;
  std::string piece;
  for (char c : path) {
    if (c == '/') {
      if (!piece.empty()) parts.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) parts.push_back(piece);
  return parts;
}

std::string WorkingDirectory() {
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return "/";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

// Resolves a host path component by component, following every symlink
// (also in components after a missing one, which ".." can lead back to).
std::string ResolveHost(const std::string& host) {
  if (host.empty()) return "";
  std::string start = host[0] == '/' ? host : WorkingDirectory() + "/" + host;
  std::vector<std::string> todo = SplitHost(start);
  std::vector<std::string> done;
  int hops = 0;
  size_t next = 0;
  while (next < todo.size()) {
    std::string part = todo[next++];
    if (part == ".") continue;
    if (part == "..") {
      if (!done.empty()) done.pop_back();
      continue;
    }
    std::string here;
    for (const std::string& d : done) here += "/" + d;
    here += "/" + part;
    struct stat st;
    if (lstat(here.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      if (++hops > kMaxLinkHops) return "";
      std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4095) + 1);
      ssize_t n = readlink(here.c_str(), target.data(), target.size());
      if (n < 0 || static_cast<size_t>(n) >= target.size()) return "";
      std::string link(target.data(), static_cast<size_t>(n));
      if (!link.empty() && link[0] == '/') done.clear();
      std::vector<std::string> rest = SplitHost(link);
      rest.insert(rest.end(), todo.begin() + static_cast<long>(next), todo.end());
      todo = rest;
      next = 0;
      continue;
    }
    done.push_back(part);
  }
  std::string out;
  for (const std::string& d : done) out += "/" + d;
  return out.empty() ? "/" : out;
}

// True when path is dir or lies below it.
bool Inside(const std::string& path, const std::string& dir) {
  if (dir.empty() || path.empty()) return false;
  if (dir == "/") return true;
  return path.compare(0, dir.size(), dir) == 0 &&
         (path.size() == dir.size() || path[dir.size()] == '/');
}

std::string ParentOf(const std::string& path) {
  size_t cut = path.find_last_of('/');
  if (cut == std::string::npos || cut == 0) return "/";
  return path.substr(0, cut);
}

std::string NameOf(const std::string& path) {
  size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The homes of the other users: their folders under u_dir (every folder
// there but the user's own) is checked apart; these are the home
// directories of the other lines of the password file. A home that holds
// the user's own folder (a shared parent) is no separate home.
std::vector<std::string> OtherPasswordHomes(const std::string& ownFolder) {
  std::vector<std::string> homes;
  ForEachPasswordLine([&](const std::vector<std::string>& fields) {
    const std::string& name = fields[kPasswordNameField];
    if (strcasecmp(name.c_str(), gState.userName.c_str()) == 0) return true;
    if (fields.size() <= kPasswordHomeField || fields[kPasswordHomeField].empty()) return true;
    std::string home = ResolvedHostPath(fields[kPasswordHomeField]);
    if (!home.empty() && !Inside(ownFolder, home)) homes.push_back(home);
    return true;
  });
  return homes;
}

bool InOtherUsersHome(const std::string& resolved) {
  if (gState.paths.uDir.empty()) return false;
  std::string uDir = ResolvedHostPath(gState.paths.uDir);
  // Nobody logged in owns no folder there.
  std::string own =
      gState.userName.empty() ? "" : ResolvedHostPath(gState.paths.uDir + "\\" + gState.userName);
  if (!uDir.empty() && Inside(resolved, uDir) && resolved != uDir && ParentOf(resolved) != uDir) {
    // Below a folder of u_dir: only the user's own is open to the user.
    if (own.empty() || !Inside(resolved, own)) return true;
  }
  // A bare name in u_dir that is another user's folder is that home itself.
  if (!uDir.empty() && ParentOf(resolved) == uDir && resolved != own) {
    struct stat st;
    if (stat(resolved.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  }
  for (const std::string& home : OtherPasswordHomes(own))
    if (Inside(resolved, home)) return true;
  return false;
}

const char* PlaceText(OwnFilePlace place) {
  switch (place) {
    case OwnFilePlace::Ambiguous:
      return "matches several names that differ only in case";
    case OwnFilePlace::Unresolvable:
      return "leads through a loop of links";
    case OwnFilePlace::ConfigDirectory:
      return "lies in the configuration directory";
    case OwnFilePlace::SpoolDirectory:
      return "lies in the spool directory";
    case OwnFilePlace::BinDirectory:
      return "lies in the installation's program directory";
    case OwnFilePlace::OtherWorkDirectory:
      return "lies in another mailer's work directory";
    case OwnFilePlace::MailDirectory:
      return "lies in the mail directory";
    case OwnFilePlace::OtherUsersHome:
      return "lies in another user's home";
    case OwnFilePlace::Allowed:
      break;
  }
  return "";
}

}  // namespace

bool IsAdministrator() {
  return gState.userName == kAdministratorName;
}

std::string ResolvedHostPath(const std::string& dosPath) {
  HostPathResult mapped = MapDosPath(dosPath);
  if (!mapped.ok || mapped.device != DosDevice::None || mapped.host.empty()) return "";
  return ResolveHost(mapped.host);
}

std::string ResolvedDosPath(const std::string& dosPath) {
  std::string resolved = ResolvedHostPath(dosPath);
  if (resolved.empty()) return "";
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    // The drive letter as DOS writes drives, in upper case.
    const std::string drive = {char(toupper(static_cast<unsigned char>(dosPath[0]))), ':'};
    std::string root = ResolvedHostPath(drive + "\\");
    if (root == "/") return DosPathFromHost(resolved);
    if (!root.empty() && Inside(resolved, root)) {
      std::string rest = resolved.substr(root.size());
      for (char& c : rest)
        if (c == '/') c = '\\';
      return drive + (rest.empty() ? "\\" : rest);
    }
  }
  return DosPathFromHost(resolved);
}

OwnFilePlace PlaceOfOwnFile(const std::string& dosPath) {
  HostPathResult mapped = MapDosPath(dosPath);
  if (mapped.ambiguous) return OwnFilePlace::Ambiguous;
  if (!mapped.ok || mapped.device != DosDevice::None || mapped.host.empty())
    return OwnFilePlace::Allowed;
  std::string resolved = ResolveHost(mapped.host);
  if (resolved.empty()) return OwnFilePlace::Unresolvable;
  const PathSettings& p = gState.paths;
  std::string config = p.kovalaPath.empty() ? "" : ResolvedHostPath(p.kovalaPath);
  std::string mail = p.mail.empty() ? "" : ResolvedHostPath(p.mail);
  std::string uDir = p.uDir.empty() ? "" : ResolvedHostPath(p.uDir);
  if (!p.spool.empty() && Inside(resolved, ResolvedHostPath(p.spool)))
    return OwnFilePlace::SpoolDirectory;
  // The administrator runs the installation's programs (Install): a file
  // written there would run with the administrator's rights.
  if (!p.bin.empty() && Inside(resolved, ResolvedHostPath(p.bin)))
    return OwnFilePlace::BinDirectory;
  if (LiesInOtherWorkDirectory(resolved)) return OwnFilePlace::OtherWorkDirectory;
  if (Inside(resolved, config)) {
    // An installation may keep the public, mail or user directories below
    // the configuration directory; their own rules hold there (the public
    // directory is open to every user).
    std::string pub = p.pubDir.empty() ? "" : ResolvedHostPath(p.pubDir);
    bool inSubtree = false;
    for (const std::string& d : {pub, mail, uDir})
      inSubtree = inSubtree || (d != config && Inside(d, config) && Inside(resolved, d));
    if (!inSubtree) return OwnFilePlace::ConfigDirectory;
  }
  if (IsAdministrator()) return OwnFilePlace::Allowed;
  if (Inside(resolved, mail)) {
    std::string name = NameOf(resolved);
    std::string stem = name.substr(0, name.find('.'));
    bool ownMailbox = ParentOf(resolved) == mail &&
                      strcasecmp(stem.c_str(), gState.userName.c_str()) == 0 &&
                      stem.size() == gState.userName.size();
    if (!ownMailbox) return OwnFilePlace::MailDirectory;
  }
  if (InOtherUsersHome(resolved)) return OwnFilePlace::OtherUsersHome;
  return OwnFilePlace::Allowed;
}

std::string OwnFolder() {
  return gState.paths.uDir + "\\" + gState.userName;
}

std::string InOwnFolder(const std::string& typed) {
  if (typed.find_first_of("\\/:") != std::string::npos) return typed;
  return OwnFolder() + "\\" + typed;
}

bool CheckOwnFilePath(const std::string& dosPath) {
  OwnFilePlace place = PlaceOfOwnFile(dosPath);
  if (place == OwnFilePlace::Allowed) return true;
  ErrorNotice(
      Centred("Refused: " + dosPath + "\n" + PlaceText(place) + ".\nThe file was left alone."));
  return false;
}

bool CheckOwnFileListing(const std::string& pattern) {
  size_t cut = pattern.find_last_of("\\/");
  std::string dir;
  if (cut != std::string::npos)
    dir = pattern.substr(0, cut + 1);  // "K:\users\" or "\"
  else if (pattern.size() >= 2 && pattern[1] == ':' &&
           toupper(static_cast<unsigned char>(pattern[0])) != 'C')
    dir = pattern.substr(0, 2) + "\\";  // another drive's current directory is its root
  else
    dir = CurrentDosDirectory();
  return CheckOwnFilePath(dir);
}

bool LiesInOtherUsersHome(const std::string& dosPath) {
  std::string resolved = ResolvedHostPath(dosPath);
  return !resolved.empty() && InOtherUsersHome(resolved);
}
