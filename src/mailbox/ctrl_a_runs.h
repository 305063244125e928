// Where the Ctrl-A bytes of a mailbox file are, found on all cores at once.
// A message in which no Ctrl-A byte stands cannot hold a separator line, so
// the save copies it as one block instead of walking its lines; the places
// found here say where each such block ends.
#pragma once
#include <cstdint>
#include <vector>

// The start of a run of Ctrl-A bytes (the byte before it is none).
struct CtrlARun {
  enum Form : uint8_t {
    kOther,          // anything but the two below
    kSeparatorCrLf,  // exactly Ctrl-A Ctrl-A Ctrl-A CR LF
    kSeparatorLf,    // exactly Ctrl-A Ctrl-A Ctrl-A LF
  };
  uint64_t offset = 0;
  Form form = kOther;
  bool lineStart = false;  // at the start of the file or right after a line feed
};

// The runs of [0, length) of fd in file order, scanned in one piece per core.
// False (out empty) when a read failed or came up short, or when there are
// more runs than a mailbox of that length can plausibly hold (a file of
// binary bytes): the caller then walks the lines instead.
bool FindCtrlARuns(int fd, uint64_t length, std::vector<CtrlARun>& out);
