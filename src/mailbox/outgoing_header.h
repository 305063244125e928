// OutgoingHeader: the header buffers of an outgoing message (title, To,
// From, Subject, Cc, Bcc, Return-Receipt-To, Reply-To, Organization,
// In-Reply-To, the X-Mailer line). The composition in progress keeps its
// block in compose (gOutgoingHeader); what a message that was read holds is a
// ParsedHeader (header_fields.h), which a reply or forward starts from.
#pragma once
#include <string>

// Buffer sizes of the block: texts keep at most size - 1 characters.
constexpr size_t kHeaderBufferSize = 512;
constexpr size_t kHeaderTitleSize = 128;

struct OutgoingHeader {
  std::string title;
  std::string to, from, subject, cc, bcc, returnReceiptTo, replyTo;
  std::string fromLine;  // kept with the block's other buffers (checkpoints carry it)
  std::string organization, inReplyTo, mailerLine;
};
