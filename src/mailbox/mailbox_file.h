// What the mailbox store remembers about the file the index was read from,
// so that an append read, a save and every command that reads a message
// again can tell whether the file on disk is still the one the index
// describes.
#pragma once
#include <cstdint>
#include <string>

#include "mailbox/mailbox_identity.h"

struct IndexedMailboxFile {
  bool valid = false;  // an index was read and still describes the file
  MailboxIdentity identity;
  // Why the index must not be saved from (a read error cut it short, or the
  // file's lines could not be split); empty when it may.
  std::string refusal;
};

extern IndexedMailboxFile gMailboxFile;

// Whether `now` is still the file the index was read from (SameMailbox
// against the identity of the last read; false while no index describes a
// file).
bool StillIndexedMailbox(const MailboxIdentity& now);

// The length of the open file, taken while holding the mail lock briefly so
// that a writer that locks never leaves half a message inside it.
uint64_t SnapshotLength(const std::string& dosPath, int fd);
