// The write fault switch: tests arm it to make the Nth write fail, the disk
// run full, or the process stop dead, so that the error paths of every
// writer are exercised rather than hoped for.
#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos_file.h"

namespace {

WriteFault armedFault;
int writesSinceArmed = 0;
bool faultFired = false;
ReadFault armedReadFault;
int readsSinceArmed = 0;
bool readFaultFired = false;

}  // namespace

void ArmWriteFault(const WriteFault& fault) {
  armedFault = fault;
  writesSinceArmed = 0;
  faultFired = false;
}

void DisarmWriteFault() {
  armedFault = WriteFault{};
  writesSinceArmed = 0;
}

bool WriteFaultFired() {
  return faultFired;
}

bool PassDirectorySyncFault() {
  if (!armedFault.failDirectorySync) return true;
  faultFired = true;
  errno = armedFault.error;
  return false;
}

namespace {

// Whether writes to fd are outside the armed fault's path filter.
bool OutsideFaultPaths(int fd) {
  if (armedFault.onlyPathsWith.empty()) return false;
  char link[64], target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, target, sizeof target - 1);
  if (n < 0) return true;
  target[n] = '\0';
  return !strstr(target, armedFault.onlyPathsWith.c_str());
}

}  // namespace

bool PassWriteFaultFor(int fd) {
  if (armedFault.failAtWrite <= 0 || OutsideFaultPaths(fd)) return true;
  return PassWriteFault();
}

void ArmWriteFaultFromEnvironment() {
  const char* spec = getenv("KOVALA_WRITE_FAULT");
  if (!spec || !*spec) return;
  WriteFault fault;
  fault.failAtWrite = atoi(spec);
  if (const char* comma = strchr(spec, ',')) fault.onlyPathsWith = comma + 1;
  ArmWriteFault(fault);
}

bool PassWriteFault() {
  if (armedFault.failAtWrite <= 0) return true;
  ++writesSinceArmed;
  bool fails = writesSinceArmed == armedFault.failAtWrite ||
               (armedFault.sticky && writesSinceArmed > armedFault.failAtWrite);
  if (!fails) return true;
  faultFired = true;
  // Like kill -9: nothing is flushed, no destructor runs.
  if (armedFault.stopDead) _exit(137);
  errno = armedFault.error;
  return false;
}

// True when a sticky fault has already fired, so that a sync after a failed
// write fails too; a sync is not counted as a write of its own.
static bool WriteFaultHasFired() {
  return armedFault.failAtWrite > 0 && armedFault.sticky &&
         writesSinceArmed >= armedFault.failAtWrite;
}

bool DosWriteAll(int fd, const void* data, size_t size) {
  if (!PassWriteFaultFor(fd)) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool DosWriteAllV(int fd, const struct iovec* pieces, int count) {
  if (!PassWriteFaultFor(fd)) return false;
  // Short writes leave a part of a piece: the rest goes piece by piece.
  std::vector<iovec> rest(pieces, pieces + count);
  size_t first = 0;
  while (first < rest.size()) {
    ssize_t n = writev(fd, rest.data() + first,
                       static_cast<int>(std::min<size_t>(rest.size() - first, IOV_MAX)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    size_t done = static_cast<size_t>(n);
    while (first < rest.size() && done >= rest[first].iov_len) done -= rest[first++].iov_len;
    if (first < rest.size()) {
      rest[first].iov_base = static_cast<char*>(rest[first].iov_base) + done;
      rest[first].iov_len -= done;
    }
  }
  return true;
}

namespace {

// Whether the armed read fault fails this read (counting it).
bool ReadFaultFails() {
  if (armedReadFault.failAtRead > 0 && ++readsSinceArmed >= armedReadFault.failAtRead) {
    readFaultFired = true;
    errno = armedReadFault.error;
    return true;
  }
  return false;
}

// The copy through a buffer, where the kernel cannot copy between the two;
// adds what reached `to` to *copied.
bool CopyThroughBuffer(int from, uint64_t offset, int to, uint64_t size, uint64_t& copied) {
  constexpr size_t kBlock = size_t{1} << 20;
  std::vector<char> block(static_cast<size_t>(std::min<uint64_t>(size, kBlock)));
  while (size > 0) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(size, block.size()));
    ssize_t got = pread(from, block.data(), want, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) {
      errno = ENODATA;
      return false;
    }
    const char* p = block.data();
    for (size_t left = static_cast<size_t>(got); left > 0;) {
      ssize_t n = write(to, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      p += n;
      left -= static_cast<size_t>(n);
      copied += static_cast<uint64_t>(n);
    }
    offset += static_cast<uint64_t>(got);
    size -= static_cast<uint64_t>(got);
  }
  return true;
}

}  // namespace

bool DosCopyRange(int from, uint64_t fromOffset, int to, uint64_t size, uint64_t* copied) {
  uint64_t done = 0;
  if (copied) *copied = 0;
  if (!PassWriteFaultFor(to) || ReadFaultFails()) return false;
  loff_t offset = static_cast<loff_t>(fromOffset);
  bool ok = true;
  while (done < size) {
    ssize_t n = copy_file_range(from, &offset, to, nullptr, static_cast<size_t>(size - done), 0);
    if (n > 0) {
      done += static_cast<uint64_t>(n);
      continue;
    }
    if (n == 0) {
      errno = ENODATA;
      ok = false;
      break;
    }
    if (errno == EINTR) continue;
    // Another file system, a file opened to append, a kernel without it.
    if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
        errno == EBADF)
      ok = CopyThroughBuffer(from, fromOffset + done, to, size - done, done);
    else
      ok = false;
    break;
  }
  if (copied) *copied = done;
  return ok;
}

bool DosSync(int fd) {
  if (armedFault.failFileSync && !OutsideFaultPaths(fd)) {
    faultFired = true;
    errno = armedFault.error;
    return false;
  }
  if (WriteFaultHasFired() && !OutsideFaultPaths(fd)) {
    errno = armedFault.error;
    return false;
  }
  return fsync(fd) == 0;
}

bool DosSyncFileSystem(int fd) {
  if (!PassDirectorySyncFault()) return false;
  if (WriteFaultHasFired() && !OutsideFaultPaths(fd)) {
    errno = armedFault.error;
    return false;
  }
  return syncfs(fd) == 0;
}

void ArmReadFault(const ReadFault& fault) {
  armedReadFault = fault;
  readsSinceArmed = 0;
  readFaultFired = false;
}

void DisarmReadFault() {
  armedReadFault = ReadFault{};
  readsSinceArmed = 0;
}

bool ReadFaultFired() {
  return readFaultFired;
}

ssize_t DosPread(int fd, void* buf, size_t size, off_t offset) {
  if (ReadFaultFails()) return -1;
  return pread(fd, buf, size, offset);
}
