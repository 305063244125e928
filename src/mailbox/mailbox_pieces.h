// Reading a mailbox in pieces at once: the file is split at line starts into
// a few pieces per core, the pieces are indexed on one thread per core (each
// taking the next piece when it is done with one), and the pieces' records
// are joined in file order. A piece owns the messages
// whose separator lines start inside it; the last of them is read on past
// the piece's end to its own end, and what comes before the piece's first
// separator belongs to the piece before. Since every line start is a piece
// start of the line pieces (254 characters or a line end) as well, each
// piece sees exactly the pieces and separators the reading of the whole
// file in one go sees, and the join is that reading's index.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "mailbox/header_format.h"
#include "mailbox/line_scanner.h"
#include "mailbox/message_index.h"

// What the reading of every piece shares.
struct MailboxReadSettings {
  const HeaderFormat* format = nullptr;
  int tabWidth = 8;
  uint64_t limit = 0;  // the file's length at the start of the read
};

// One piece and what its reading found.
struct MailboxPiece {
  uint64_t begin = 0;  // a line start
  uint64_t end = 0;    // the next piece's begin, or the limit
  // The messages of the piece in file order: offset, lines, status 30h,
  // their compact texts in `texts`; not yet numbered.
  IndexEntries entries;
  SummaryTextStore texts;
  bool readError = false;  // a read failed: the piece ended there
  int readErrno = 0;
  bool outOfMemory = false;  // a record could not be kept: the piece ended there
  // How far the reading has come, for the progress box (written by the
  // piece's thread, read by the one that draws).
  alignas(64) std::atomic<uint64_t> position{0};
  std::atomic<uint32_t> messages{0};
};

// Indexes the messages of one piece of the open descriptor fd with scan
// (whose buffer a reader keeps from piece to piece). `tick`, when set, runs
// after each message (the thread that draws passes one).
void ReadMailboxPiece(int fd, const MailboxReadSettings& settings, MailboxPiece& piece,
                      const std::function<void()>& tick, LineScanner& scan);

// How far a read has come: the file position reached (the bytes the pieces
// have read, from the read's start) and the messages indexed so far.
using MailboxReadProgress = std::function<void(uint64_t position, uint32_t messages)>;

// The pieces of [start, limit) for `count` readers: split near equal shares
// (or, when the test seam below is set, near its positions), each split
// moved on to the next line start; pieces left empty are dropped.
std::vector<uint64_t> MailboxSplitPoints(int fd, uint64_t start, uint64_t limit, size_t count);

// How many pieces a read of `bytes` bytes is split into: a few for each core
// the process may run on, none smaller than two megabytes.
size_t MailboxReadPieceCount(uint64_t bytes);

// Reads the mailbox from the separator line `first` that scan has just
// given to the limit, in pieces at once: the first piece on the calling
// thread, going on with scan, which reports the progress of all of them
// after each of its messages and, once done, every few milliseconds while
// it waits for the others. The pieces come back in file order.
std::vector<std::unique_ptr<MailboxPiece>> ReadMailboxPieces(LineScanner& scan,
                                                             const LinePiece& first,
                                                             const MailboxReadSettings& settings,
                                                             const MailboxReadProgress& progress);

// Test seams: split every read at (near) these file positions instead of by
// the core count (none: in one piece, the one-threaded read), and back to
// the split by the core count.
void SetMailboxReadSplits(std::vector<uint64_t> positions);
void ClearMailboxReadSplits();
