// Appending to the mail files that other programs share: a mailbox (local
// delivery), the read file, the second file, the out file and a file a
// message is saved to.
#pragma once
#include <string>

#include "platform/file_lock.h"

struct MailAppendOptions {
  int waitMs = 10000;  // how long a busy lock is waited for
  // An end-of-file mark (Ctrl-Z) or NUL padding that a DOS program left at
  // the very end (LengthWithoutEndPadding's rule) is cut off first, so that
  // the new text follows the old text directly; it is put back when the
  // append fails.
  bool cutEndPadding = false;
  // Put in front of the new text when the file's last line has no line end.
  const char* lineEnd = "\n";
  // Told once when the wait for a busy lock has lasted its time.
  LockWaitNote waitNote;
  // The file is a mailbox that saves rewrite (a local delivery): a backup
  // name that a save killed midway left on it is dropped (SaveLinkNames)
  // instead of refusing the file for its second name.
  bool dropLeftSaveLink = false;
};

// The step of an append that failed, and its errno.
enum class MailAppendStep { None, Lock, Open, Write, Sync };
struct MailAppendFailure {
  MailAppendStep step = MailAppendStep::None;
  int error = 0;
};
// "lock", "open", "write" or "sync": the step as a notice names it.
const char* MailAppendStepVerb(MailAppendStep step);
// Why it failed, in a few words: the system's reason, or for a lock that
// stayed busy or a wait ended by a signal, that.
std::string MailAppendFailureReason(const MailAppendFailure& failure);

// Appends bytes to the file under its mail locks (dotlock and fcntl lock),
// after remembering its length: the write is checked and synced, and on any
// failure the file is cut back to that length, so that no reader ever finds
// half a message in it. A file whose last line has no line end gets one
// first, so that the new message starts a line. The lengths before and
// after are recorded beside the lock while the append runs, so that one cut
// short by a crash (kill -9) is cut back by the next process that takes the
// locks. Creates the file (mode 0660)
// and any missing directories. A symlink or a file with a second name is
// not written (errno ELOOP or EMLINK), nor is anything but a regular file
// (EMLINK). Waits up to options.waitMs for a busy lock. Returns false with
// errno set (EWOULDBLOCK: the lock stayed busy) and reports nothing; the
// caller words the notice.
bool AppendToMailFile(const std::string& dosPath, const std::string& bytes,
                      const MailAppendOptions& options);
// The same, telling which step failed (lock: the lock stayed busy or the
// wait ended for a signal; open: the lock's or the append's open, or a file
// that is not a plain one of its own; write; sync).
bool AppendToMailFile(const std::string& dosPath, const std::string& bytes,
                      const MailAppendOptions& options, MailAppendFailure& failure);
bool AppendToMailFile(const std::string& dosPath, const std::string& bytes, int waitMs = 10000);
