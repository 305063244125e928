// Opening files with DOS stream semantics.
//
// DosOpen takes a stdio mode. Without 'b' the stream is in text mode: writes
// turn LF into CR LF, reads turn CR LF into LF. With 'b' nothing is
// translated. Line reads are plain fgets on the returned stream, so they come
// in pieces of the buffer size given. Device paths work: NUL reads nothing
// and swallows writes; PRN and LPTn print through lpr/lp when one is
// installed (the text reaches the spooler when the stream is closed).
//
// Every write through these streams and through DosWriteAll passes the fault
// switch below, so tests can make the Nth write fail, the disk run full, or
// the process stop dead at a chosen write.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <sys/types.h>

struct FileCloser {
  void operator()(FILE* f) const { if (f) fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// fopen with DOS path mapping and text-mode translation; nullptr + errno.
FILE* DosOpen(const std::string& dosPath, const char* mode);
inline FilePtr DosOpenPtr(const std::string& dosPath, const char* mode) {
  return FilePtr(DosOpen(dosPath, mode));
}

// open(2) on a DOS path; -1 + errno. Binary, no translation.
int DosOpenFd(const std::string& dosPath, int flags, mode_t mode = 0666);

// RAII for a descriptor.
struct FdHolder {
  int fd = -1;
  FdHolder() = default;
  explicit FdHolder(int f) : fd(f) {}
  FdHolder(const FdHolder&) = delete;
  FdHolder& operator=(const FdHolder&) = delete;
  FdHolder(FdHolder&& o) noexcept : fd(o.fd) { o.fd = -1; }
  FdHolder& operator=(FdHolder&& o) noexcept;
  ~FdHolder();
  int release() { int f = fd; fd = -1; return f; }
};

// Writes all bytes (retrying short writes); false + errno on failure.
bool DosWriteAll(int fd, const void* data, size_t size);
// fsync that honours the fault switch.
bool DosSync(int fd);

// Fault injection for tests. Writes are counted from the moment a fault is
// armed; the Nth write (1-based) fails with the given errno (ENOSPC for a full
// disk), or, with stopDead, the process ends at once with _exit(137) as a
// kill -9 would, before the write happens. DisarmWriteFault restores normal
// writing.
struct WriteFault {
  int failAtWrite = 0;   // 0: no fault
  int error = 5;         // errno to report (EIO by default)
  bool stopDead = false;
  bool sticky = true;    // keep failing every write after the first failure
};
void ArmWriteFault(const WriteFault& fault);
void DisarmWriteFault();
// Returns false (errno set) when the armed fault says this write fails.
bool PassWriteFault();
