// A message of a mailbox (or one part of a digest) copied out as text in
// the styles its commands need: imported into a reply, forwarded, piped,
// uudecoded, saved as a text file or as a mailbox record. The message is
// read again through OpenMessage, so nothing is copied from a mailbox that
// changed since it was read.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "mailbox/message_ref.h"

enum class CopyStyle {
  Plain,       // header and text, "From" lines escaped, every line ended CR LF
  Quoted,      // header and text, every line behind the quote prefix
  Attributed,  // "<sender> said:", then the quoted text without the header
  Forward,     // header and text as read, "From" lines escaped
  Mailbox,     // a mailbox record: the separator line, then the lines as read
  AsRead,      // the lines as read and nothing else (the reply's reference copy)
};

// The longest quote prefix a copy uses.
constexpr size_t kMaxQuotePrefix = 9;

// The user's "Quote" value (at most 9 characters), or the catalogue's
// default prefix when the user has none.
std::string QuotePrefix();

enum class CopyOutcome {
  Copied,
  Unopenable,   // the mailbox could not be opened (no notice: the caller words it)
  Changed,      // the mailbox changed since it was read (its notice has been shown)
  ReadFailed,   // reading stopped early; what was read has been written
  WriteFailed,  // the sink refused a write; the copy stopped there
};

// Receives the copy in consecutive pieces; false stops the copy.
using CopySink = std::function<bool(std::string_view bytes)>;

// Copies the message source names in the given style: from its first header
// line (a part: from the part's first line) up to the next separator line,
// the end of the file or, for a part, its end or the next digest separator
// line, whichever comes first, and (all styles but AsRead) ends the copy
// with two line ends.
//   Quoted and Attributed put QuotePrefix() in front of every line.
//   All styles but Mailbox and AsRead put ">" in front of a line that then begins with
//   "From", so that no line of the copy can be taken for a mailbox's
//   "From " line.
//   Plain ends every line with CR LF (a line that already ends so keeps its
//   ending).
//   Attributed drops the header and writes "<sender> said:" and an empty
//   line in its place, the sender as the header's "From:" line writes it;
//   the header ends at the first line that holds nothing but the prefix and
//   blanks.
//   Mailbox writes the separator line (three Ctrl-A and a line feed) first.
// Lines are whole lines however long they are.
CopyOutcome CopyMessageText(const MessageRef& source, CopyStyle style, const CopySink& sink);
// The same into an open file (flushed at the end; a failed write or flush
// is WriteFailed).
CopyOutcome CopyMessageText(const MessageRef& source, CopyStyle style, FILE* out);
