// Reply, Reply-All and Reply-From: a composition in reply mode on the
// message the command was started from.
#include "compose/compose.h"
#include "mailbox/mailbox.h"

namespace {

OutgoingKind KindOf(ReplyKind kind) {
  switch (kind) {
    case ReplyKind::ReplyAll:
      return OutgoingKind::ReplyAll;
    case ReplyKind::ReplyFrom:
      return OutgoingKind::ReplyFrom;
    case ReplyKind::Reply:
      break;
  }
  return OutgoingKind::Reply;
}

}  // namespace

bool StartReply(ReplyKind kind, const MessageRef& answered, const ParsedHeader& header) {
  gComposeState = ComposeState{};
  gComposeState.mode = ComposeMode::Reply;
  gComposeState.answered = answered;
  PrepareOutgoingHeader(KindOf(kind), header);
  const bool sent = ComposeMessage();
  // Only a reply that went out counts as answered; a composition left any
  // other way changes no mark, nor does one that sent an unfinished
  // composition's message brought back in its place.
  if (sent && gComposeState.answersAnswered) SetMessageStatus(answered, kStatusReplied, true);
  return sent;
}
