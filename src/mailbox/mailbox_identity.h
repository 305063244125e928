// Which file a mailbox is: what the store notes about the file when it reads
// it, and the one test of whether a file opened later is still that mailbox.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <string>

struct MailboxIdentity {
  std::string path;  // the DOS path it was read by
  dev_t dev = 0;
  ino_t ino = 0;
  uint64_t size = 0;              // its length at the read
  struct timespec modified = {};  // its modification time at the read
};

// The identity of the file `st` describes, opened by `path`, with the length
// measured (under the mail lock by the reader, or st's own).
MailboxIdentity IdentityOf(const std::string& path, const struct stat& st, uint64_t length);

// Whether `now` is still the mailbox `indexed` was taken of: the same path,
// the same file (device and inode), and at least as long as it was (mail
// appended since leaves what was read where it was). The modification time
// does not decide: an append changes it, and so does a delivery that failed
// and cut the file back to its old length.
bool SameMailbox(const MailboxIdentity& indexed, const MailboxIdentity& now);
