// The digest window: one part of a digest, chosen in the "Digest List" of
// the message window (Digest, command 525), shown over the whole screen
// through a message view of its own, with the menu "DigestMailMenu". Its
// commands act on the part it shows (Save, Reply-Author, Forward), on the
// whole digest (Reply-Digest, PipeItem, Uudecode) or on the window (Print,
// Close). At most one is open, above the message window it was chosen in;
// its state is its own, made when it opens and dropped when it closes.
//
// Reading a digest is a cycle: Digest, choose a part, read it, close the
// window, and the list comes back with the next part chosen, until the
// user cancels the list.
#pragma once
#include <cstddef>

#include "kit/window.h"
#include "mailbox/header_fields.h"
#include "mailbox/message_ref.h"
#include "reader/message_view.h"

struct DigestWindowState {
  MessageView view;             // the part's rows as laid out
  WinHandle messageWindow = 0;  // the message window the part was chosen in
  MessageRef message;           // the digest, in the mailbox it was read from
  ParsedHeader header;          // the digest's header, as that window read it
  MessageRef part;              // the part: the digest with the range of the
                                // part from its header on
  size_t partIndex = 0;         // 0-based among the digest's parts
  bool closingWithMessage = false;
};

// The open digest window's state; nullptr when none is open.
const DigestWindowState* ShownDigestPart();

// Digest (command 525 of the message window): nothing when the shown
// message holds no digest parts or a digest window is open. Otherwise the
// "Digest List" dialog under ModalBracket with help screen 230, every part
// listed by its subject, the part offered next chosen; Okay shows the
// chosen part (ShowDigestPart).
void DigestCommand();
