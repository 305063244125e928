#include "platform/append_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include "platform/dos_path.h"
#include "platform/file_lock.h"

namespace {

// The first line of every record, so that a file of another kind that
// happens to stand at the record's name is never taken for one.
constexpr const char* kRecordTitle = "Kovala mail append";
// A record is a few short lines; anything longer is not one.
constexpr size_t kRecordMax = 512;
// Readable by the installation's other accounts (its group), which may be
// the next to take the lock, as the installation's other files are.
constexpr mode_t kRecordMode = kCreatedFileMode;

// Whether an account may have its record acted on by this process: this
// process's own, the file's owner, or root. A record that anyone else could
// plant in a shared mail directory must not cut another user's mailbox.
bool TrustedWriter(uid_t writer, uid_t fileOwner) {
  return writer == geteuid() || writer == fileOwner || writer == 0;
}

}  // namespace

std::string AppendRecordText(const AppendRecord& r) {
  char text[kRecordMax];
  snprintf(text, sizeof text,
           "%s\npid %ld\nlock %ju %ju\nfile %ju %ju\nbefore %" PRIu64 "\nafter %" PRIu64 "\n",
           kRecordTitle, static_cast<long>(r.pid), uintmax_t(r.lockDev), uintmax_t(r.lockIno),
           uintmax_t(r.fileDev), uintmax_t(r.fileIno), r.before, r.after);
  return text;
}

bool ParseAppendRecord(const std::string& text, AppendRecord& r) {
  long pid = 0;
  uintmax_t lockDev = 0, lockIno = 0, fileDev = 0, fileIno = 0;
  uint64_t before = 0, after = 0;
  int end = -1;
  std::string format = std::string(kRecordTitle) +
                       "\npid %ld\nlock %ju %ju\nfile %ju %ju\nbefore %" SCNu64 "\nafter %" SCNu64
                       "\n%n";
  if (sscanf(text.c_str(), format.c_str(), &pid, &lockDev, &lockIno, &fileDev, &fileIno, &before,
             &after, &end) != 7 ||
      end != static_cast<int>(text.size()) || pid <= 0 || after < before)
    return false;
  r.pid = static_cast<pid_t>(pid);
  r.lockDev = static_cast<dev_t>(lockDev);
  r.lockIno = static_cast<ino_t>(lockIno);
  r.fileDev = static_cast<dev_t>(fileDev);
  r.fileIno = static_cast<ino_t>(fileIno);
  r.before = before;
  r.after = after;
  // The text must be the very one this form writes (no blanks or signs
  // that sscanf lets pass).
  return AppendRecordText(r) == text;
}

std::string AppendRecordPath(const std::string& dotPath) {
  return dotPath + ".append";
}

TornAppend JudgeTornAppend(uint64_t length, uint64_t before, uint64_t after) {
  // At `before` nothing was written yet; at `after` the append completed
  // (it may have died between its sync and the record's removal); beyond
  // it, or short of `before`, the file is not what the append left.
  return length > before && length < after ? TornAppend::CutBack : TornAppend::Keep;
}

void SettleLeftAppend(const std::string& dotPath, const BrokenDotLock& broken, int fileFd) {
  const std::string path = AppendRecordPath(dotPath);
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat rs, fs;
  char bytes[kRecordMax + 1];
  ssize_t got = -1;
  bool readable = fstat(fd, &rs) == 0 && S_ISREG(rs.st_mode) && rs.st_nlink == 1 &&
                  fstat(fileFd, &fs) == 0 && TrustedWriter(rs.st_uid, fs.st_uid);
  if (readable) got = read(fd, bytes, sizeof bytes);
  close(fd);
  AppendRecord record;
  if (got <= 0 || size_t(got) > kRecordMax ||
      !ParseAppendRecord(std::string(bytes, size_t(got)), record))
    return;  // not a record of ours: left as it stands
  if (broken.broken && broken.pid == record.pid && broken.dev == record.lockDev &&
      broken.ino == record.lockIno && fs.st_dev == record.fileDev && fs.st_ino == record.fileIno &&
      JudgeTornAppend(uint64_t(fs.st_size), record.before, record.after) == TornAppend::CutBack) {
    if (ftruncate(fileFd, off_t(record.before)) != 0) return;  // tried again by the next lock
    fsync(fileFd);
  }
  // Settled, or an orphan (its lock was broken and released by another
  // program meanwhile, or was never stale): nothing more to do with it.
  unlink(path.c_str());
}

bool RecordAppendUnderWay(MailLock& lock, uint64_t before, uint64_t after) {
  if (!lock.held()) return false;
  struct stat ls, fs;
  if (lstat(lock.dotPath.c_str(), &ls) != 0 || fstat(lock.fd, &fs) != 0) return false;
  AppendRecord record{getpid(), ls.st_dev, ls.st_ino, fs.st_dev, fs.st_ino, before, after};
  const std::string path = AppendRecordPath(lock.dotPath);
  // A record left standing (one that is not ours to remove) keeps its name:
  // the append goes on without a record of its own.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kRecordMode);
  if (fd < 0) return false;
  // Written past the write fault switch: it is the crash guard of the
  // writes that tests fail, not one of them. Synced, so that it is on the
  // disk before any byte of the append.
  const std::string text = AppendRecordText(record);
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
            fdatasync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (!ok) {
    unlink(path.c_str());
    return false;
  }
  lock.recordPath = path;
  return true;
}

void ClearAppendRecord(MailLock& lock) {
  if (lock.recordPath.empty()) return;
  unlink(lock.recordPath.c_str());
  lock.recordPath.clear();
}
