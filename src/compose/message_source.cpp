// Reading a message of a mailbox by its record: the header parsed into
// OutgoingHeader, or the message copied to a file.
#include "compose/message_source.h"

#include "mailbox/header_fields.h"
#include "mailbox/outgoing_header.h"
#include "support/text_files.h"

namespace {
constexpr size_t kMailboxPiece = 254;
}

bool ParseMessageHeader(const MessageRef& message, OpenRefusal* why) {
  FilePtr in = OpenMessageStream(message, why);
  if (!in) return false;
  ClearOutgoingHeader();
  ResetSender(gOutgoingHeader);
  char buf[kMailboxPiece + 1];
  while (fgets(buf, sizeof buf, in.get())) {
    std::string line = buf;
    if (static_cast<unsigned char>(line[0]) == 0x01) break;
    if (line == "\n" || line == "\r\n") break;
    ExpandTabs(line);
    ParseHeaderLine(line, gOutgoingHeader);
  }
  FinishSender(gOutgoingHeader);
  return true;
}

bool CopyMessageToFile(const MessageRef& message, FILE* out, OpenRefusal* why) {
  FilePtr in = OpenMessageStream(message, why);
  if (!in) return false;
  std::string line;
  while (ReadPiece(in.get(), line)) {
    if (static_cast<unsigned char>(line[0]) == 0x01) break;
    fputs(line.c_str(), out);
  }
  return true;
}
