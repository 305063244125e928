#include "mailbox/mail_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dir_tree.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_lock.h"

bool AppendToMailFile(const std::string& dosPath, const std::string& bytes, int waitMs) {
  MakeParentDirectory(dosPath);
  // The lock comes first and refuses a symlink or a second name; the file
  // is opened for appending only then, and must still be the file locked.
  MailLock lock;
  if (!LockMailFile(dosPath, lock, true, waitMs)) return false;
  FdHolder fd(DosOpenFd(dosPath, O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
  if (fd.fd < 0) return false;
  struct stat st, locked;
  if (fstat(fd.fd, &st) != 0 || fstat(lock.fd, &locked) != 0) return false;
  if (st.st_dev != locked.st_dev || st.st_ino != locked.st_ino) {
    errno = EMLINK;
    return false;
  }
  // A file whose last line has no line end gets one first: the separator
  // of the new message must start a line, or readers take the message for
  // the tail of the one before.
  bool ended = true;
  char last = '\n';
  if (st.st_size > 0) ended = DosPread(fd.fd, &last, 1, st.st_size - 1) == 1 && last == '\n';
  if ((ended || DosWriteAll(fd.fd, "\n", 1)) && DosWriteAll(fd.fd, bytes.data(), bytes.size()) &&
      DosSync(fd.fd))
    return true;
  int error = errno;
  if (ftruncate(fd.fd, st.st_size) == 0) fsync(fd.fd);
  errno = error;
  return false;
}
