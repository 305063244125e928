// The lines of a mailbox file for the decoding scans, read through the
// mailbox's own line scanner: a line is one or more pieces of at most 254
// characters, and a piece that begins with Ctrl-A is a message separator
// wherever it stands, exactly as the message index counts them, so the
// message numbers of a scan agree with the index.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "mailbox/line_scanner.h"

struct MailboxLine {
  std::string_view head;  // the first piece (valid until the next call)
  uint64_t offset = 0;    // file position of the line
  uint64_t next = 0;      // file position after the whole line
  bool separator = false;
  // The message the line belongs to, for a scan started at the start of the
  // file: separator lines seen so far (first message: 1, the separator line
  // itself counted), and the position after the last one, where that
  // message's first line stands (as its index record has it).
  uint32_t message = 0;
  uint64_t messageOffset = 0;
};

class MailboxLines {
 public:
  // Lines from start up to (not including) limit.
  void Start(int fd, uint64_t start, uint64_t limit);
  // The next line; false at the end. With whole, the full line (all its
  // pieces, line end included) is put there as well.
  bool Next(MailboxLine& line, std::string* whole = nullptr);
  bool ReadError() const { return scan_.readError; }

 private:
  LineScanner scan_;
  LinePiece piece_;
  bool have_ = false;  // piece_ is read and not yet used
  std::string head_;
  uint32_t message_ = 0;
  uint64_t messageOffset_ = 0;
};

// The text without its line end (LF or CR LF): a line's line end does not
// count toward its length, so mail stored with CR LF reads as with LF.
std::string_view WithoutLineEnd(std::string_view line);

// The first characters equal prefix, compared without regard to case over
// the prefix's length.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
