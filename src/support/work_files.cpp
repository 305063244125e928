#include "support/work_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "support/notice.h"

namespace {

constexpr const char* kWorkPrefix = "kovala-work.";
// A work directory kept after a failure (KeepWorkDirectory).
constexpr const char* kKeptPrefix = "kovala-kept.";

std::string gWorkDir;

std::string TempRoot() {
  const char* t = getenv("TMPDIR");
  std::string root = (t && *t) ? t : "/tmp";
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

// The process id a work directory's name carries, 0 when it is not one.
pid_t OwnerOf(const std::string& name) {
  std::string prefix = kWorkPrefix;
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  std::string digits = name.substr(prefix.size());
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<pid_t>(atol(digits.c_str()));
}

void RemoveTree(const std::string& hostPath) {
  std::error_code ec;
  std::filesystem::remove_all(hostPath, ec);
}

std::string OwnWorkDirectoryName() {
  return TempRoot() + "/" + kWorkPrefix + std::to_string(getpid());
}

// Whether something of that name stands there that this account did not
// make as a directory: another account's directory, a planted link or file.
bool IsForeign(const std::string& dir) {
  struct stat st;
  return lstat(dir.c_str(), &st) == 0 && (!S_ISDIR(st.st_mode) || st.st_uid != geteuid());
}

}  // namespace

bool CreateWorkDirectory() {
  if (!gWorkDir.empty()) return true;
  std::string dir = OwnWorkDirectoryName();
  // A leftover of an earlier process of this account with this id is
  // removed and made anew; anything else of that name is never used, as
  // its owner could read or replace the files put into it.
  if (IsForeign(dir)) return false;
  RemoveTree(dir);
  if (mkdir(dir.c_str(), 0700) != 0) return false;
  gWorkDir = dir;
  return true;
}

bool CheckWorkDirectory() {
  if (CreateWorkDirectory()) return true;
  int error = errno;
  std::string dir = OwnWorkDirectoryName();
  if (IsForeign(dir))
    ErrorNotice("The work directory\n" + dir +
                "\nis not this program's own:\nno work file can be written there.");
  else
    ErrorNotice("Can't make the work directory\n" + dir + "\n" + std::strerror(error));
  return false;
}

const std::string& WorkDirectory() {
  return gWorkDir;
}

std::string WorkFilePath(const std::string& name) {
  if (!CreateWorkDirectory()) return "";
  return gWorkDir + "/" + name;
}

void RemoveWorkDirectory() {
  if (gWorkDir.empty()) return;
  RemoveTree(gWorkDir);
  gWorkDir.clear();
}

std::string KeepWorkDirectory() {
  if (gWorkDir.empty()) return "";
  std::string kept = TempRoot() + "/" + kKeptPrefix + std::to_string(getpid()) + "." +
                     std::to_string(time(nullptr));
  if (!DosRename(gWorkDir, kept)) return "";
  gWorkDir.clear();
  return kept;
}

bool LiesInOtherWorkDirectory(const std::string& resolvedHostPath) {
  const std::string own = std::string(kWorkPrefix) + std::to_string(getpid());
  // The root of this process and /tmp, where a mailer without TMPDIR makes
  // its own; each with its links followed, as the path to test is.
  for (const std::string& root : {TempRoot(), std::string("/tmp")}) {
    char real[PATH_MAX];
    if (!realpath(root.c_str(), real) || std::string(real) == "/") continue;
    std::string dir = real;
    if (resolvedHostPath.compare(0, dir.size(), dir) != 0 ||
        resolvedHostPath.size() <= dir.size() + 1 || resolvedHostPath[dir.size()] != '/')
      continue;
    std::string first = resolvedHostPath.substr(dir.size() + 1);
    first = first.substr(0, first.find('/'));
    if (first == own) continue;
    for (const char* prefix : {kWorkPrefix, kKeptPrefix})
      if (first.compare(0, strlen(prefix), prefix) == 0) return true;
  }
  return false;
}

void RemoveStaleWorkDirectories() {
  std::string root = TempRoot();
  DIR* d = opendir(root.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    pid_t owner = OwnerOf(e->d_name);
    if (owner <= 0 || owner == getpid()) continue;
    if (kill(owner, 0) == 0 || errno == EPERM) continue;  // still running
    std::string path = root + "/" + e->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) continue;
    RemoveTree(path);
  }
  closedir(d);
}

FILE* CreateWorkFile(const std::string& path) {
  std::string host = HostPath(path);
  if (host.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  unlink(host.c_str());
  int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  close(fd);
  // Written through the DOS stream layer so that the write-fault switch sees
  // every write.
  return DosOpen(path, "wb");
}

void ScopedWorkFile::Remove() const {
  if (!path_.empty()) DosRemove(path_);
}
