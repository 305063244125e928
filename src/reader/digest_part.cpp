/*
 * Reads one digest part from the mailbox through a line scanner, either as rows for display or as
 * a parsed header for its author. Both readers stop at a digest separator or a message separator,
 * and both track whether a piece starts a line, since a long line may arrive in several pieces.
 */
#include "reader/digest_part.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/session.h"
#include "mailbox/line_scanner.h"
#include "reader/content_detect.h"
#include "reader/reader_notices.h"
#include "resources/catalogue.h"
#include "support/notice.h"

namespace {

// The row's start and its index in lineRows are taken before the text and the row are appended;
// reversed, they would point past the new row.
void AddRow(MessageLayout& out, const std::string& line) {
  MessageRow row;
  row.start = out.text.size();
  row.length = uint16_t(line.size());
  out.lineRows.push_back(uint32_t(out.rows.size()));
  out.text.append(line);
  for (size_t i = row.start; i < out.text.size(); ++i) out.text[i] = VisibleByte(out.text[i]);
  out.rows.push_back(row);
  out.width = std::max(out.width, line.size());
  ++out.findings.lineCount;
}

bool StartsWith(std::string_view line, std::string_view word) {
  return line.substr(0, word.size()) == word;
}

}  // namespace

bool LayOutDigestPart(int fd, uint64_t start, uint64_t end, std::string_view separator, int tabs,
                      MessageLayout& out, MessagePart& copied) {
  out = MessageLayout{};
  LineScanner scan;
  scan.Start(fd, start, end);
  LinePiece piece;
  bool lineStart = true, text = false;
  std::string row;
  copied = MessagePart{start, start};
  while (scan.Next(piece)) {
    std::string_view bytes(piece.data, piece.len);
    if (piece.IsSeparator()) break;
    // Tested at a line start only: separator text further along a long line does not end the part.
    if (lineStart && StartsDigestSeparator(bytes, separator)) break;
    // A line of 300 bytes arriving in one piece gives rows from chunks of 127, 127 and 46 bytes.
    for (size_t at = 0; at < bytes.size(); at += kDigestLinePiece) {
      std::string_view chunk = bytes.substr(at, kDigestLinePiece);
      // The line end of a line that filled the piece before it is no row:
      // the line has no empty line after it.
      if (IsLeftoverLineEnd(chunk, at == 0 && lineStart)) continue;
      row.assign(chunk);
      ExpandTabs(row, tabs);
      AddRow(out, row);
      if (!text && !row.empty()) {
        text = true;
        copied.start = piece.offset;
      }
    }
    lineStart = piece.EndsLine();
    copied.end = piece.offset + piece.len;
    // Until a row with text turns up, the start moves along with the end, so a part of blank lines
    // only gives an empty stretch.
    if (!text) copied.start = copied.end;
  }
  if (scan.readError) errno = scan.readErrno;
  return !scan.readError;
}

bool DigestAuthor(const MessageRef& part, ParsedHeader& author) {
  author = ParsedHeader{};
  OpenedMessage message = OpenMessage(part);
  if (message.refusal == OpenRefusal::Unopenable) ReportUnopenableMailbox(part.mailbox.path);
  if (!message) return false;
  const std::string separator = MessageCatalogue(kMsgDigestSeparator);
  HeaderParse parse;
  LineScanner scan;
  scan.Start(message.file.fd, message.start, message.end);
  LinePiece piece;
  std::string line;
  bool inHeader = false, lineStart = true, from = false, subject = false;
  while (scan.Next(piece) && !piece.IsSeparator()) {
    std::string_view text(piece.data, piece.len);
    bool starts = lineStart;
    lineStart = piece.EndsLine();
    if (!starts) continue;  // the rest of a long line
    if (StartsDigestSeparator(text, separator)) break;
    line.assign(text);
    // Blanks and control characters only: before the header, the lines
    // after the separator; after it, the line that ends it.
    bool blank = ExpandTabs(line) == 0;
    if (blank && !inHeader) continue;
    if (blank) break;
    inHeader = true;
    // Offset just past the colon, 0 for other fields: "Subject:text" has 't' at 8 and becomes
    // "Subject: text".
    size_t field = 0;
    if (StartsWith(line, "From:")) {
      from = true;
      field = 5;
    } else if (StartsWith(line, "Subject:")) {
      subject = true;
      field = 8;
    }
    // The parser takes a value after a blank; "Subject:text" has one too.
    if (field && line.size() > field && static_cast<unsigned char>(line[field]) > ' ')
      line.insert(field, 1, ' ');
    ParseHeaderLine(line, parse);
  }
  // Must come before the header is moved out of parse.
  FinishSender(parse);
  author = std::move(parse.header);
  author.replyTo.clear();
  // author is filled in even when this is false.
  return from && subject;
}
