#include "mailbox/mail_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "mailbox/mailbox.h"
#include "platform/dir_tree.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_lock.h"
#include "support/notice.h"

namespace {

bool Fail(MailAppendFailure& failure, MailAppendStep step) {
  failure.step = step;
  failure.error = errno;
  return false;
}

}  // namespace

bool AppendToMailFile(const std::string& dosPath, const std::string& bytes,
                      const MailAppendOptions& options, MailAppendFailure& failure) {
  failure = MailAppendFailure{};
  MakeParentDirectory(dosPath);
  // The lock comes first and refuses a symlink or a second name (of a
  // mailbox, all but the backup name a save killed midway left); the file is
  // opened for appending only then, and must still be the file locked.
  MailLock lock;
  if (!LockMailFile(dosPath, lock, true, options.waitMs, options.waitNote,
                    options.dropLeftSaveLink ? SaveLinkNames(dosPath) : std::vector<std::string>{}))
    return Fail(failure, errno == EWOULDBLOCK || errno == EINTR ? MailAppendStep::Lock
                                                                : MailAppendStep::Open);
  FdHolder fd(DosOpenFd(dosPath, O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
  if (fd.fd < 0) return Fail(failure, MailAppendStep::Open);
  struct stat st, locked;
  if (fstat(fd.fd, &st) != 0 || fstat(lock.fd, &locked) != 0)
    return Fail(failure, MailAppendStep::Open);
  if (st.st_dev != locked.st_dev || st.st_ino != locked.st_ino) {
    errno = EMLINK;
    return Fail(failure, MailAppendStep::Open);
  }
  uint64_t size = static_cast<uint64_t>(st.st_size);
  uint64_t start = size;
  std::string padding;  // cut off the end, put back on failure
  if (options.cutEndPadding) {
    start = LengthWithoutEndPadding(fd.fd, size);
    padding.resize(static_cast<size_t>(size - start));
    if (start < size && DosPread(fd.fd, padding.data(), padding.size(), off_t(start)) !=
                            static_cast<ssize_t>(padding.size())) {
      start = size;  // the old end stays; the new text follows it all the same
      padding.clear();
    }
  }
  // A file whose last line has no line end gets one first: the separator
  // of the new message must start a line, or readers take the message for
  // the tail of the one before.
  bool ended = true;
  char last = '\n';
  if (start > 0) ended = DosPread(fd.fd, &last, 1, off_t(start - 1)) == 1 && last == '\n';
  const size_t lineEnd = ended ? 0 : strlen(options.lineEnd);
  // How far the append goes, written down beside the lock before the
  // first byte: a crash from here on leaves a torn end that the next
  // process to take the lock cuts back.
  RecordAppendUnderWay(lock, start, start + lineEnd + bytes.size());
  if (start < size && ftruncate(fd.fd, off_t(start)) != 0) {
    // The end mark stays; the new text follows it all the same.
    ClearAppendRecord(lock);
    start = size;
    padding.clear();
    RecordAppendUnderWay(lock, start, start + lineEnd + bytes.size());
  }
  const bool written = (lineEnd == 0 || DosWriteAll(fd.fd, options.lineEnd, lineEnd)) &&
                       DosWriteAll(fd.fd, bytes.data(), bytes.size());
  if (written && DosSync(fd.fd)) {
    ClearAppendRecord(lock);
    return true;
  }
  Fail(failure, written ? MailAppendStep::Sync : MailAppendStep::Write);
  if (ftruncate(fd.fd, off_t(start)) == 0) {
    // The padding goes back as it was: freed by the cut, its space is there.
    if (!padding.empty() &&
        write(fd.fd, padding.data(), padding.size()) != static_cast<ssize_t>(padding.size())) {
      // The old text is whole all the same; only the DOS end mark is gone.
    }
    fsync(fd.fd);
    ClearAppendRecord(lock);
  }
  errno = failure.error;
  return false;
}

bool AppendToMailFile(const std::string& dosPath, const std::string& bytes,
                      const MailAppendOptions& options) {
  MailAppendFailure failure;
  return AppendToMailFile(dosPath, bytes, options, failure);
}

std::string MailAppendFailureReason(const MailAppendFailure& failure) {
  if (failure.step == MailAppendStep::Lock)
    return failure.error == EINTR ? "the program is ending" : "another program holds its lock";
  return strerror(failure.error);
}

const char* MailAppendStepVerb(MailAppendStep step) {
  switch (step) {
    case MailAppendStep::Lock:
      return "lock";
    case MailAppendStep::Write:
      return "write";
    case MailAppendStep::Sync:
      return "sync";
    case MailAppendStep::None:
    case MailAppendStep::Open:
      break;
  }
  return "open";
}

bool AppendToMailFile(const std::string& dosPath, const std::string& bytes, int waitMs) {
  MailAppendOptions options;
  options.waitMs = waitMs;
  return AppendToMailFile(dosPath, bytes, options);
}
