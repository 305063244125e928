// One message appended to a mail file as a mailbox record: the separator
// line of three Ctrl-A, the header lines, a blank line and the body, every
// line ended by a line feed. Local delivery, the out file, the dead letter
// (and a save in mailbox format) write their records through this one
// place, so the record format and its guard stand in one place.
#pragma once
#include <string>
#include <string_view>

#include "mailbox/mail_append.h"

// The text of one message as a record holds it; named fields, so that the
// header and the body cannot change places unnoticed.
struct MessageText {
  std::string header;  // the header lines (a last line without its line end gets one)
  std::string body;    // everything after the blank line, as it stands
};

// The bytes of the record. No line of the header or body, and no 254-byte
// piece of a longer line (the pieces the mailbox reader reads), begins with
// Ctrl-A: such a byte is written as a blank, so text that a sender chose can
// never stand as a separator line and forge a message of its own in the
// recipient's list.
std::string MessageRecordBytes(const MessageText& message);

// The same guard for text that goes into a record as it stands (a message
// saved in mailbox format, copied after its separator line): appends text
// to record with a blank in place of every Ctrl-A that would begin a line
// or a 254-byte piece of one. column is where text starts in its line; it
// is carried on, so that text may come in consecutive pieces.
void AppendGuardedRecordText(std::string& record, std::string_view text, size_t& column);

// Appends MessageRecordBytes to the mail file through AppendToMailFile (its
// locks; cut back to its old length on any failure). False with errno set;
// reports nothing, the caller words the notice.
bool AppendMessageRecord(const std::string& mailFile, const MessageText& message);
// The same with the append's options (the lock wait and its note), telling
// which step failed.
bool AppendMessageRecord(const std::string& mailFile, const MessageText& message,
                         const MailAppendOptions& options, MailAppendFailure& failure);
