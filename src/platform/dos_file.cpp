// Streams with DOS semantics over host files: text mode turns LF into CR LF
// on writing and CR LF into LF on reading, binary mode translates nothing,
// the NUL device swallows writes and PRN/LPTn print through lpr or lp.
//
// The streams are stdio streams built with fopencookie, so the callers use
// fgets, fputs, fprintf, fseek and fclose as usual; positions are asked with
// DosTell, which lets the stream's own position answer (stdio's cached
// offset counts the bytes it was handed, which in text mode are fewer than
// the file's). Every transfer from a stream's buffer to the file passes the
// write fault switch.
#include "platform/dos_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/child_process.h"
#include "platform/dos_path.h"
#include "platform/printer.h"

namespace {

// Raw bytes read from a text-mode file at a time.
constexpr size_t kRawBlock = 65536;

struct DosStream {
  int fd = -1;
  bool text = false;
  pid_t printerPid = -1;  // the spooler reading the other end of fd
  FILE* stream = nullptr;
  int writeError = 0;  // errno of the first failed write, reported again at close
  // The last read handed stdio one LF for a CR LF of the file (crLfSeen is
  // set by ReadText while it makes one).
  bool lastWasCrLf = false;
  bool crLfSeen = false;
  // Text-mode read buffer of raw file bytes, raw[rawStart, rawEnd).
  std::vector<char> raw;
  size_t rawStart = 0;
  size_t rawEnd = 0;
};

// Writes all bytes with SIGPIPE held back, so that a spooler that quit early
// makes the write fail with EPIPE instead of killing the program.
bool WriteRaw(const DosStream& s, const char* p, size_t size) {
  sigset_t pipeOnly, old;
  if (s.printerPid > 0) {
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    sigprocmask(SIG_BLOCK, &pipeOnly, &old);
  }
  bool ok = true;
  while (size > 0) {
    ssize_t n = write(s.fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  if (s.printerPid > 0) {
    int saved = errno;
    if (!ok && errno == EPIPE) {
      timespec none{0, 0};
      sigtimedwait(&pipeOnly, nullptr, &none);
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    errno = saved;
  }
  return ok;
}

// Puts the fd back at the logical position when raw bytes are still
// buffered, so that a write or seek after reading lands where the reader is.
bool DropRawBuffer(DosStream& s) {
  size_t pending = s.rawEnd - s.rawStart;
  s.rawStart = s.rawEnd = 0;
  if (pending == 0) return true;
  return lseek(s.fd, -static_cast<off_t>(pending), SEEK_CUR) >= 0;
}

// Reads more raw bytes after the unread ones; 0 at end of file, -1 on error.
ssize_t FillRaw(DosStream& s) {
  if (s.raw.empty()) s.raw.resize(kRawBlock);
  if (s.rawStart > 0) {
    std::memmove(s.raw.data(), s.raw.data() + s.rawStart, s.rawEnd - s.rawStart);
    s.rawEnd -= s.rawStart;
    s.rawStart = 0;
  }
  for (;;) {
    ssize_t n = read(s.fd, s.raw.data() + s.rawEnd, s.raw.size() - s.rawEnd);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) s.rawEnd += static_cast<size_t>(n);
    return n;
  }
}

// Text-mode read. A call returns either a run of bytes holding no CR LF or a
// single LF standing for one CR LF. Because of that, the file position stdio
// works out for ftell (the position after the call minus the bytes not yet
// consumed) is always the true position in the file.
ssize_t ReadText(DosStream& s, char* buf, size_t size) {
  size_t count = 0;
  while (count < size) {
    if (s.rawStart == s.rawEnd) {
      if (count > 0) break;
      ssize_t n = FillRaw(s);
      if (n <= 0) return n;
    }
    char c = s.raw[s.rawStart];
    if (c == '\r') {
      if (s.rawStart + 1 == s.rawEnd) {
        ssize_t n = FillRaw(s);
        if (n < 0) return count > 0 ? static_cast<ssize_t>(count) : -1;
        if (n == 0) {  // a CR at the very end stays a CR
          buf[count++] = c;
          ++s.rawStart;
          continue;
        }
      }
      if (s.raw[s.rawStart + 1] == '\n') {
        if (count > 0) break;
        buf[0] = '\n';
        s.rawStart += 2;
        s.crLfSeen = true;
        return 1;
      }
    }
    buf[count++] = c;
    ++s.rawStart;
  }
  return static_cast<ssize_t>(count);
}

ssize_t StreamRead(void* cookie, char* buf, size_t size) {
  auto& s = *static_cast<DosStream*>(cookie);
  if (s.text) {
    ssize_t n = ReadText(s, buf, size);
    // A single LF handed out stands for the two bytes CR LF.
    s.lastWasCrLf = n == 1 && buf[0] == '\n' && s.crLfSeen;
    s.crLfSeen = false;
    return n;
  }
  for (;;) {
    ssize_t n = read(s.fd, buf, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

ssize_t StreamWrite(void* cookie, const char* buf, size_t size) {
  auto& s = *static_cast<DosStream*>(cookie);
  s.lastWasCrLf = false;
  bool ok = DropRawBuffer(s) && PassWriteFaultFor(s.fd);
  if (ok && !s.text) {
    ok = WriteRaw(s, buf, size);
  } else if (ok) {
    std::vector<char> out;
    out.reserve(size + size / 16 + 2);
    for (size_t i = 0; i < size; ++i) {
      if (buf[i] == '\n') out.push_back('\r');
      out.push_back(buf[i]);
    }
    ok = WriteRaw(s, out.data(), out.size());
  }
  if (ok) return static_cast<ssize_t>(size);
  if (!s.writeError) s.writeError = errno ? errno : EIO;
  return 0;  // stdio's sign of a failed write
}

int StreamSeek(void* cookie, off64_t* offset, int whence) {
  auto& s = *static_cast<DosStream*>(cookie);
  if (s.printerPid > 0) {
    errno = ESPIPE;
    return -1;
  }
  off_t target = *offset;
  if (whence == SEEK_CUR) {
    off_t here = lseek(s.fd, 0, SEEK_CUR);
    if (here < 0) return -1;
    // stdio steps back over what it read but did not use, counted in the
    // bytes it was handed; the LF that stood for CR LF was two in the file.
    if (target < 0 && s.lastWasCrLf) --target;
    target += here - static_cast<off_t>(s.rawEnd - s.rawStart);
    whence = SEEK_SET;
  }
  s.lastWasCrLf = false;
  s.rawStart = s.rawEnd = 0;
  off_t result = lseek(s.fd, target, whence);
  if (result < 0) return -1;
  *offset = result;
  return 0;
}

int StreamClose(void* cookie) {
  auto* s = static_cast<DosStream*>(cookie);
  int rc = close(s->fd);
  int saved = errno;
  if (s->writeError) {
    rc = -1;
    saved = s->writeError;
  }
  if (s->printerPid > 0) {
    int status = 0;
    // A spooler that never ends must not keep a hang-up from ending the
    // program; one left running counts as a failed print.
    bool waited = WaitForChildProcess(s->printerPid, status);
    if (rc == 0 && (!waited || !(WIFEXITED(status) && WEXITSTATUS(status) == 0))) {
      rc = -1;
      saved = EIO;
    }
  }
  delete s;
  errno = saved;
  return rc;
}

// Starts the spooler of the printer device reading from a pipe; the write
// end goes to s.fd.
bool StartSpooler(const std::string& dosPath, DosStream& s) {
  std::vector<std::string> argv;
  if (!PrintSpoolerCommand(dosPath, argv)) return false;
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) {
    int saved = errno;
    close(fds[0]);
    close(fds[1]);
    errno = saved;
    return false;
  }
  if (pid == 0) {
    // The spooler must not write over the kit's screen.
    int quiet = open("/dev/null", O_WRONLY);
    dup2(fds[0], 0);
    if (quiet >= 0) {
      dup2(quiet, 1);
      dup2(quiet, 2);
    }
    signal(SIGPIPE, SIG_DFL);
    execv(args[0], args.data());
    _exit(127);
  }
  close(fds[0]);
  s.fd = fds[1];
  s.printerPid = pid;
  return true;
}

struct ParsedMode {
  int flags = 0;
  bool text = true;
  std::string cookieMode;
  bool valid = false;
};

ParsedMode ParseMode(const char* mode) {
  ParsedMode m;
  if (!mode || !*mode) return m;
  bool plus = std::strchr(mode, '+') != nullptr;
  m.text = std::strchr(mode, 'b') == nullptr;
  switch (mode[0]) {
    case 'r':
      m.flags = plus ? O_RDWR : O_RDONLY;
      break;
    case 'w':
      m.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
      break;
    case 'a':
      m.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      break;
    default:
      return m;
  }
  if (std::strchr(mode, 'x')) m.flags |= O_EXCL;
  m.cookieMode = std::string(1, mode[0]) + (plus ? "+" : "");
  m.valid = true;
  return m;
}

// Builds the stdio stream over a DosStream; frees it on failure.
FILE* WrapStream(DosStream* s, const ParsedMode& m) {
  cookie_io_functions_t io{StreamRead, StreamWrite, StreamSeek, StreamClose};
  FILE* f = fopencookie(s, m.cookieMode.c_str(), io);
  if (!f) {
    int saved = errno;
    StreamClose(s);
    errno = saved;
    return nullptr;
  }
  s->stream = f;
  return f;
}

}  // namespace

FILE* DosOpen(const std::string& dosPath, const char* mode) {
  ParsedMode m = ParseMode(mode);
  if (!m.valid) {
    errno = EINVAL;
    return nullptr;
  }
  HostPathResult mapped = MapDosPath(dosPath);
  if (!mapped.ok || (mapped.host.empty() && mapped.device != DosDevice::Printer)) {
    errno = ENOENT;
    return nullptr;
  }
  auto* s = new DosStream;
  s->text = m.text;
  if (mapped.device == DosDevice::Printer) {
    if ((m.flags & O_ACCMODE) != O_WRONLY) {
      delete s;
      errno = EACCES;
      return nullptr;
    }
    if (!StartSpooler(dosPath, *s)) {
      int saved = errno;
      delete s;
      errno = saved;
      return nullptr;
    }
  } else {
    int flags = m.flags;
    // Devices exist already; truncating or excluding makes no sense there.
    if (mapped.device != DosDevice::None) flags &= ~(O_CREAT | O_TRUNC | O_EXCL | O_APPEND);
    s->fd = open(mapped.host.c_str(), flags | O_CLOEXEC, kCreatedFileMode);
    if (s->fd < 0) {
      int saved = errno;
      delete s;
      errno = saved;
      return nullptr;
    }
  }
  return WrapStream(s, m);
}

FILE* DosStreamFromFd(int fd, const char* mode) {
  ParsedMode m = ParseMode(mode);
  if (!m.valid || fd < 0) {
    if (fd >= 0) close(fd);
    errno = EINVAL;
    return nullptr;
  }
  auto* s = new DosStream;
  s->text = m.text;
  s->fd = fd;
  return WrapStream(s, m);
}

bool CreateSignalFile(const std::string& dosPath) {
  FdHolder fd(DosOpenFd(dosPath, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC));
  return fd.fd >= 0;
}

namespace {

// A program that lets go of a signal file holds it exclusively only while
// it removes it; a hold waits that long at most.
constexpr int kSignalHoldAttempts = 100;
constexpr useconds_t kSignalHoldWaitUs = 10000;

// Whether fd is the file that stands at the host path now.
bool StandsAt(int fd, const std::string& host) {
  struct stat held, named;
  return fstat(fd, &held) == 0 && lstat(host.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

int HoldSignalFile(const std::string& dosPath) {
  const std::string host = HostPath(dosPath);
  for (int attempt = 0; attempt < kSignalHoldAttempts; ++attempt) {
    FdHolder fd(DosOpenFd(dosPath, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC));
    if (fd.fd < 0) return -1;
    if (flock(fd.fd, LOCK_SH | LOCK_NB) != 0) {
      // A file system without locks: the file stands, unheld.
      if (errno != EWOULDBLOCK) return -1;
      usleep(kSignalHoldWaitUs);
      continue;
    }
    // Removed between the open and the lock: the next open makes it anew.
    if (StandsAt(fd.fd, host)) return fd.release();
  }
  return -1;
}

void ReleaseSignalFile(int fd, const std::string& dosPath) {
  if (fd < 0) {
    DosRemove(dosPath);
    return;
  }
  FdHolder held(fd);
  if (flock(held.fd, LOCK_EX | LOCK_NB) == 0 && StandsAt(held.fd, HostPath(dosPath)))
    DosRemove(dosPath);
}

bool IsLoneRegularFile(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1) {
    errno = EMLINK;
    return false;
  }
  return true;
}

int DosOpenFd(const std::string& dosPath, int flags, mode_t mode) {
  HostPathResult mapped = MapDosPath(dosPath);
  if (!mapped.ok || (mapped.host.empty() && mapped.device != DosDevice::Printer)) {
    errno = ENOENT;
    return -1;
  }
  if (mapped.device == DosDevice::Printer) {
    // A bare descriptor cannot wait for the spooler at close; print
    // through DosOpen instead.
    errno = ENODEV;
    return -1;
  }
  if (mapped.device != DosDevice::None) flags &= ~(O_CREAT | O_TRUNC | O_EXCL);
  return open(mapped.host.c_str(), flags, mode);
}

FdHolder& FdHolder::operator=(FdHolder&& o) noexcept {
  if (this != &o) {
    if (fd >= 0) close(fd);
    fd = o.fd;
    o.fd = -1;
  }
  return *this;
}

FdHolder::~FdHolder() {
  if (fd >= 0) close(fd);
}

off_t DosTell(FILE* stream) {
  // fflush hands back what stdio read ahead and forgets its cached offset,
  // so ftell asks the stream's seek function, which knows the file position.
  if (fflush(stream) != 0) return -1;
  return ftello(stream);
}

int DosSeek(FILE* stream, off_t offset, int whence) {
  if (fflush(stream) != 0) return -1;
  return fseeko(stream, offset, whence);
}
