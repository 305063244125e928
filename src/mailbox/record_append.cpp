#include "mailbox/record_append.h"

#include "mailbox/line_scanner.h"
#include "mailbox/mail_append.h"

namespace {

constexpr const char* kSeparatorLine = "\x01\x01\x01\n";
constexpr char kBlank = ' ';

// Appends text with a blank in place of every Ctrl-A that would begin a
// piece of the reader: the first byte of a line, and every 254th byte of a
// longer one. The column counts from the line start, which the record's own
// lines keep (the header ends in a line feed before the blank line).
void AppendGuarded(std::string& out, const std::string& text) {
  size_t column = 0;
  for (char c : text) {
    if (column % kMaxLinePiece == 0 && static_cast<unsigned char>(c) == kSeparatorChar) c = kBlank;
    out += c;
    column = c == '\n' ? 0 : column + 1;
  }
}

}  // namespace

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
