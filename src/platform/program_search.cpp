// Finding the program behind a name as the DOS spawn layer did: the
// extensions .COM, .EXE, .BTM and .BAT in that order, then the bare name,
// in the named directory or along PATH; and choosing the command
// interpreter.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/child_process.h"
#include "platform/dos_path.h"

namespace {

// The extensions tried, in order, for a name without a '.'.
constexpr const char* kProgramExtensions[] = {".COM", ".EXE", ".BTM", ".BAT"};

bool EndsWithIgnoringCase(const std::string& text, const char* tail) {
  size_t n = std::strlen(tail);
  return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, tail) == 0;
}

bool IsBatchName(const std::string& name) {
  return EndsWithIgnoringCase(name, ".BAT") || EndsWithIgnoringCase(name, ".BTM");
}

bool IsRegularFile(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A POSIX shell (sh, bash, dash, zsh, ...) by its name; anything else is
// taken for a DOS interpreter.
bool IsPosixShell(const std::string& program) {
  return EndsWithIgnoringCase(program, "sh");
}

struct Search {
  std::string found;     // an executable (or batch) match
  std::string fallback;  // a match that is not executable, used when nothing better turns up
  bool batch = false;
};

// Looks for the name in one directory (a DOS or host path, "" for the
// working directory). True when the search is over.
bool SearchDirectory(const std::string& dir, const std::string& base, Search& s) {
  auto hostOf = [&](const std::string& name) {
    if (dir.empty() || dir.back() == ':' || dir.back() == '/' || dir.back() == '\\')
      return HostPath(dir + name);
    return HostPath(dir + "/" + name);
  };
  bool hasDot = base.find('.') != std::string::npos;
  if (!hasDot) {
    for (const char* ext : kProgramExtensions) {
      std::string host = hostOf(base + ext);
      if (host.empty() || !IsRegularFile(host)) continue;
      if (access(host.c_str(), X_OK) == 0) {
        s.found = host;
        s.batch = IsBatchName(ext);
        return true;
      }
      if (s.fallback.empty()) s.fallback = host;
    }
  }
  std::string host = hostOf(base);
  if (host.empty() || !IsRegularFile(host)) return false;
  // A program without the execute bit, a batch file too, is passed over
  // for a later match, as execvp does; when nothing better turns up, its
  // start fails with EACCES.
  if (access(host.c_str(), X_OK) == 0) {
    s.found = host;
    s.batch = hasDot && IsBatchName(base);
    return true;
  }
  if (s.fallback.empty()) s.fallback = host;
  return false;
}

// Whether a PATH entry names a directory by itself: an empty, "." or other
// relative entry stands for the working directory, where files from mail
// land, and is never searched.
bool IsAbsoluteDirectory(const std::string& dir) {
  if (dir.empty()) return false;
  if (dir[0] == '/' || dir[0] == '\\') return true;
  return dir.size() >= 3 && std::isalpha(static_cast<unsigned char>(dir[0])) && dir[1] == ':' &&
         (dir[2] == '\\' || dir[2] == '/');
}

}  // namespace

int ResolveProgram(const std::string& name, std::string& hostPath, bool& viaInterpreter) {
  hostPath.clear();
  viaInterpreter = false;
  if (name.empty()) return ENOENT;
  size_t cut = name.find_last_of("\\/");
  bool hasDrive =
      name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
  Search s;
  if (cut != std::string::npos || hasDrive) {
    size_t baseAt = cut != std::string::npos ? cut + 1 : 2;
    SearchDirectory(name.substr(0, baseAt), name.substr(baseAt), s);
  } else {
    // Only the absolute entries of PATH are searched, never the working
    // directory as DOS did first: the working directory is where uudecode
    // writes the files that mail brings, and a message must not be able to
    // plant a program there.
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
      size_t end = dirs.find(':', start);
      std::string dir =
          dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (IsAbsoluteDirectory(dir) && SearchDirectory(dir, name, s)) break;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  if (s.found.empty() && s.fallback.empty()) return ENOENT;
  hostPath = s.found.empty() ? s.fallback : s.found;
  viaInterpreter = !s.found.empty() && s.batch;
  return 0;
}

void CommandInterpreter(std::string& program, std::string& runSwitch) {
  const char* comspec = std::getenv("COMSPEC");
  const char* shell = std::getenv("SHELL");
  if (comspec && *comspec)
    program = comspec;
  else if (shell && *shell)
    program = shell;
  else
    program = "/bin/sh";
  runSwitch = IsPosixShell(program) ? "-c" : "/C";
}

std::string BatchShell() {
  for (const char* name : {"COMSPEC", "SHELL"}) {
    const char* value = std::getenv(name);
    if (value && *value && IsPosixShell(value)) return value;
  }
  return "/bin/sh";
}
