// The write fault switch: tests arm it to make the Nth write fail, the disk
// run full, or the process stop dead, so that the error paths of every
// writer are exercised rather than hoped for.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

bool DosSync(int fd) {
  if (WriteFaultHasFired() && !OutsideFaultPaths(fd)) {
    errno = armedFault.error;
    return false;
  }
  return fsync(fd) == 0;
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
  if (armedReadFault.failAtRead > 0 && ++readsSinceArmed >= armedReadFault.failAtRead) {
    readFaultFired = true;
    errno = armedReadFault.error;
    return -1;
  }
  return pread(fd, buf, size, offset);
}
