/*
 * Joins the scanner's pieces into whole lines and numbers the messages they belong to. Start
 * clears the state, then each successful Next returns one line. A separator piece that cuts an
 * unfinished line short stays in piece_ for the following call, so it is not lost.
 */
#include "reader/mailbox_lines.h"

#include <strings.h>

void MailboxLines::Start(int fd, uint64_t start, uint64_t limit) {
  scan_.Start(fd, start, limit);
  have_ = false;
  message_ = 0;
  messageOffset_ = 0;
}

bool MailboxLines::Next(MailboxLine& line, std::string* whole) {
  if (!have_ && !scan_.Next(piece_)) return false;
  have_ = false;
  // The piece's bytes live in the scanner's buffer, which the next read may
  // move: the head is kept apart.
  head_.assign(piece_.data, piece_.len);
  line.head = head_;
  line.offset = piece_.offset;
  line.separator = piece_.IsSeparator();
  if (whole) whole->assign(piece_.data, piece_.len);
  uint64_t next = piece_.offset + piece_.len;
  bool ended = piece_.EndsLine();
  while (!ended && scan_.Next(piece_)) {
    if (piece_.IsSeparator()) {  // a separator starts a line of its own
      have_ = true;
      break;
    }
    if (whole) whole->append(piece_.data, piece_.len);
    next = piece_.offset + piece_.len;
    ended = piece_.EndsLine();
  }
  line.next = next;
  // next already lies past every piece of the separator line, so a long separator still gives the
  // message's true first line.
  if (line.separator) {
    ++message_;
    messageOffset_ = next;
  }
  line.message = message_;
  line.messageOffset = messageOffset_;
  return true;
}

std::string_view WithoutLineEnd(std::string_view line) {
  // LF goes before CR, since a CR LF shows its CR last only then.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}
