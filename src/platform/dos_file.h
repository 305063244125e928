// Opening files with DOS stream semantics.
//
// DosOpen takes a stdio mode. Without 'b' the stream is in text mode: writes
// turn LF into CR LF, reads turn CR LF into LF. With 'b' nothing is
// translated. Line reads are plain fgets on the returned stream, so they come
// in pieces of the buffer size given. Device paths work: NUL reads nothing
// and swallows writes; PRN and LPTn print through lpr/lp to their CUPS
// destination (printer.h; the spooler has read all of the text when the
// stream has been closed).
//
// Every write through these streams and through DosWriteAll passes the fault
// switch below, so tests can make the Nth write fail, the disk run full, or
// the process stop dead at a chosen write.
//
// Details callers rely on:
// - DosTell and DosSeek give and take true file offsets on every stream,
//   text mode included. Plain ftell is only right on binary streams: stdio
//   counts the bytes it was handed, and a text-mode read hands one LF for
//   each CR LF of the file.
// - One "write" of the fault switch is one transfer from a stream's buffer
//   (BUFSIZ, 8192 bytes) to the file, made when the buffer fills, at fflush
//   and at fclose; or one DosWriteAll call. DosSync does not count; it fails
//   once a sticky fault has fired.
// - A stream that lost a write reports it again at fclose (EOF, errno of the
//   failed write), so checking fclose alone is enough.
// - A printer stream is write-only; it fails with ENODEV when there is no
//   destination or neither lpr nor lp along PATH (printer.h), and its
//   fclose fails (EIO) when the spooler did not exit 0 (it refused the job).
//   DosOpenFd refuses printers (ENODEV): print through DosOpen.
// - A path on a drive that does not exist, or an ambiguous one (see
//   dos_path.h), fails with ENOENT.
// - Files are created with mode 0660 (less the umask): the installation's
//   files are shared through a group, never with every local account.
#pragma once
#include <sys/types.h>
#include <sys/uio.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) fclose(f);
  }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// fopen with DOS path mapping and text-mode translation; nullptr + errno.
FILE* DosOpen(const std::string& dosPath, const char* mode);
inline FilePtr DosOpenPtr(const std::string& dosPath, const char* mode) {
  return FilePtr(DosOpen(dosPath, mode));
}

// The file position of a DOS stream (after flushing it), or -1 + errno.
off_t DosTell(FILE* stream);
// Moves a DOS stream to a file position (flushing it first); fseek's result.
int DosSeek(FILE* stream, off_t offset, int whence);

// open(2) on a DOS path; -1 + errno. Binary, no translation.
int DosOpenFd(const std::string& dosPath, int flags, mode_t mode = 0660);

// A stream with DOS semantics over a descriptor opened by DosOpenFd; the
// stream owns fd from then on (it is closed on failure too). mode says what
// the descriptor allows ("a+", "rb", ...).
FILE* DosStreamFromFd(int fd, const char* mode);

// Creates a file that signals by its presence (kill_not): made when missing,
// never truncated, and never through a symlink (a link planted in a shared
// directory would otherwise empty its target). False with errno.
bool CreateSignalFile(const std::string& dosPath);

// Several programs may signal by the same file at once (kill_not stands
// while any mailer runs): each holds it, made as CreateSignalFile makes it,
// with a shared lock for as long as it runs (the lock goes with the process,
// a kill -9 included). The descriptor of the hold, or -1 when the file could
// not be made or held (it is made all the same when it can be).
int HoldSignalFile(const std::string& dosPath);
// Lets go of a hold and closes fd: the file is removed only when no other
// program holds it, and then under an exclusive lock, so that a hold taken
// meanwhile makes the file anew. A hold of -1 removes the file, as before
// there were holds.
void ReleaseSignalFile(int fd, const std::string& dosPath);

// True when fd is a regular file with exactly one name. A file the mailer
// appends to or locks must be that: a symlink or a second hard link planted
// in a shared directory would otherwise steer the writes into a file of the
// planter's choosing. False with errno EMLINK otherwise.
bool IsLoneRegularFile(int fd);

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
  int release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

// Writes all bytes (retrying short writes); false + errno on failure.
bool DosWriteAll(int fd, const void* data, size_t size);
// The same for the pieces of a gather list, in one writev where it can (one
// write of the fault switch); false + errno on failure.
bool DosWriteAllV(int fd, const struct iovec* pieces, int count);
// Copies `size` bytes of `from`, starting at fromOffset, to `to` at its file
// position (its end, for a file opened to append): in the kernel where the
// file systems allow it (copy_file_range, no copy through this process),
// else through a buffer. One write of the fault switch and one read of the
// read fault switch. False + errno on failure, with *copied (when given) the
// bytes that did reach `to`; errno ENODATA when `from` ends before `size`
// bytes.
bool DosCopyRange(int from, uint64_t fromOffset, int to, uint64_t size, uint64_t* copied = nullptr);
// fsync that honours the fault switch.
bool DosSync(int fd);
// syncfs of the file system holding fd, honouring the fault switch as
// DosSync does; a directory sync fault fails it too.
bool DosSyncFileSystem(int fd);

// Fault injection for tests. Writes are counted from the moment a fault is
// armed; the Nth write (1-based) fails with the given errno (ENOSPC for a full
// disk), or, with stopDead, the process ends at once with _exit(137) as a
// kill -9 would, before the write happens. DisarmWriteFault restores normal
// writing.
struct WriteFault {
  int failAtWrite = 0;  // 0: no fault
  int error = 5;        // errno to report (EIO by default)
  bool stopDead = false;
  bool sticky = true;  // keep failing every write after the first failure
  // Make every directory sync (DosSyncDirectoryOf) fail with `error`, and
  // count that as the fault firing; writes are then not failed.
  bool failDirectorySync = false;
  // Make every file sync (DosSync) fail with `error`, and count that as the
  // fault firing; writes are then not failed.
  bool failFileSync = false;
  // When set, only writes to files whose host path contains this text are
  // counted (and fail); all others pass.
  std::string onlyPathsWith;
};
void ArmWriteFault(const WriteFault& fault);
void DisarmWriteFault();
// True once the fault armed last has made a write fail (it stays true after
// DisarmWriteFault, until the next ArmWriteFault), so a fault test can prove
// that its fault was hit.
bool WriteFaultFired();
// Returns false (errno set) when the armed fault says this write fails.
bool PassWriteFault();
// The same for a write to descriptor fd (the path filter looks at its file).
bool PassWriteFaultFor(int fd);
// Arms the fault that the environment variable KOVALA_WRITE_FAULT describes,
// "N" or "N,PATHTEXT" (the Nth write, counting only writes to files whose
// path contains PATHTEXT, fails with EIO), so that end-to-end tests can make
// the real program's writes fail. Nothing when the variable is unset.
void ArmWriteFaultFromEnvironment();
// Returns false (errno set) when the armed fault fails directory syncs.
bool PassDirectorySyncFault();

// pread(2) that honours the read fault switch: once armed, the Nth read and
// every one after it fail with the given errno (EIO: a bad sector), so that
// the readers of mailboxes can be tested on a disk that fails.
ssize_t DosPread(int fd, void* buf, size_t size, off_t offset);
struct ReadFault {
  int failAtRead = 0;  // 0: no fault
  int error = 5;       // errno to report (EIO by default)
};
void ArmReadFault(const ReadFault& fault);
void DisarmReadFault();
// True once the fault armed last has made a read fail.
bool ReadFaultFired();
