// The job counter: the sequence file holds the last job number issued, two
// bytes, least significant first. Every program of the installation draws
// its numbers from it, so the read, increment and write happen under an
// fcntl write lock on the file; two writers can never get the same number.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "config/session.h"
#include "platform/dos_file.h"
#include "spool/spool.h"
#include "spool/spool_text.h"
#include "support/notice.h"

namespace {

constexpr size_t kSequenceBytes = 2;

// The last number this run issued: used when the file holds fewer than two
// bytes.
uint16_t gLastNumber = 0;

bool LockWholeFile(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  while (fcntl(fd, F_SETLKW, &lock) == -1) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

bool TakeSequenceNumbers(uint16_t count, uint16_t& first) {
  // The file is never created here: it belongs to the installation.
  FdHolder fd(DosOpenFd(gState.paths.sequenceFile, O_RDWR | O_CLOEXEC));
  if (fd.fd < 0) {
    ErrorNotice("Can not open sequence file\n");
    return false;
  }
  // A file system without locks still gets the number, as it always did.
  bool locked = LockWholeFile(fd.fd, F_WRLCK);
  unsigned char bytes[kSequenceBytes];
  uint16_t counter = gLastNumber;
  if (pread(fd.fd, bytes, kSequenceBytes, 0) == ssize_t(kSequenceBytes))
    counter = uint16_t(bytes[0] | (bytes[1] << 8));
  const uint16_t next = uint16_t(counter + 1);
  counter = uint16_t(counter + count);
  bytes[0] = uint8_t(counter & 0xff);
  bytes[1] = uint8_t(counter >> 8);
  bool written = lseek(fd.fd, 0, SEEK_SET) == 0 && DosWriteAll(fd.fd, bytes, kSequenceBytes);
  if (locked) LockWholeFile(fd.fd, F_UNLCK);
  if (close(fd.release()) != 0) written = false;
  if (!written) {
    // The number would be handed out again by the next call.
    ErrorNotice("Can not write sequence file\n");
    return false;
  }
  gLastNumber = counter;
  first = next;
  return true;
}

bool TakeSequenceNumber(uint16_t& number) {
  return TakeSequenceNumbers(1, number);
}

bool DrawSequenceNumber(uint16_t& number) {
  if (TakeSequenceNumber(number)) return true;
  EndProgramAfterFailure(1);
  return false;
}

uint16_t NextSequenceNumber() {
  uint16_t number = uint16_t(gLastNumber + 1);
  DrawSequenceNumber(number);
  return number;
}

bool SyncSequenceFile() {
  FdHolder fd(DosOpenFd(gState.paths.sequenceFile, O_RDONLY | O_CLOEXEC));
  if (fd.fd >= 0 && fdatasync(fd.fd) == 0) return true;
  // The numbers drawn may be handed out again after a crash.
  ErrorNotice("Can not write sequence file\n" + std::string(std::strerror(errno)));
  return false;
}
