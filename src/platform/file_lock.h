// The conventional advisory locks of Linux mail programs: a NAME.lock dotlock
// made with O_EXCL, plus an fcntl write lock on the file itself. Every append
// to or rewrite of a mailbox (and the read, second and out files) holds one.
// The file lock is an open-file-description lock where the kernel has them
// (it conflicts with other programs' fcntl locks but survives closing other
// descriptors of the same file in this process). A file created by
// LockMailFile gets mode 0600. A process must not lock the same file twice:
// the second attempt waits for the first and fails.
//
// An append to a locked file records beside the lock how far it goes
// (append_record.h), so that one cut short by a crash is cut back by the
// next process that takes the locks: LockMailFile does so once it holds
// both, before anyone reads or writes the file.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MailLock {
  std::string dotPath;     // host path of NAME.lock, empty when not held
  int fd = -1;             // descriptor holding the fcntl lock
  std::string recordPath;  // the record of an append under way, when one stands
  MailLock() = default;
  MailLock(const MailLock&) = delete;
  MailLock& operator=(const MailLock&) = delete;
  MailLock(MailLock&& o) noexcept;
  MailLock& operator=(MailLock&& o) noexcept;
  ~MailLock();  // releases both locks
  bool held() const { return !dotPath.empty(); }
};

// Takes both locks on dosPath, creating the file when create is true.
// Waits up to waitMs for a busy lock (a stale dotlock older than five
// minutes is broken); a termination signal that has arrived ends the wait.
// Returns false with errno set (EWOULDBLOCK when busy, EINTR when the wait
// ended for a signal).
bool LockMailFile(const std::string& dosPath, MailLock& lock, bool create = true,
                  int waitMs = 10000);
// What a wait for a busy lock tells, once, when it has lasted afterMs (so
// that a screen can show that the program waits, and for what).
struct LockWaitNote {
  int afterMs = 0;
  std::function<void()> tell;
};
// leftNames (DOS paths) are names that only a holder of this lock gives the
// file, and takes away again before it lets go (a save's backup, while the
// new file is put in place): once both locks are held, a file whose one
// other name is one of them was left so by a holder that died, and that
// name is removed before the file is checked for a second name.
bool LockMailFile(const std::string& dosPath, MailLock& lock, bool create, int waitMs,
                  const LockWaitNote& note, const std::vector<std::string>& leftNames = {});
// Releases both locks; an append record of the lock goes first.
void UnlockMailFile(MailLock& lock);

// Records, beside the held lock, that the locked file is about to grow from
// `before` to `after` bytes (written and synced before the first byte of
// the append). False when no record could be made (another file stands at
// its name): the append may go on, without the guard.
bool RecordAppendUnderWay(MailLock& lock, uint64_t before, uint64_t after);
// The append is over (whole, or cut back by the appender itself): its
// record goes.
void ClearAppendRecord(MailLock& lock);

// What the next locker does with a file whose append was cut short: a
// length strictly between the two is a torn append and is cut back to
// `before`; at `before` nothing was written, at `after` or beyond the
// append completed (or the file is not what it left) and nothing is cut.
enum class TornAppend { Keep, CutBack };
TornAppend JudgeTornAppend(uint64_t length, uint64_t before, uint64_t after);
