// The conventional advisory locks of Linux mail programs: a NAME.lock dotlock
// made with O_EXCL, plus an fcntl write lock on the file itself. Every append
// to or rewrite of a mailbox (and the read, second and out files) holds one.
// The file lock is an open-file-description lock where the kernel has them
// (it conflicts with other programs' fcntl locks but survives closing other
// descriptors of the same file in this process). A file created by
// LockMailFile gets mode 0600. A process must not lock the same file twice:
// the second attempt waits for the first and fails.
#pragma once
#include <string>

struct MailLock {
  std::string dotPath;  // host path of NAME.lock, empty when not held
  int fd = -1;          // descriptor holding the fcntl lock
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
void UnlockMailFile(MailLock& lock);
