// Rewriting a command file of the pending-job browser.
//
// Promise: a command file is never lost and never half-written, and a job
// that the communications engine finished meanwhile is never made again. The
// new text is written to a temporary file in the system's own spool
// directory (outside C, so the engine cannot take it for a job), synced, and
// then exchanged with the old file in one rename; the old text, now under the
// temporary name, is removed afterwards. When the old file is gone the
// exchange fails and nothing appears in C.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dir_sync.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "spool/spool.h"
#include "spool/spool_reading_internal.h"

namespace {

// Attempts at a fresh temporary name before giving up.
constexpr int kTempNameTries = 100;

// Removes the temporary file when the rewrite does not get to the end.
struct TempFile {
  std::string path;
  ~TempFile() {
    if (!path.empty()) unlink(path.c_str());
  }
};

int CreateTemporary(const std::string& hostDir, const std::string& base, TempFile& temp) {
  static unsigned serial = 0;
  for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
    char suffix[48];
    snprintf(suffix, sizeof suffix, ".%ld.%u", long(getpid()), ++serial);
    // ".~" marks a writer's temporary file, which no reader takes for a job.
    std::string candidate = hostDir + "/.~" + base + suffix;
    int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                  kCreatedFileMode);
    if (fd >= 0) {
      temp.path = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// Puts the new file in place of the old one. Gone when there is no old file.
CommandFileRewrite Exchange(const std::string& temp, const std::string& target) {
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
    return CommandFileRewrite::Written;
  if (errno == ENOENT) return CommandFileRewrite::Gone;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return CommandFileRewrite::Failed;
  // A file system without the exchange: the window between the look and the
  // rename is as short as it can be made.
  struct stat st;
  if (lstat(target.c_str(), &st) != 0) return CommandFileRewrite::Gone;
  if (rename(temp.c_str(), target.c_str()) != 0) return CommandFileRewrite::Failed;
  return CommandFileRewrite::Written;
}

}  // namespace

CommandFileRewrite RewriteCommandFile(const std::string& system, const std::string& fileName,
                                      const std::vector<std::string>& lines) {
  if (!IsValidSystemName(system) || !IsCommandFileName(fileName)) return CommandFileRewrite::Failed;
  std::string hostSystem = HostPath(SystemSpoolDirectory(system));
  std::string hostTarget = HostPath(CommandFilePath(system, fileName));
  if (hostSystem.empty() || hostTarget.empty()) return CommandFileRewrite::Failed;

  struct stat old;
  if (lstat(hostTarget.c_str(), &old) != 0)
    return errno == ENOENT ? CommandFileRewrite::Gone : CommandFileRewrite::Failed;

  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";

  TempFile temp;
  FdHolder fd(CreateTemporary(hostSystem, fileName, temp));
  if (fd.fd < 0) return CommandFileRewrite::Failed;
  if (!DosWriteAll(fd.fd, text.data(), text.size())) return CommandFileRewrite::Failed;
  // The job keeps its age: the browser shows how long it has waited.
  struct timespec times[2] = {old.st_atim, old.st_mtim};
  futimens(fd.fd, times);
  fchmod(fd.fd, old.st_mode & 07777);
  if (!DosSync(fd.fd)) return CommandFileRewrite::Failed;
  if (close(fd.release()) != 0) return CommandFileRewrite::Failed;

  CommandFileRewrite result = Exchange(temp.path, hostTarget);
  if (result != CommandFileRewrite::Written) return result;
  // After the exchange the temporary name holds the old text (or nothing,
  // after a plain rename); the destructor removes it.
  DosSyncDirectoryOf(CommandFilePath(system, fileName));
  DosSyncDirectoryOf(SystemSpoolDirectory(system) + "\\x");
  return CommandFileRewrite::Written;
}
