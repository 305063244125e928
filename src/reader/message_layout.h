// The message as the message window shows it. One walk over the message's
// lines does both of the viewer's passes: it measures and detects (digest
// parts, uuencoded content, a PGP block) and it builds the rows to show
// (header lines hidden, field names highlighted, long lines broken at the
// margin). The rows are kept as one text with an index of row offsets, so a
// message of any size is drawn a screen at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mailbox/header_fields.h"
#include "reader/header_filter.h"
#include "reader/soft_wrap.h"

struct ViewerSettings {
  HeaderFilterSettings filter;  // highlights prepared (leading ';')
  bool forceMarg = false;
  size_t rightMarg = 75;
  int tabs = 3;
  std::string decryptBegin = "-----begin pgp";
  std::string digestSeparator;  // catalogue message 3154
};

// One part of a digest: its subject and the file position of the line after
// its separator.
struct DigestEntry {
  std::string subject;
  uint64_t offset = 0;
};

struct MessageFindings {
  std::vector<DigestEntry> digests;
  bool encoded = false;
  std::string encodedStartLine;  // the line that showed uuencoded content
  bool pgp = false;
  uint32_t lineCount = 0;  // lines read, breaks of long lines included
};

// One row of the window: a slice of MessageLayout::text.
struct MessageRow {
  uint64_t start = 0;
  uint16_t length = 0;
  uint16_t sourceColumn = 0;  // column of the unbroken line where the row begins
  uint16_t highlight = 0;     // leading columns drawn in the selection colour
};

struct MessageLayout {
  std::string text;
  std::vector<MessageRow> rows;
  // First row of each shown line (the line numbers the search stores).
  std::vector<uint32_t> lineRows;
  size_t width = 0;  // the longest row
  MessageFindings findings;

  std::string_view RowText(size_t row) const {
    const MessageRow& r = rows[row];
    return std::string_view(text).substr(r.start, r.length);
  }
  // The row and its column that show column `column` of shown line `line`;
  // false when there is no such line.
  bool Locate(uint32_t line, size_t column, size_t& row, size_t& rowColumn) const;
};

// Builds a layout from the lines of one message, fed in order. With a
// header given, the lines of the message's header (while hiding applies)
// are parsed into it on the way, the sender worked out at Finish.
struct MessageLayoutBuilder {
  MessageLayoutBuilder(const ViewerSettings& settings, MessageLayout& out,
                       ParsedHeader* header = nullptr);
  // One line as read (a piece of at most 254 bytes, its line end included);
  // offsetAfter is the file position just after it. The line end of a line
  // that filled the piece before is no line: it is left out.
  void Feed(const char* data, size_t length, uint64_t offsetAfter);
  // After the last line.
  void Finish();

 private:
  void Detect(std::string_view raw);
  void AddRows(std::string_view line, size_t highlight);

  const ViewerSettings& settings_;
  MessageLayout& out_;
  ParsedHeader* header_;
  HeaderParse parse_;
  HeaderLineFilter filter_;
  std::string line_;
  std::string headerCopy_;
  bool lineStart_ = true;  // the next piece starts a line
  bool awaitingSubject_ = false;
  uint64_t separatorOffset_ = 0;
  std::vector<WrapPiece> pieces_;
};

// Lays out the message that starts at `data` (its first header line): its
// lines up to the end of the bytes or a line that begins with Ctrl-A.
// baseOffset is the file position of data[0]. With a header given, the
// message's header is parsed into it as the builder does.
void LayOutMessageText(std::string_view data, uint64_t baseOffset, const ViewerSettings& settings,
                       MessageLayout& out, ParsedHeader* header = nullptr);

// The same, reading the file from offset (up to the next separator line,
// `end` or the end of the file). False (errno set) when a read failed: the
// layout then holds the part read before the failure.
bool LayOutMessageFile(int fd, uint64_t offset, const ViewerSettings& settings, MessageLayout& out,
                       ParsedHeader* header = nullptr, uint64_t end = UINT64_MAX);

// The byte a row shows for a byte of the message: NUL becomes a visible dot;
// other control bytes are shown by the screen as their PC glyphs.
inline char VisibleByte(char c) {
  return c == '\0' ? char(0xFA) : c;
}
