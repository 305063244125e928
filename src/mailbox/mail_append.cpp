#include "mailbox/mail_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dir_tree.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_lock.h"
#include "spool/spool.h"

bool AppendToMailFile(const std::string& dosPath, const std::string& bytes, int waitMs) {
  MakeParentDirectory(dosPath);
  FdHolder fd(DosOpenFd(dosPath, O_WRONLY | O_CREAT | O_APPEND, 0600));
  if (fd.fd < 0) return false;
  MailLock lock;
  if (!LockMailFile(dosPath, lock, false, waitMs)) return false;
  struct stat st;
  if (fstat(fd.fd, &st) != 0) return false;
  if (DosWriteAll(fd.fd, bytes.data(), bytes.size()) && DosSync(fd.fd)) return true;
  int error = errno;
  if (ftruncate(fd.fd, st.st_size) == 0) fsync(fd.fd);
  errno = error;
  return false;
}
