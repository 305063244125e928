// What the mailbox store remembers about the file the index was read from,
// so that an append read and a save can tell whether the file on disk is
// still the one the index describes.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

struct MailboxFileIdentity {
  bool valid = false;
  std::string path;  // the DOS path read
  dev_t dev = 0;
  ino_t ino = 0;
  uint64_t size = 0;  // length at the last read (full width of the recorded size)
  // Why the index must not be saved from (a read error cut it short, or the
  // file's lines could not be split); empty when it may.
  std::string refusal;
};

extern MailboxFileIdentity gMailboxFile;

// The length of the open file, taken while holding the mail lock briefly so
// that a writer that locks never leaves half a message inside it.
uint64_t SnapshotLength(const std::string& dosPath, int fd);
