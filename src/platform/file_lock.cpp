// The advisory locks Linux mail programs agree on: NAME.lock made with
// O_EXCL and holding our process id, then an fcntl write lock on the file.
// Both are taken, in that order, and released together.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/append_record.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/termination.h"

namespace {

// A dotlock older than this was left by a program that died holding it.
constexpr int kStaleLockSeconds = 5 * 60;
// Pause between attempts on a busy lock.
constexpr int kRetryMs = 20;

using Clock = std::chrono::steady_clock;

// A wait for a busy lock ends at its deadline, or at once when the program
// is asked to end for a signal: the end must not wait up to the full time
// for another program.
bool TimeLeft(Clock::time_point deadline) {
  return Clock::now() < deadline && !TerminationRequested();
}

// The errno of a wait that ran out: EINTR when a signal ended it.
int WaitEndError() {
  return TerminationRequested() ? EINTR : EWOULDBLOCK;
}

void PauseBeforeRetry(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(kRetryMs)));
}

// The process id a dotlock holds, or 0 when it holds none (another mail
// program may write nothing, or something else).
pid_t DotLockOwner(const std::string& dotPath) {
  char buf[32] = {};
  int fd = open(dotPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return 0;
  char* end = nullptr;
  long pid = strtol(buf, &end, 10);
  if (pid <= 0 || end == buf || (*end != '\n' && *end != '\0')) return 0;
  return static_cast<pid_t>(pid);
}

// A dotlock is stale when it is older than five minutes, or when the process
// that wrote its id into it is gone (a mailer that crashed must not keep the
// user from saving for five minutes).
bool IsStale(const std::string& dotPath) {
  struct stat st;
  if (stat(dotPath.c_str(), &st) != 0) return false;
  if (time(nullptr) - st.st_mtime > kStaleLockSeconds) return true;
  pid_t owner = DotLockOwner(dotPath);
  return owner > 0 && kill(owner, 0) != 0 && errno == ESRCH;
}

// The note of one wait for both locks: told once, when the wait has lasted
// its time.
struct LongWait {
  const LockWaitNote& note;
  Clock::time_point start = Clock::now();
  bool told = false;
  void Tick() {
    if (told || !note.tell || Clock::now() - start < std::chrono::milliseconds(note.afterMs))
      return;
    told = true;
    note.tell();
  }
};

// Makes the dotlock; false with errno (EWOULDBLOCK when still busy at the
// deadline). A stale dotlock that is broken on the way is told in broken.
bool MakeDotLock(const std::string& dotPath, Clock::time_point deadline, BrokenDotLock& broken,
                 LongWait& wait) {
  for (;;) {
    int fd = open(dotPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kCreatedFileMode);
    if (fd >= 0) {
      std::string pid = std::to_string(getpid()) + "\n";
      bool ok = write(fd, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size());
      int saved = errno;
      if (close(fd) != 0) ok = false;
      if (ok) return true;
      unlink(dotPath.c_str());
      errno = saved ? saved : EIO;
      return false;
    }
    if (errno != EEXIST) return false;
    if (IsStale(dotPath)) {
      struct stat st;
      if (lstat(dotPath.c_str(), &st) == 0) {
        broken = BrokenDotLock{true, DotLockOwner(dotPath), st.st_dev, st.st_ino};
      }
      unlink(dotPath.c_str());
      continue;
    }
    if (!TimeLeft(deadline)) {
      errno = WaitEndError();
      return false;
    }
    wait.Tick();
    PauseBeforeRetry(deadline);
  }
}

// Takes the write lock on the whole file. An open-file-description lock is
// used where the kernel has one: it conflicts with the classic record locks
// of other mail programs, but unlike them it is not dropped when this
// process closes some other descriptor of the same file (as reading the
// mailbox through a stream while holding the lock would).
int SetWriteLock(int fd) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
  if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
  if (errno != EINVAL) return -1;
#endif
  return fcntl(fd, F_SETLK, &fl);
}

// Removes the one other name of the locked file when it is one of
// leftNames: the holder of the lock that gave it died before taking it away.
// A symlink or another file at such a name is left alone.
void DropLeftName(int fd, const std::string& host, const std::vector<std::string>& leftNames) {
  struct stat st;
  if (leftNames.empty() || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 2) return;
  for (const std::string& name : leftNames) {
    std::string other = HostPath(name);
    struct stat os;
    if (other.empty() || other == host || lstat(other.c_str(), &os) != 0) continue;
    if (os.st_dev == st.st_dev && os.st_ino == st.st_ino) {
      unlink(other.c_str());
      return;
    }
  }
}

// Opens the file and takes the fcntl write lock; the descriptor or -1 with
// errno.
int TakeFcntlLock(const std::string& host, bool create, Clock::time_point deadline, LongWait& wait,
                  const std::vector<std::string>& leftNames) {
  int fd = open(host.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0),
                kCreatedFileMode);
  if (fd < 0) return -1;
  for (;;) {
    if (SetWriteLock(fd) == 0) {
      // Checked under the lock: a save of this file holds it while its
      // backup is a second name of the file, and has let go of that name
      // before it lets go of the lock.
      DropLeftName(fd, host, leftNames);
      if (IsLoneRegularFile(fd)) return fd;
      int err = errno;
      close(fd);
      errno = err;
      return -1;
    }
    int err = errno;
    if ((err != EAGAIN && err != EACCES) || !TimeLeft(deadline)) {
      close(fd);
      errno = (err == EAGAIN || err == EACCES) ? WaitEndError() : err;
      return -1;
    }
    wait.Tick();
    PauseBeforeRetry(deadline);
  }
}

}  // namespace

MailLock::MailLock(MailLock&& o) noexcept
    : dotPath(std::move(o.dotPath)), fd(o.fd), recordPath(std::move(o.recordPath)) {
  o.dotPath.clear();
  o.fd = -1;
  o.recordPath.clear();
}

MailLock& MailLock::operator=(MailLock&& o) noexcept {
  if (this != &o) {
    UnlockMailFile(*this);
    dotPath = std::move(o.dotPath);
    fd = o.fd;
    recordPath = std::move(o.recordPath);
    o.dotPath.clear();
    o.fd = -1;
    o.recordPath.clear();
  }
  return *this;
}

MailLock::~MailLock() {
  UnlockMailFile(*this);
}

bool LockMailFile(const std::string& dosPath, MailLock& lock, bool create, int waitMs) {
  return LockMailFile(dosPath, lock, create, waitMs, LockWaitNote{});
}

bool LockMailFile(const std::string& dosPath, MailLock& lock, bool create, int waitMs,
                  const LockWaitNote& note, const std::vector<std::string>& leftNames) {
  UnlockMailFile(lock);
  HostPathResult mapped = MapDosPath(dosPath);
  if (!mapped.ok || mapped.device != DosDevice::None || mapped.host.empty()) {
    errno = ENOENT;
    return false;
  }
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs > 0 ? waitMs : 0);
  std::string dotPath = mapped.host + ".lock";
  BrokenDotLock broken;
  LongWait wait{note};
  if (!MakeDotLock(dotPath, deadline, broken, wait)) return false;
  int fd = TakeFcntlLock(mapped.host, create, deadline, wait, leftNames);
  if (fd < 0) {
    int saved = errno;
    unlink(dotPath.c_str());
    errno = saved;
    return false;
  }
  // Both locks are held: an append its dead holder left half done goes
  // before anything else reads or writes the file.
  SettleLeftAppend(dotPath, broken, fd);
  lock.dotPath = dotPath;
  lock.fd = fd;
  return true;
}

void UnlockMailFile(MailLock& lock) {
  ClearAppendRecord(lock);
  // Closing the descriptor drops the fcntl lock.
  if (lock.fd >= 0) close(lock.fd);
  if (!lock.dotPath.empty()) unlink(lock.dotPath.c_str());
  lock.fd = -1;
  lock.dotPath.clear();
}
