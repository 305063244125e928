// The header of one message parsed again from its mailbox, for a command
// that acts on that message (Add Alias, and the replies and forwards that
// start from it).
#include "mailbox/header_fields.h"
#include "mailbox/line_scanner.h"
#include "mailbox/message_ref.h"

bool ParseMessageHeader(const MessageRef& ref, ParsedHeader& header, OpenRefusal* why) {
  header = ParsedHeader{};
  OpenedMessage message = OpenMessage(ref);
  if (why) *why = message.refusal;
  if (!message) return false;
  HeaderParse parse;
  LineScanner scan;
  scan.Start(message.file.fd, message.start, message.end);
  LinePiece piece;
  std::string line;
  bool lineStart = true;
  while (scan.Next(piece) && !piece.IsSeparator()) {
    // The line end left over by a line that filled its piece is no line.
    const bool leftover = IsLeftoverLineEnd({piece.data, piece.len}, lineStart);
    lineStart = piece.EndsLine();
    if (leftover) continue;
    line.assign(piece.data, piece.len);
    // Blanks and control characters only: the line that ends the header,
    // as the reader takes it.
    if (ExpandTabs(line) == 0) break;
    ParseHeaderLine(line, parse);
  }
  FinishSender(parse);
  header = std::move(parse.header);
  return true;
}
