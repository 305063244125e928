// Wiring of replies and forwards: Mail > Reply and Forward (Alt-E, Alt-F)
// act on the list's current message, the message window's Reply, RepFrom,
// RepAll and Forward on the message it shows, the digest window's
// Reply-Author and Forward on the part it shows and its Reply-Digest on the
// whole digest; each hands over that message's reference and its parsed
// header.
#include "compose/compose.h"
#include "kit/event.h"
#include "mailbox/mailbox.h"
#include "reader/digest_part.h"
#include "reader/reader.h"
#include "resources/catalogue.h"
#include "resources/commands.h"
#include "shell/shell_internal.h"
#include "support/notice.h"

namespace {

// The list's current message and its header; false (after a notice where
// one is due) when there is none or it cannot be read.
bool ListMessage(MessageRef& ref, ParsedHeader& header, const std::string& unopenable) {
  if (!CurrentMessageRef(ref)) return false;
  OpenRefusal why = OpenRefusal::None;
  if (ParseMessageHeader(ref, header, &why)) return true;
  if (why == OpenRefusal::Unopenable) ErrorNotice(unopenable);
  return false;
}

void ReplyFromList() {
  MessageRef ref;
  ParsedHeader header;
  if (ListMessage(ref, header, MessageCatalogue(kMsgMailboxUnopenable)))
    StartReply(ReplyKind::Reply, ref, header);
}

void ForwardFromList() {
  MessageRef ref;
  ParsedHeader header;
  if (ListMessage(ref, header, "Can't open mailbox!")) ForwardMessage(ref, header);
}

// The message window the command was chosen in.
const MessageWindowState* CommandWindow() {
  if (const MessageWindowState* s = MessageWindowStateOf(ActiveWindow())) return s;
  return ShownMessageWindow();
}

void ReplyFromWindow(ReplyKind kind) {
  const MessageWindowState* shown = CommandWindow();
  if (!shown) return;
  // Copies: the window may close (a change of user) while the reply runs.
  const MessageRef ref = shown->message;
  const ParsedHeader header = shown->header;
  StartReply(kind, ref, header);
}

void ForwardFromWindow() {
  const MessageWindowState* shown = CommandWindow();
  if (!shown) return;
  const MessageRef ref = shown->message;
  const ParsedHeader header = shown->header;
  ForwardMessage(ref, header);
}

// The digest window's commands, when its part has an author (a From: and a
// Subject: line in its own header); nothing otherwise. Reply-Digest answers
// the digest as the message window read it; Reply-Author and Forward take
// the part, with the author's address and the part's subject, and copy
// the part alone.
enum class DigestReply { Digest, Author, Forward };

void FromDigestWindow(DigestReply what) {
  const DigestWindowState* shown = ShownDigestPart();
  if (!shown) return;
  // Copies: the window may close (a change of user) while the reply runs.
  const MessageRef digest = shown->message, part = shown->part;
  const ParsedHeader digestHeader = shown->header;
  ParsedHeader author;
  if (!DigestAuthor(part, author)) return;
  switch (what) {
    case DigestReply::Digest:
      StartReply(ReplyKind::Reply, digest, digestHeader);
      break;
    case DigestReply::Author:
      StartReply(ReplyKind::Reply, part, author);
      break;
    case DigestReply::Forward:
      ForwardMessage(part, author);
      break;
  }
}

}  // namespace

void RegisterReplyCommands() {
  RegisterCommand(kCmdReply, ReplyFromList);
  RegisterCommand(kCmdForward, ForwardFromList);
  RegisterCommand(kCmdMsgReply, [] { ReplyFromWindow(ReplyKind::Reply); });
  RegisterCommand(kCmdMsgReplyFrom, [] { ReplyFromWindow(ReplyKind::ReplyFrom); });
  RegisterCommand(kCmdMsgReplyAll, [] { ReplyFromWindow(ReplyKind::ReplyAll); });
  RegisterCommand(kCmdMsgForward, ForwardFromWindow);
  RegisterCommand(kCmdReplyDigest, [] { FromDigestWindow(DigestReply::Digest); });
  RegisterCommand(kCmdReplyAuthor, [] { FromDigestWindow(DigestReply::Author); });
  RegisterCommand(kCmdDigestForward, [] { FromDigestWindow(DigestReply::Forward); });
}
