// Reading a message of a mailbox by its record: the header parsed into
// OutgoingHeader, or the message copied to a file.
#include "compose/message_source.h"

#include "compose/compose_internal.h"
#include "mailbox/header_fields.h"
#include "mailbox/outgoing_header.h"
#include "platform/dos_file.h"

namespace {
// The buffer has one byte more for the closing NUL, so fgets hands over at most 254 characters at
// a time.
constexpr size_t kMailboxPiece = 254;
}

bool ParseMessageHeader(const MessageRef& message) {
  FilePtr in = DosOpenPtr(message.mailboxPath, "rb");
  if (!in) return false;
  if (fseeko(in.get(), static_cast<off_t>(message.record.offset), SEEK_SET) != 0) return false;
  // Cleared only once the mailbox is open and positioned, so a failure above leaves the previous
  // header as it was.
  ClearOutgoingHeader();
  ResetSender(gOutgoingHeader);
  char buf[kMailboxPiece + 1];
  while (fgets(buf, sizeof buf, in.get())) {
    std::string line = buf;
    // A message without a blank line ends here, before the next message's header could be parsed
    // into this one.
    if (static_cast<unsigned char>(line[0]) == 0x01) break;
    // The file is read in binary, so a CR stays in the line and both forms of the blank line
    // count.
    if (line == "\n" || line == "\r\n") break;
    ExpandTabs(line);
    ParseHeaderLine(line, gOutgoingHeader);
  }
  FinishSender(gOutgoingHeader);
  return true;
}

bool CopyMessageToFile(const MessageRef& message, FILE* out) {
  FilePtr in = DosOpenPtr(message.mailboxPath, "rb");
  if (!in) return false;
  if (fseeko(in.get(), static_cast<off_t>(message.record.offset), SEEK_SET) != 0) return false;
  std::string line;
  while (ReadPiece(in.get(), line)) {
    // Tested before the write, so the separator never reaches the copy.
    if (static_cast<unsigned char>(line[0]) == 0x01) break;
    fputs(line.c_str(), out);
  }
  return true;
}
