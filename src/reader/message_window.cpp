// The message window: opens the message view of the shown message with the
// window's menu and keys, and acts on the message it shows. Its state lives
// in the table below from its opening to its closing.
#include "reader/message_window.h"

#include <algorithm>
#include <vector>

#include "config/session.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "mailbox/mailbox.h"
#include "reader/reader.h"
#include "reader/reader_internal.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "support/help_context.h"

SearchState gSearch;
bool gShowAllHeaders = false;

namespace {

// The main-menu commands the message window turns off while it is open and
// gives back when it closes (Search Reset is given back by the searched view).
constexpr uint16_t kReenabledOnClose[] = {kCmdRead,    kCmdSend,   kCmdReply,     kCmdForward,
                                          kCmdMailbox, kCmdStatus, kCmdToggleMbox};

// The open message windows' states (one at most), each dropped by its own
// close routine.
std::vector<std::shared_ptr<MessageWindowState>> gWindows;

// The close routine: gives the main menu back, ends what hangs on the
// window and moves the list on to the next message (from the shown one after
// Delete or Move). A session that ends closes the window without moving the
// list: the list is about to show another user's mailbox.
void MessageWindowClosing(MessageWindowState& state) {
  if (!KitStopping()) {
    for (uint16_t c : kReenabledOnClose) EnableCommand(c, true);
    EnableCommand(kCmdNextHit, false);
    if (SearchedViewActive()) EnableCommand(kCmdSearchReset, true);
    if (SearchStartedInMessageWindow()) SearchReset();
    if (state.moveOnFromShown) SelectListedMessage(state.message.indexPosition);
  }
  WinHandle w = state.view.window;
  // The part of a digest shown over the window goes first.
  CloseDigestWindowOf(w);
  // The state itself stays with the window's hooks until the window is gone.
  std::erase_if(gWindows, [w](const auto& s) { return s->view.window == w; });
  if (ListedMessageWindow() == w) SetListedMessageWindow(0);
  PopHelpContext();
  WinHandle list = DesktopWindow();
  if (list && !KitStopping() && !ClosingSessionWindows()) PostKey(kKeyDown, 0, list);
}

// Delete and Move of the message window act on the message it shows,
// wherever the list's selection went meanwhile, then close the window so
// that the list moves on from that message.
void MarkShownMessage(MessageWindowState& state, bool move) {
  const MessageRef& shown = state.message;
  if (!IndexHoldsMessage(shown)) {
    ReportMailboxChanged();
    return;
  }
  bool done = move ? MoveMessageAt(shown.indexPosition) : DeleteMessageAt(shown.indexPosition);
  if (!done) return;
  state.moveOnFromShown = true;
  CloseWindow(state.view.window);
}

bool MessageWindowCommand(MessageWindowState& state, uint16_t command) {
  if (command == kCmdMsgDelete) {
    MarkShownMessage(state, false);
    return true;
  }
  if (command == kCmdMoveBar) {
    // Off for a message of the second file.
    if (CommandEnabled(kCmdMoveBar)) MarkShownMessage(state, true);
    return true;
  }
  return false;
}

}  // namespace

void OpenMessageWindow(std::shared_ptr<MessageWindowState> state, const std::string& title) {
  WindowOptions o = MessageViewLook();
  o.title = title;
  o.keyTable = kResReadKeys;
  o.menuBar = kResReadMailMenu;
  o.helpItem = kHelpMessageWindow;
  MessageWindowState* s = state.get();
  s->moveOnFromShown = false;
  gWindows.push_back(state);
  WindowHooks hooks;
  hooks.onClose = [s] { MessageWindowClosing(*s); };
  hooks.onCommand = [s](uint16_t command) { return MessageWindowCommand(*s, command); };
  SetListedMessageWindow(OpenMessageView(s->view, o, hooks, state));
}

void CloseMessageWindow() {
  if (const MessageWindowState* s = ShownMessageWindow())
    if (WindowExists(s->view.window)) CloseWindow(s->view.window);
}

MessageWindowState* MessageWindowStateFor(WinHandle w) {
  for (const auto& s : gWindows)
    if (w && s->view.window == w) return s.get();
  return nullptr;
}

MessageWindowState* OpenMessageWindowState() {
  return gWindows.empty() ? nullptr : gWindows.back().get();
}

void ForgetMessageWindows() {
  gWindows.clear();
}

const MessageWindowState* MessageWindowStateOf(WinHandle w) {
  return MessageWindowStateFor(w);
}
const MessageWindowState* ShownMessageWindow() {
  return OpenMessageWindowState();
}
WinHandle MessageWindow() {
  const MessageWindowState* s = ShownMessageWindow();
  return s ? s->view.window : 0;
}
bool MessageWindowOpen() {
  return ShownMessageWindow() != nullptr;
}
void ToggleShowAllHeaders() {
  gShowAllHeaders = !gShowAllHeaders;
}
bool ShowAllHeaders() {
  return gShowAllHeaders;
}
