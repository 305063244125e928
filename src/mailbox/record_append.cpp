#include "mailbox/record_append.h"

#include <cstring>

#include "mailbox/line_scanner.h"
#include "mailbox/mail_append.h"

namespace {

constexpr const char* kSeparatorLine = "\x01\x01\x01\n";
constexpr char kBlank = ' ';

// The record's own lines start at column 0 (the header ends in a line feed
// before the blank line).
void AppendGuarded(std::string& out, const std::string& text) {
  size_t column = 0;
  AppendGuardedRecordText(out, text, column);
}

}  // namespace

// A blank in place of every Ctrl-A that would begin a piece of the reader:
// the first byte of a line, and every 254th byte of a longer one. The text
// is taken over whole and only those places are looked at.
void AppendGuardedRecordText(std::string& record, std::string_view text, size_t& column) {
  const size_t base = record.size();
  record.append(text);
  size_t i = 0;
  while (i < text.size()) {
    const void* nl = memchr(text.data() + i, '\n', text.size() - i);
    size_t lineEnd = nl ? size_t(static_cast<const char*>(nl) - text.data()) : text.size();
    // text[i] stands at `column`; the pieces start where the column is a
    // multiple of the piece length.
    size_t at = i + (kMaxLinePiece - column % kMaxLinePiece) % kMaxLinePiece;
    for (; at < lineEnd; at += kMaxLinePiece)
      if (static_cast<unsigned char>(text[at]) == kSeparatorChar) record[base + at] = kBlank;
    if (!nl) {
      column += lineEnd - i;
      break;
    }
    column = 0;
    i = lineEnd + 1;
  }
}

std::string MessageRecordBytes(const MessageText& message) {
  std::string record = kSeparatorLine;
  record.reserve(record.size() + message.header.size() + message.body.size() + 2);
  AppendGuarded(record, message.header);
  if (!message.header.empty() && message.header.back() != '\n') record += '\n';
  record += '\n';
  AppendGuarded(record, message.body);
  return record;
}

bool AppendMessageRecord(const std::string& mailFile, const MessageText& message) {
  return AppendToMailFile(mailFile, MessageRecordBytes(message));
}

bool AppendMessageRecord(const std::string& mailFile, const MessageText& message,
                         const MailAppendOptions& options, MailAppendFailure& failure) {
  return AppendToMailFile(mailFile, MessageRecordBytes(message), options, failure);
}
