// One part of a digest, read from the mailbox by its reference: the rows the
// digest window shows, where the part ends, and its author (DigestAuthor).
// A part runs from the line after its separator up to the next line that
// begins with the digest separator or to the next message's separator line,
// whichever comes first, never on into the messages after the digest.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mailbox/header_fields.h"
#include "mailbox/message_ref.h"
#include "reader/message_layout.h"

// The digest window reads the part's lines in pieces of at most this many
// characters; each piece is one row.
constexpr size_t kDigestLinePiece = 127;

// Lays out the part that starts at file position `start` of fd as the
// digest window shows it: each line (piece) one row, its line end (LF or
// CR LF) and trailing blanks taken off (the line end of a line that fills
// its last piece makes no row), tabs expanded to `tabs`; no header
// line is hidden or highlighted. Stops before the first line that begins
// with `separator` (compared over its whole length, case counts), before a
// line that begins with Ctrl-A, at `end` or at the end of the file.
// `copied` gets the stretch a copy of the part takes (a save, a reply, a
// forward): from its first line that is not blank (the blank lines between
// a separator and the header would leave a saved record without a header)
// to where the layout stopped. False (errno set) when a read failed: the
// layout then holds what was read.
bool LayOutDigestPart(int fd, uint64_t start, uint64_t end, std::string_view separator, int tabs,
                      MessageLayout& out, MessagePart& copied);

// DigestAuthor: the header of the part `part` names (its own header: the
// lines from its first non-blank line up to the next blank line), parsed as
// a message's header is. True when that header holds a line that begins
// with "From:" and one that begins with "Subject:" (case counts); a line of
// the part's text such as "Quoted From: someone" is never taken. The
// author's Reply-To is left out: a reply to the author goes to the address
// of the From: line. A mailbox that cannot be opened is reported ("Can't
// open: %s as mailbox"); one that changed has had its notice.
bool DigestAuthor(const MessageRef& part, ParsedHeader& author);
