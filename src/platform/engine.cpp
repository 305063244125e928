// Whether the communications engine runs: a process whose program name
// (its comm, or the last part of argv[0]) begins with "Kovala" in any case.
#include "platform/engine.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <string>

namespace {

constexpr const char* kEnginePrefix = "Kovala";

std::string procRoot = "/proc";

// Only the first six characters count, so "kovalad" matches, as does a comm text still ending in
// its newline; "Koval" is too short.
bool NamesEngine(const std::string& name) {
  size_t n = std::char_traits<char>::length(kEnginePrefix);
  return name.size() >= n && strncasecmp(name.c_str(), kEnginePrefix, n) == 0;
}

// The file's bytes up to the first failing read. A process that ends while
// it is looked at fails the read (ESRCH): what was read is all there is.
std::string ReadSmallFile(const std::string& path) {
  std::string text;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buf[512];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
  close(fd);
  return text;
}

bool IsProcessDir(const char* name) {
  if (!*name) return false;
  for (const char* p = name; *p; ++p)
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  return true;
}

bool ProcessIsEngine(const std::string& dir) {
  std::string comm = ReadSmallFile(dir + "/comm");
  if (NamesEngine(comm)) return true;
  std::string cmdline = ReadSmallFile(dir + "/cmdline");
  // Arguments in cmdline are separated by NUL bytes: "/opt/Kovala/sh", NUL, "-c" gives
  // "/opt/Kovala/sh", then "sh", so a directory name cannot match.
  std::string argv0 = cmdline.substr(0, cmdline.find('\0'));
  size_t slash = argv0.find_last_of('/');
  return NamesEngine(slash == std::string::npos ? argv0 : argv0.substr(slash + 1));
}

}  // namespace

bool EngineProcessRunning() {
  DIR* d = opendir(procRoot.c_str());
  // An unreadable root is reported as no engine running.
  if (!d) return false;
  bool found = false;
  while (!found) {
    dirent* e = readdir(d);
    if (!e) break;
    if (IsProcessDir(e->d_name)) found = ProcessIsEngine(procRoot + "/" + e->d_name);
  }
  closedir(d);
  return found;
}

void SetProcRoot(const std::string& root) {
  // An empty root restores the default for later scans.
  procRoot = root.empty() ? "/proc" : root;
}
