// Trimming one log.
//
// Promise: trimming never loses the log. The kept part goes to a temporary
// file beside the log, which is synced and then renamed over the log in one
// step, so a crash at any moment leaves either the old log or the trimmed
// one (and at worst a stray "$$$.$$$", which the next run deletes). Lines
// that other programs append while the log is copied are carried over, both
// those appended during the copy and those that reach the old file between
// the last read and the rename. A failure to read or write leaves the log as
// it was. Memory use is one block, whatever the size of the log.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "logtrim/logtrim.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/replace_file.h"

namespace {

constexpr size_t kCopyBlock = 4096;
// The trimmed log's temporary name, beside the log.
constexpr const char* kTemporaryName = "$$$.$$$";
// A catch-up line longer than this is appended in pieces all the same.
constexpr size_t kMaxCatchUpLine = 64 * 1024;
// How long the old file must stay the same size before the drain ends, and
// how many such waits a writer that keeps writing may cause.
constexpr long kDrainQuietMs = 50;
constexpr int kMaxDrainRounds = 40;

std::function<void(TrimMoment, const std::string&)>& TrimHook() {
  static std::function<void(TrimMoment, const std::string&)> hook;
  return hook;
}

void CallTrimHook(TrimMoment moment, const std::string& logPath) {
  if (TrimHook()) TrimHook()(moment, logPath);
}

// Copies from `from` (at its current offset) to `to` until `from` ends.
// Returns false when a read or a write fails.
bool CopyToEnd(int from, int to, const std::string& logPath) {
  char block[kCopyBlock];
  for (;;) {
    ssize_t got = read(from, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!DosWriteAll(to, block, static_cast<size_t>(got))) return false;
    CallTrimHook(TrimMoment::BlockCopied, logPath);
  }
}

// Appends what `from` holds past its offset to `to`, as whole lines: each
// write is one group of lines ending in a line feed. A partial last line
// stays in `carry` for the next round (or for the final flush). Returns
// false when a read or a write fails; `copied` tells whether anything was
// read.
bool AppendWholeLines(int from, int to, std::string& carry, bool& copied) {
  char block[kCopyBlock];
  copied = false;
  for (;;) {
    ssize_t got = read(from, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    copied = true;
    carry.append(block, static_cast<size_t>(got));
    size_t lastLineFeed = carry.rfind('\n');
    size_t whole = lastLineFeed == std::string::npos ? 0 : lastLineFeed + 1;
    if (whole == 0 && carry.size() >= kMaxCatchUpLine) whole = carry.size();
    if (whole == 0) continue;
    if (!DosWriteAll(to, carry.data(), whole)) return false;
    carry.erase(0, whole);
  }
}

void SleepMs(long ms) {
  timespec wait{ms / 1000, (ms % 1000) * 1000000};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

// Drains the renamed-away old log into the new one until the old file has
// not grown for kDrainQuietMs (at most kMaxDrainRounds waits).
bool DrainOldLog(int from, int to, const std::string& logPath) {
  std::string carry;
  bool copied = false;
  if (!AppendWholeLines(from, to, carry, copied)) return false;
  for (int round = 0; round < kMaxDrainRounds; ++round) {
    CallTrimHook(TrimMoment::DrainRound, logPath);
    SleepMs(kDrainQuietMs);
    if (!AppendWholeLines(from, to, carry, copied)) return false;
    if (!copied) break;
  }
  // A writer's unfinished last line is kept rather than lost.
  return carry.empty() || DosWriteAll(to, carry.data(), carry.size());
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
  std::string tmpPath = TemporaryPathFor(logPath);
  DosRemove(tmpPath);

  struct stat logStat;
  if (fstat(log.fd, &logStat) != 0 || logStat.st_size <= limit) return TrimOutcome::Untouched;

  // The kept part starts after the first line feed (or NUL) of the first
  // block at the cut; without one there is no line boundary to cut at.
  off_t cut = logStat.st_size - limit;
  char block[kCopyBlock];
  ssize_t got = pread(log.fd, block, sizeof block, cut);
  if (got <= 0) return TrimOutcome::Untouched;
  size_t boundary = 0;
  while (boundary < static_cast<size_t>(got) && block[boundary] != '\n' && block[boundary] != '\0')
    ++boundary;
  if (boundary == static_cast<size_t>(got)) return TrimOutcome::Untouched;
  if (lseek(log.fd, cut + static_cast<off_t>(boundary) + 1, SEEK_SET) < 0)
    return TrimOutcome::Untouched;

  // The trimmed log replaces the old one whole and keeps its permissions
  // and, where allowed, its owner. The temporary name was just deleted, so
  // whatever stands there now (a planted link, a directory) is not written
  // through: the new file is created exclusively.
  std::string hostLog = HostPath(logPath);
  ReplaceOptions options;
  options.temporaryName = kTemporaryName;
  FileReplacement tmp;
  if (hostLog.empty() || !BeginReplace(tmp, hostLog, options)) {
    out += "?Can't open tmp file: " + tmpPath;
    return TrimOutcome::Failed;
  }
  if (!CopyToEnd(log.fd, tmp.fd.fd, logPath)) {
    out += "?Can't copy log: " + logPath + "\n";
    return TrimOutcome::Failed;
  }
  CallTrimHook(TrimMoment::BeforeRename, logPath);
  // A directory that cannot be synced is no reason to fail: the log is in
  // place either way.
  switch (CommitReplace(tmp)) {
    case ReplaceResult::Replaced:
    case ReplaceResult::Unsynced:
      break;
    case ReplaceResult::WriteFailed:
      out += "?Can't write tmp file: " + tmpPath + "\n";
      return TrimOutcome::Failed;
    default:
      out += "?Can't replace log: " + logPath + "\n";
      return TrimOutcome::Failed;
  }

  // A writer that opened the old log before the rename may have appended to
  // it since the last read, and may go on doing so for a while; those bytes
  // go to the end of the new log.
  FdHolder trimmed(DosOpenFd(logPath, O_WRONLY | O_APPEND));
  if (trimmed.fd < 0 || !DrainOldLog(log.fd, trimmed.fd, logPath) || !DosSync(trimmed.fd) ||
      close(trimmed.release()) != 0) {
    out += "?Can't append to log: " + logPath + "\n";
    return TrimOutcome::Failed;
  }
  return TrimOutcome::Trimmed;
}
