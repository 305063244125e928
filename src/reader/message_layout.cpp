/*
 * Turns a message's bytes into display rows and findings in one pass. LayOutMessageText and
 * LayOutMessageFile cut the input into pieces and pass them to Feed, stopping at a piece that
 * begins with Ctrl-A, then call Finish. Feed detects content, expands tabs, counts, tracks digest
 * parts and parses the header before it drops hidden lines, so these still count in the findings
 * but get no rows.
 */
#include "reader/message_layout.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "mailbox/header_fields.h"
#include "mailbox/line_scanner.h"
#include "reader/content_detect.h"

namespace {

constexpr char kCtrlA = 0x01;

}  // namespace

// Picks the last row of the line that begins at or before the column: with rows beginning at 0 and
// 70, column 72 gives the second row, column 2. A column past the text stays in the last row.
bool MessageLayout::Locate(uint32_t line, size_t column, size_t& row, size_t& rowColumn) const {
  if (line >= lineRows.size()) return false;
  size_t first = lineRows[line];
  size_t last = line + 1 < lineRows.size() ? lineRows[line + 1] : rows.size();
  row = first;
  for (size_t r = first; r < last; ++r) {
    if (rows[r].sourceColumn <= column) row = r;
  }
  rowColumn = column - rows[row].sourceColumn;
  return true;
}

// The builder keeps references to settings and out and the header pointer, so all of them must
// outlive it.
MessageLayoutBuilder::MessageLayoutBuilder(const ViewerSettings& settings, MessageLayout& out,
                                           ParsedHeader* header)
    : settings_(settings), out_(out), header_(header), filter_(settings.filter) {
  out_ = MessageLayout{};
  line_.reserve(kMaxExpandedLine + 1);
}

void MessageLayoutBuilder::Detect(std::string_view raw) {
  MessageFindings& f = out_.findings;
  if (StartsPgpBlock(raw, settings_.decryptBegin)) f.pgp = true;
  // A section line replaces a start line found earlier; a begin line is taken only when nothing
  // was found yet.
  if (IsSectionLine(raw)) {
    f.encoded = true;
    f.encodedStartLine.assign(raw);
  } else if (!f.encoded && IsBeginLine(raw)) {
    f.encoded = true;
    f.encodedStartLine.assign(raw);
  }
}

void MessageLayoutBuilder::AddRows(std::string_view line, size_t highlight) {
  out_.lineRows.push_back(uint32_t(out_.rows.size()));
  auto addRow = [&](size_t start, size_t length) {
    MessageRow row;
    row.start = out_.text.size();
    row.length = uint16_t(length);
    row.sourceColumn = uint16_t(start);
    // With highlight 8 and rows of 5 characters at 0, 5 and 10, the rows colour 5, 3 and 0
    // columns.
    row.highlight = uint16_t(start < highlight ? std::min(highlight - start, length) : 0);
    size_t at = out_.text.size();
    out_.text.append(line.data() + start, length);
    if (std::memchr(line.data() + start, 0, length)) {
      for (size_t i = at; i < out_.text.size(); ++i) out_.text[i] = VisibleByte(out_.text[i]);
    }
    out_.rows.push_back(row);
    out_.width = std::max(out_.width, length);
  };
  if (settings_.forceMarg && line.size() > settings_.rightMarg) {
    WrapPieces(line, settings_.rightMarg, pieces_);
    for (const WrapPiece& p : pieces_) addRow(p.start, p.length);
  } else {
    addRow(0, line.size());
  }
}

void MessageLayoutBuilder::Feed(const char* data, size_t length, uint64_t offsetAfter) {
  std::string_view raw(data, length);
  // Saved before the update, as the leftover test needs the state left by the previous piece.
  const bool lineStart = lineStart_;
  lineStart_ = length > 0 && data[length - 1] == '\n';
  // Neither counted nor shown, and it does not end the header.
  if (IsLeftoverLineEnd(raw, lineStart)) return;
  MessageFindings& f = out_.findings;
  if (!awaitingSubject_) Detect(raw);

  line_.assign(data, length);
  ExpandTabs(line_, settings_.tabs);

  // The measure of the first pass: every line, with its breaks.
  ++f.lineCount;
  if (settings_.forceMarg && line_.size() > settings_.rightMarg) {
    WrapPieces(line_, settings_.rightMarg, pieces_);
    // A line of three pieces adds two here, having been counted once above.
    f.lineCount += uint32_t(pieces_.size() - 1);
  }

  // While waiting, another separator fails this test and moves separatorOffset_ on; a bare
  // "Subject:" line ends the wait without an entry.
  if (awaitingSubject_ && !StartsDigestSeparator(line_, settings_.digestSeparator)) {
    std::string subject = DigestSubject(line_);
    if (!subject.empty() || line_.compare(0, 8, "Subject:") == 0) {
      awaitingSubject_ = false;
      if (!subject.empty()) f.digests.push_back({std::move(subject), separatorOffset_});
    }
  } else if (StartsDigestSeparator(line_, settings_.digestSeparator)) {
    // A part without a "Subject:" line gets no entry; the wait starts over
    // at the next separator, so each entry leads to its own part.
    awaitingSubject_ = true;
    separatorOffset_ = offsetAfter;
  }

  // What the window shows.
  bool inHeader = filter_.inHeader;
  // Hide can end the header, so inHeader is read first and the line that ends it is still parsed.
  bool hidden = filter_.Hide(line_);
  if (inHeader && header_) {
    headerCopy_ = line_;
    ParseHeaderLine(headerCopy_, parse_);
  }
  if (hidden) return;
  size_t highlight =
      settings_.filter.hideAll ? 0 : HighlightLength(line_, settings_.filter.highlights);
  AddRows(line_, highlight);
}

void MessageLayoutBuilder::Finish() {
  if (!header_) return;
  FinishSender(parse_);
  *header_ = std::move(parse_.header);
}

namespace {

// The next line piece of the text: up to and including a line feed, at most
// kMaxLinePiece bytes.
size_t PieceLength(const char* p, size_t avail) {
  // The result is at least 1 when avail is not 0, so the caller's loop advances.
  size_t n = std::min(avail, kMaxLinePiece);
  const void* nl = std::memchr(p, '\n', n);
  return nl ? size_t(static_cast<const char*>(nl) - p) + 1 : n;
}

}  // namespace

void LayOutMessageText(std::string_view data, uint64_t baseOffset, const ViewerSettings& settings,
                       MessageLayout& out, ParsedHeader* header) {
  MessageLayoutBuilder builder(settings, out, header);
  size_t pos = 0;
  while (pos < data.size()) {
    size_t len = PieceLength(data.data() + pos, data.size() - pos);
    if (data[pos] == kCtrlA) break;
    builder.Feed(data.data() + pos, len, baseOffset + pos + len);
    pos += len;
  }
  builder.Finish();
}

bool LayOutMessageFile(int fd, uint64_t offset, const ViewerSettings& settings, MessageLayout& out,
                       ParsedHeader* header, uint64_t end) {
  MessageLayoutBuilder builder(settings, out, header);
  LineScanner scanner;
  scanner.Start(fd, offset, end);
  LinePiece piece;
  while (scanner.Next(piece)) {
    if (piece.IsSeparator()) break;
    builder.Feed(piece.data, piece.len, piece.offset + piece.len);
  }
  builder.Finish();
  // Set after Finish, whose calls might change errno; the rows built so far stay in out.
  if (scanner.readError) errno = scanner.readErrno;
  return !scanner.readError;
}
