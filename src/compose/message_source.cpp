// Copying a message of a mailbox, read by its reference, into a file.
#include "compose/message_source.h"

#include "support/text_files.h"

bool CopyMessageToFile(const MessageRef& message, FILE* out, OpenRefusal* why) {
  MessageStream in = OpenMessageStream(message);
  if (why) *why = in.refusal;
  if (!in) return false;
  std::string line;
  for (uint64_t at = in.start; at < in.end && ReadPiece(in.file.get(), line); at += line.size()) {
    if (static_cast<unsigned char>(line[0]) == 0x01) break;
    fputs(line.c_str(), out);
  }
  return true;
}
