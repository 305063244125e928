// OutgoingHeader: the one program-wide block of header buffers. The header
// parser fills it from the message being read (which is what a reply starts
// from); the compose side fills it for an outgoing message.
#pragma once
#include <string>

// Buffer sizes of the block: texts keep at most size - 1 characters.
constexpr size_t kHeaderBufferSize = 512;
constexpr size_t kHeaderTitleSize = 128;

struct OutgoingHeader {
  std::string title;
  std::string to, from, subject, cc, bcc, returnReceiptTo, replyTo;
  std::string fromLine;  // address of the UNIX "From " line of a message being read
  std::string organization, inReplyTo, mailerLine;
};

extern OutgoingHeader gOutgoingHeader;

// Empties every buffer of the block, the title too.
void ClearOutgoingHeader();
