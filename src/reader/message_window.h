// The message window: one message of the open mailbox, shown through a
// message view (reader/message_view.h), and the commands that act on the
// message it shows (Delete, Move, the search's hits). At most one is open;
// its state is its own, made when it opens and dropped when it closes.
#pragma once
#include <memory>
#include <string>

#include "kit/window.h"
#include "mailbox/header_fields.h"
#include "mailbox/message_ref.h"
#include "reader/message_view.h"

struct MessageWindowState {
  MessageView view;              // the rows shown, the scroll position, the coloured hit
  MessageRef message;            // the shown message, in the mailbox it was read from
  ParsedHeader header;           // its header, as the window read it
  bool showAllAtShow = false;    // ShowAllHeaders when it was shown (the search's rules)
  bool moveOnFromShown = false;  // Delete or Move: the list moves on from it
  // The digest part the "Digest List" offers next (an index into the
  // layout's digest entries): 0 when the message is shown, then the part
  // after the one last shown.
  size_t digestOffer = 0;
};

// The state of window w when it is the message window; nullptr otherwise.
const MessageWindowState* MessageWindowStateOf(WinHandle w);
// The open message window's state; nullptr when none is open.
const MessageWindowState* ShownMessageWindow();
// The open message window (0 when none).
WinHandle MessageWindow();
bool MessageWindowOpen();
