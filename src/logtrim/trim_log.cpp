// Trimming one log.
//
// The log is shortened in place: the kept part is copied to the front of the
// same file, then the file is cut to its new length. The file itself stays,
// so a program that holds the log open and appends to it (as a UUCP engine
// does for a whole call) goes on appending to the trimmed log, and lines
// appended while the trim runs are copied along with the kept part. The copy
// follows the end of the file until it finds the file ending in a whole line
// and no longer growing; then it cuts.
//
// Promise on a crash or a failed write: no kept line is lost. The front of
// the file is overwritten in whole lines of the kept part, and every byte
// the copy still has to read lies behind what it has written, so an
// interrupted trim leaves the kept lines at the front followed by the rest
// of the old log from that point (lines twice, never a line missing); the
// next run trims it again. A second logtrim on the same log waits for the
// first (an advisory lock between trims; writers take none). Memory use is
// one block, whatever the size of the log.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "logtrim/logtrim.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"

namespace {

constexpr size_t kCopyBlock = 4096;
// The old versions' temporary name beside the log; a leftover is deleted.
constexpr const char* kTemporaryName = "$$$.$$$";
// A log that ends in an unfinished line is looked at again after this pause,
// this many times at most, before it is cut: a writer may be in the middle
// of its line. A writer that died mid-line leaves its piece at the end.
constexpr long kUnfinishedLinePauseMs = 2;
constexpr int kMaxUnfinishedLinePauses = 25;
// How often the cut waits for the log to be open nowhere else (a writer
// between its open and its close), a moment each time, before it is made
// all the same.
constexpr int kMaxBusyTries = 100;
constexpr long kBusyPauseUs = 20;

std::function<void(TrimMoment, const std::string&)>& TrimHook() {
  static std::function<void(TrimMoment, const std::string&)> hook;
  return hook;
}

void CallTrimHook(TrimMoment moment, const std::string& logPath) {
  if (TrimHook()) TrimHook()(moment, logPath);
}

void SleepUs(long us) {
  timespec wait{us / 1000000, (us % 1000000) * 1000};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

// Writes all of `size` bytes at `at`, through the write-fault switch.
bool WriteAllAt(int fd, const char* data, size_t size, off_t at) {
  if (!PassWriteFaultFor(fd)) return false;
  while (size > 0) {
    ssize_t put = pwrite(fd, data, size, at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    size -= static_cast<size_t>(put);
    at += put;
  }
  return true;
}

ssize_t ReadAt(int fd, char* data, size_t size, off_t at) {
  for (;;) {
    ssize_t got = pread(fd, data, size, at);
    if (got >= 0 || errno != EINTR) return got;
  }
}

enum class CutResult { Cut, MoreArrived, Busy, Failed };

// Cuts the file at `to` unless it has grown past `end` since the move last
// read it. The check and the cut are two system calls; a line appended
// between them would be lost. While the log is open nowhere else (writers
// that open, append and close), a write lease closes that gap: another
// program's open waits until the lease is given back, right after the cut.
// A program that has the log open rules the lease out: Busy, unless
// `lastTry`, when the cut is made without one (a writer that holds the log
// open for good); then only the instant between the two calls is open.
CutResult CutAtEnd(int fd, off_t end, off_t to, bool lastTry, const std::string& logPath) {
  bool leased = fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
  if (!leased && errno == EAGAIN && !lastTry) return CutResult::Busy;
  struct stat now;
  CutResult result = CutResult::Failed;
  if (fstat(fd, &now) == 0) {
    if (now.st_size > end) {
      result = CutResult::MoreArrived;
    } else {
      CallTrimHook(TrimMoment::BeforeCut, logPath);
      int cut;
      while ((cut = ftruncate(fd, to)) != 0 && errno == EINTR) {
      }
      if (cut == 0) result = CutResult::Cut;
    }
  }
  if (leased) fcntl(fd, F_SETLEASE, F_UNLCK);
  return result;
}

// Moves the bytes from `from` to the end of the file down to `to`, following
// the end while other programs append, and cuts the file after the last byte
// moved. Each write ends at a line feed where the block holds one, so that
// an interruption leaves whole kept lines at the front. Returns false when a
// read, a write or the cut fails.
bool MoveTailToFront(int fd, off_t from, off_t to, const std::string& logPath) {
  char block[kCopyBlock];
  size_t carried = 0;  // bytes at the start of `block` not yet written
  int pauses = 0;
  int busyTries = 0;
  for (;;) {
    ssize_t got = ReadAt(fd, block + carried, sizeof block - carried, from);
    if (got < 0) return false;
    from += got;
    size_t held = carried + static_cast<size_t>(got);
    if (got > 0) {
      size_t whole = held;
      while (whole > 0 && block[whole - 1] != '\n') --whole;
      if (whole == 0 && held == sizeof block) whole = held;  // a line longer than a block
      if (whole > 0) {
        if (!WriteAllAt(fd, block, whole, to)) return false;
        to += static_cast<off_t>(whole);
        CallTrimHook(TrimMoment::BlockCopied, logPath);
      }
      carried = held - whole;
      if (carried > 0) memmove(block, block + whole, carried);
      continue;
    }
    // At the end of the file. An unfinished last line may be a writer in
    // the middle of its line: look again shortly.
    CallTrimHook(TrimMoment::AtEnd, logPath);
    if (carried > 0 && pauses < kMaxUnfinishedLinePauses) {
      ++pauses;
      SleepUs(kUnfinishedLinePauseMs * 1000);
      continue;
    }
    if (carried > 0) {
      if (!WriteAllAt(fd, block, carried, to)) return false;
      to += static_cast<off_t>(carried);
      carried = 0;
      continue;  // look once more at the end before the cut
    }
    switch (CutAtEnd(fd, from, to, busyTries == kMaxBusyTries, logPath)) {
      case CutResult::Cut:
        return true;
      case CutResult::MoreArrived:
        continue;
      case CutResult::Busy:
        // A writer that opens, appends and closes is done in microseconds.
        ++busyTries;
        SleepUs(kBusyPauseUs);
        continue;
      case CutResult::Failed:
        return false;
    }
  }
}

}  // namespace

void SetTrimHook(std::function<void(TrimMoment, const std::string&)> hook) {
  TrimHook() = std::move(hook);
}

std::string TemporaryPathFor(const std::string& logPath) {
  size_t last = logPath.find_last_of("\\/:");
  return last == std::string::npos ? kTemporaryName : logPath.substr(0, last + 1) + kTemporaryName;
}

TrimOutcome TrimLog(const std::string& configDir, const std::string& name, long limit,
                    std::string& out) {
  std::string logPath = configDir + "\\log\\" + name;
  FdHolder log(DosOpenFd(logPath, O_RDONLY));
  if (log.fd < 0) return TrimOutcome::Untouched;
  DosRemove(TemporaryPathFor(logPath));

  struct stat logStat;
  if (fstat(log.fd, &logStat) != 0 || logStat.st_size <= limit) return TrimOutcome::Untouched;

  FdHolder rewrite(DosOpenFd(logPath, O_RDWR));
  if (rewrite.fd < 0) {
    out += "?Can't open log for writing: " + logPath + "\n";
    return TrimOutcome::Failed;
  }
  // Only the descriptor that rewrites the log stays open, so that nothing
  // of this program stands in the way of the lease taken for the cut.
  close(log.release());
  // The lease's break is told by SIGIO, whose default would end the
  // program; the lease is given back at once in any case.
  signal(SIGIO, SIG_IGN);
  // A second trim of the same log waits for the first and then looks at the
  // log as that one left it.
  while (flock(rewrite.fd, LOCK_EX) != 0)
    if (errno != EINTR) break;
  if (fstat(rewrite.fd, &logStat) != 0 || logStat.st_size <= limit) return TrimOutcome::Untouched;

  // The kept part starts after the first line feed (or NUL) of the first
  // block at the cut; without one there is no line boundary to cut at.
  off_t cut = logStat.st_size - limit;
  char block[kCopyBlock];
  ssize_t got = ReadAt(rewrite.fd, block, sizeof block, cut);
  if (got <= 0) return TrimOutcome::Untouched;
  size_t boundary = 0;
  while (boundary < static_cast<size_t>(got) && block[boundary] != '\n' && block[boundary] != '\0')
    ++boundary;
  if (boundary == static_cast<size_t>(got)) return TrimOutcome::Untouched;

  if (!MoveTailToFront(rewrite.fd, cut + static_cast<off_t>(boundary) + 1, 0, logPath) ||
      !DosSync(rewrite.fd)) {
    out += "?Can't copy log: " + logPath + "\n";
    return TrimOutcome::Failed;
  }
  return TrimOutcome::Trimmed;
}
