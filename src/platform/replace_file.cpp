// Replacing a file whole: temporary file, sync, rename, link or exchange,
// directory sync. The promise is said in replace_file.h.
#include "platform/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

// Attempts at a fresh unique temporary name before giving up.
constexpr int kTemporaryNameTries = 100;
// Block size of the copy made where no hard link can be.
constexpr size_t kCopyBlock = 64 * 1024;

std::function<void(ReplaceStep, const std::string&)> gStepHook;
bool gLinksUnavailable = false;
std::atomic<unsigned> gSerial{0};

void Reached(ReplaceStep step, const FileReplacement& r) {
  if (gStepHook) gStepHook(step, r.target);
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool AllDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// The writer's process id in a unique temporary name ".~NAME.PID.N", or 0.
// With `name` given, only that target's temporary names count.
pid_t WriterOf(const std::string& entry, const std::string* name) {
  if (entry.rfind(kReplaceTemporaryPrefix, 0) != 0) return 0;
  size_t serialDot = entry.rfind('.');
  if (serialDot == std::string::npos || serialDot < 3) return 0;
  size_t pidDot = entry.rfind('.', serialDot - 1);
  if (pidDot == std::string::npos || pidDot < 2) return 0;
  std::string pid = entry.substr(pidDot + 1, serialDot - pidDot - 1);
  if (!AllDigits(pid) || !AllDigits(entry.substr(serialDot + 1))) return 0;
  if (name && entry.substr(2, pidDot - 2) != *name) return 0;
  return static_cast<pid_t>(std::strtol(pid.c_str(), nullptr, 10));
}

// Removes the unique temporary files whose writer is gone. A file whose
// writer still runs (or runs under another account) is that writer's.
void RemoveStaleTemporaries(const std::string& dir, const std::string* name) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> stale;
  while (dirent* entry = readdir(d)) {
    pid_t writer = WriterOf(entry->d_name, name);
    if (writer <= 0 || writer == getpid()) continue;
    if (kill(writer, 0) == 0 || errno == EPERM) continue;
    stale.push_back(entry->d_name);
  }
  closedir(d);
  for (const std::string& entry : stale) unlink((dir + "/" + entry).c_str());
}

bool SyncHostDirectory(const std::string& dir) {
  if (!PassDirectorySyncFault()) return false;
  FdHolder fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.fd >= 0 && fsync(fd.fd) == 0;
}

void RemoveKeepingErrno(const std::string& path) {
  int saved = errno;
  unlink(path.c_str());
  errno = saved;
}

// The new file's mode, owner and times, set before the sync so that it
// covers them.
bool ApplyKeptAttributes(FileReplacement& r) {
  if (!r.keepOld) return true;
  if (fchown(r.fd.fd, r.old.st_uid, r.old.st_gid) != 0) {
    // Only root may give a file away; the mode is what matters.
  }
  if (fchmod(r.fd.fd, r.old.st_mode & 07777) != 0) return false;
  if (r.options.keepTimes) {
    struct timespec times[2] = {r.old.st_atim, r.old.st_mtim};
    futimens(r.fd.fd, times);
  }
  return true;
}

// Where no hard link can be made: the target is created exclusively and the
// bytes copied into it and synced. A kill during the copy can leave it
// short; such file systems give no better way that never replaces.
ReplaceResult CopyIntoPlace(const FileReplacement& r) {
  FdHolder in(open(r.temporary.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.fd < 0) return ReplaceResult::PlaceFailed;
  mode_t mode = r.keepOld ? r.old.st_mode & 07777 : r.options.fileMode;
  FdHolder out(open(r.target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (out.fd < 0) return errno == EEXIST ? ReplaceResult::Taken : ReplaceResult::PlaceFailed;
  std::vector<char> block(kCopyBlock);
  bool ok = true;
  for (;;) {
    ssize_t got = read(in.fd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    if (!DosWriteAll(out.fd, block.data(), static_cast<size_t>(got))) {
      ok = false;
      break;
    }
  }
  if (ok) ok = DosSync(out.fd);
  if (close(out.release()) != 0) ok = false;
  if (!ok) {
    RemoveKeepingErrno(r.target);
    return ReplaceResult::PlaceFailed;
  }
  return ReplaceResult::Replaced;
}

ReplaceResult LinkIntoPlace(const FileReplacement& r) {
  if (!gLinksUnavailable) {
    if (link(r.temporary.c_str(), r.target.c_str()) == 0) return ReplaceResult::Replaced;
    if (errno == EEXIST) return ReplaceResult::Taken;
  }
  return CopyIntoPlace(r);
}

ReplaceResult ExchangeIntoPlace(const FileReplacement& r) {
  if (renameat2(AT_FDCWD, r.temporary.c_str(), AT_FDCWD, r.target.c_str(), RENAME_EXCHANGE) == 0)
    return ReplaceResult::Replaced;
  if (errno == ENOENT) return ReplaceResult::Gone;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return ReplaceResult::PlaceFailed;
  // A file system without the exchange: the window between the look and the
  // rename is as short as it can be made.
  struct stat st;
  if (lstat(r.target.c_str(), &st) != 0) {
    errno = ENOENT;
    return ReplaceResult::Gone;
  }
  if (rename(r.temporary.c_str(), r.target.c_str()) != 0) return ReplaceResult::PlaceFailed;
  return ReplaceResult::Replaced;
}

ReplaceResult Place(const FileReplacement& r) {
  switch (r.options.mode) {
    case ReplaceMode::Rename:
      return rename(r.temporary.c_str(), r.target.c_str()) == 0 ? ReplaceResult::Replaced
                                                                : ReplaceResult::PlaceFailed;
    case ReplaceMode::LinkNew:
      return LinkIntoPlace(r);
    case ReplaceMode::Exchange:
      return ExchangeIntoPlace(r);
  }
  return ReplaceResult::PlaceFailed;
}

}  // namespace

void SetReplaceStepHook(std::function<void(ReplaceStep, const std::string&)> hook) {
  gStepHook = std::move(hook);
}

void SetReplaceLinksUnavailable(bool unavailable) {
  gLinksUnavailable = unavailable;
}

FileReplacement::~FileReplacement() {
  AbandonReplace(*this);
}

bool FileReplacement::Write(std::string_view bytes) {
  if (failed) return false;
  if (bytes.empty()) return true;
  if (!DosWriteAll(fd.fd, bytes.data(), bytes.size())) {
    failed = true;
    error = errno;
    return false;
  }
  return true;
}

bool BeginReplace(FileReplacement& r, const std::string& target, const ReplaceOptions& options) {
  AbandonReplace(r);
  r.target = target;
  r.options = options;
  r.failed = false;
  r.error = 0;
  r.keepOld = false;
  if (target.empty()) {
    errno = ENOENT;
    return false;
  }
  // Lying in the system's spool directory or beside the target, the file is
  // on the target's file system, so the rename or link cannot cross one.
  std::string dir =
      options.temporaryDirectory.empty() ? DirectoryOf(target) : options.temporaryDirectory;
  std::string name = NameOf(target);
  if (options.mode != ReplaceMode::LinkNew && options.keepMode &&
      stat(target.c_str(), &r.old) == 0 && S_ISREG(r.old.st_mode))
    r.keepOld = true;
  // Until its mode is set from the old file, nobody else may read it.
  mode_t createMode = r.keepOld ? 0600 : options.fileMode;
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  if (!options.temporaryName.empty()) {
    r.temporary = dir + "/" + options.temporaryName;
    // Left by a write of this caller that was cut short.
    unlink(r.temporary.c_str());
    r.fd = FdHolder(open(r.temporary.c_str(), flags, createMode));
  } else {
    if (options.removeStale)
      RemoveStaleTemporaries(dir, options.removeStaleOfAnyName ? nullptr : &name);
    for (int attempt = 0; attempt < kTemporaryNameTries && r.fd.fd < 0; ++attempt) {
      r.temporary = dir + "/" + kReplaceTemporaryPrefix + name + "." + std::to_string(getpid()) +
                    "." + std::to_string(++gSerial);
      r.fd = FdHolder(open(r.temporary.c_str(), flags, createMode));
      if (r.fd.fd < 0 && errno != EEXIST) break;
    }
  }
  if (r.fd.fd < 0) {
    r.temporary.clear();
    return false;
  }
  Reached(ReplaceStep::Created, r);
  return true;
}

ReplaceResult CommitReplace(FileReplacement& r) {
  if (r.fd.fd < 0) {
    errno = r.error ? r.error : EBADF;
    return ReplaceResult::WriteFailed;
  }
  bool ok = !r.failed;
  if (!ok) errno = r.error;
  if (ok) Reached(ReplaceStep::Written, r);
  ok = ok && ApplyKeptAttributes(r) && (!r.options.syncFile || DosSync(r.fd.fd));
  if (ok) Reached(ReplaceStep::Synced, r);
  int saved = errno;
  if (close(r.fd.release()) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  errno = saved;
  if (!ok) {
    AbandonReplace(r);
    return ReplaceResult::WriteFailed;
  }
  Reached(ReplaceStep::Closed, r);

  ReplaceResult result = Place(r);
  if (result != ReplaceResult::Replaced) {
    AbandonReplace(r);
    return result;
  }
  Reached(ReplaceStep::Placed, r);
  // After a link the temporary name is a second name of the new file, after
  // an exchange it holds the old bytes; after a rename it is gone already.
  if (r.options.mode != ReplaceMode::Rename) unlink(r.temporary.c_str());
  std::string temporaryDir = DirectoryOf(r.temporary);
  r.temporary.clear();
  if (r.options.syncDirectory) {
    std::string targetDir = DirectoryOf(r.target);
    if (!SyncHostDirectory(targetDir)) result = ReplaceResult::Unsynced;
    saved = errno;
    // Only a removal is in doubt there: nothing of the target.
    if (temporaryDir != targetDir) SyncHostDirectory(temporaryDir);
    errno = saved;
  }
  Reached(ReplaceStep::Finished, r);
  return result;
}

void AbandonReplace(FileReplacement& r) {
  int saved = errno;
  if (r.fd.fd >= 0) close(r.fd.release());
  if (!r.temporary.empty()) unlink(r.temporary.c_str());
  r.temporary.clear();
  errno = saved;
}

ReplaceResult ReplaceFile(const std::string& target, std::string_view bytes,
                          const ReplaceOptions& options) {
  FileReplacement r;
  if (!BeginReplace(r, target, options)) return ReplaceResult::WriteFailed;
  r.Write(bytes);
  return CommitReplace(r);
}
