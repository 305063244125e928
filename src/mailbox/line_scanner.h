// Reading a mailbox file as the line pieces the format is defined by: a
// piece ends after a line feed or after 254 characters, whichever comes
// first. The file is read in large blocks and scanned with memchr; the reader
// and the save use the same scanner, so both see the same separator lines.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/mapped_memory.h"

constexpr size_t kMaxLinePiece = 254;
constexpr unsigned char kSeparatorChar = 0x01;

struct LinePiece {
  const char* data = nullptr;
  size_t len = 0;
  uint64_t offset = 0;  // file position of the piece's first byte
  bool IsSeparator() const { return static_cast<unsigned char>(data[0]) == kSeparatorChar; }
  // The piece ends its line; a longer line goes on in the next piece.
  bool EndsLine() const { return len > 0 && data[len - 1] == '\n'; }
};

// True when bytes, a piece that does not start a line (lineStart false),
// hold only the line end (LF or CR LF) of a line that filled the pieces
// before it: that line is over, and its line end is no line of its own.
inline bool IsLeftoverLineEnd(std::string_view bytes, bool lineStart) {
  return !lineStart && (bytes == "\n" || bytes == "\r\n");
}

struct LineScanner {
  int fd = -1;
  uint64_t limit = 0;     // nothing at or past this position is read
  uint64_t bufStart = 0;  // file position of buf[0]
  MappedBlock buf;        // pages the file was read into (none before the first Start)
  size_t pos = 0, end = 0;
  bool eof = false;
  bool readError = false;  // a read failed: the scan ended early
  int readErrno = 0;       // its errno

  // Starts scanning fd at start; never reads at or past limit.
  void Start(int descriptor, uint64_t start, uint64_t stopAt);
  // The next piece; false at the end (of the file or of the limit).
  bool Next(LinePiece& piece);
  // Skips pieces up to the next separator piece (left unread) or the end,
  // adding the number of pieces skipped to pieces and their length to bytes.
  // Returns true when a separator follows. Same result as calling Next
  // until a separator, but scans 64 bytes at a time while lines are short.
  bool SkipToSeparator(uint32_t& pieces, uint64_t& bytes);
  // The file position of the next piece.
  uint64_t Position() const { return bufStart + pos; }

 private:
  void Fill();
  bool SkipShortLines(uint32_t& pieces);
};
