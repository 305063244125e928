// The "Digest List" dialog, ShowDigestPart and the digest window's close
// routine, which brings the list back with the next part chosen. The
// window's state lives in the table below from its opening to its closing.
#include "reader/digest_window.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "config/session.h"
#include "kit/dialog.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "mailbox/listed_view.h"
#include "platform/speaker.h"
#include "reader/digest_part.h"
#include "reader/reader_internal.h"
#include "resources/catalogue.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "support/help_context.h"
#include "support/modal_bracket.h"
#include "support/notice.h"

namespace {

// The pause before the list is asked for again, so that the closed window
// is gone from the screen first.
constexpr unsigned kReopenListTicks = 2;

// The open digest windows' states (one at most), each dropped by its own
// close routine.
std::vector<std::shared_ptr<DigestWindowState>> gDigests;

// The close routine: the help screen goes, Digest comes back on, and unless
// the message window is closing too (or the session or the program ends)
// Alt-G, the message window's Digest hot key, is posted to it, so that the
// list opens again with the next part chosen.
void DigestWindowClosing(DigestWindowState& state) {
  WinHandle w = state.view.window;
  // The state itself stays with the window's hooks until the window is gone.
  std::erase_if(gDigests, [w](const auto& s) { return s->view.window == w; });
  PopHelpContext();
  if (KitStopping() || ClosingSessionWindows() || state.closingWithMessage) return;
  const MessageWindowState* message = MessageWindowStateFor(state.messageWindow);
  if (!message) return;
  EnableCommand(kCmdDigest, !message->view.layout.findings.digests.empty());
  WaitTicks(kReopenListTicks);
  PostKey(kKeyAltG, 0, state.messageWindow);
}

// "Digest Mailbox: <user>, Msg: <row>/<listed> (<part>/<parts> Digest Msgs)"
std::string DigestTitle(const MessageWindowState& message, size_t index) {
  uint32_t row = 0;
  if (!ListedRow(message.message.indexPosition, row)) row = gState.currentMessage;
  char title[600];
  snprintf(title, sizeof title, "Digest Mailbox: %s, Msg: %.2d/%.2d (%.2d/%.2d Digest Msgs)",
           gState.userName.c_str(), int(row + 1), int(gState.messageCount), int(index + 1),
           int(message.view.layout.findings.digests.size()));
  return title;
}

void OpenDigestWindow(std::shared_ptr<DigestWindowState> state, const std::string& title) {
  WindowOptions o = MessageViewLook();
  o.title = title;
  o.keyTable = kResDigestKeys;
  o.menuBar = kResDigestMailMenu;
  o.helpItem = kHelpDigestWindow;
  DigestWindowState* s = state.get();
  // The page: the part's lines and three rows more, at least the screen's
  // height less five rows, by the longest line, at least 78 columns.
  s->view.sizing.extraRows = 3;
  s->view.sizing.extraCols = 0;
  s->view.sizing.fitWindow = false;
  s->view.sizing.screenRowsLess = 5;
  gDigests.push_back(state);
  WindowHooks hooks;
  hooks.onClose = [s] { DigestWindowClosing(*s); };
  OpenMessageView(s->view, o, hooks, state);
}

// ShowDigestPart: the part the message window offers in the digest window,
// and the part after it offered next.
void ShowDigestPart(MessageWindowState& message) {
  const std::vector<DigestEntry>& parts = message.view.layout.findings.digests;
  const size_t index = message.digestOffer;
  if (index >= parts.size()) {
    ErrorNotice(MessageCatalogue(kMsgDigestPartMissing));
    CloseWindow(message.view.window);
    return;
  }
  auto state = std::make_shared<DigestWindowState>();
  state->messageWindow = message.view.window;
  state->message = message.message;
  state->header = message.header;
  state->partIndex = index;
  state->part = message.message;
  state->part.part = MessagePart{parts[index].offset, UINT64_MAX};

  OpenedMessage opened = OpenMessage(state->part);
  if (opened.refusal == OpenRefusal::Unopenable)
    ErrorNotice(MessageCatalogue(kMsgMailboxUnopenable));
  if (!opened) return;
  MessagePart copied;
  if (!LayOutDigestPart(opened.file.fd, opened.start, opened.end,
                        MessageCatalogue(kMsgDigestSeparator), gState.user.tabs, state->view.layout,
                        copied))
    ErrorNotice(Centred("Cannot read the whole message:\n" + gState.mailboxPath + "\n" +
                        std::strerror(errno)));
  opened = OpenedMessage();
  // Save, Reply-Author and Forward copy the lines shown from the part's
  // header on.
  state->part.part = copied;

  std::string title = DigestTitle(message, index);
  if (index + 1 < parts.size()) message.digestOffer = index + 1;
  // Off while the part is shown: a second list over the open part would
  // open a second window.
  EnableCommand(kCmdDigest, false);
  OpenDigestWindow(state, title);
  PushHelpContext(kHelpDigestWindow);
  RefreshScreen();
}

// Runs the "Digest List" over the message window's parts; true when it
// ended with Okay, the chosen part then offered.
bool RunDigestList(WinHandle messageWindow) {
  ModalBracket bracket;
  HelpContextScope help(kHelpDigestList);
  const DialogRes* dialog = FindDialog(kResDigestDlg);
  if (!dialog) return false;
  auto accept = [messageWindow](int& phase) {
    MessageWindowState* message = MessageWindowStateFor(messageWindow);
    if (!message) return;
    if (phase == kPhaseFill) {
      const std::vector<DigestEntry>& parts = message->view.layout.findings.digests;
      std::vector<std::string> subjects;
      subjects.reserve(parts.size());
      for (const DigestEntry& e : parts) subjects.push_back(e.subject);
      SetDialogList(kItemDigestList, subjects);
      SetDialogListSelection(kItemDigestList, int(message->digestOffer));
      return;
    }
    if (phase != kPhaseAccept) return;
    int chosen = DialogListSelection(kItemDigestList);
    if (chosen >= 0) message->digestOffer = size_t(chosen);
    phase = kPhaseClose;
  };
  return RunDialogFrom(*dialog, {{kItemAccept, accept}}) == kItemAccept;
}

}  // namespace

const DigestWindowState* ShownDigestPart() {
  return gDigests.empty() ? nullptr : gDigests.back().get();
}

void DigestCommand() {
  MessageWindowState* message = OpenMessageWindowState();
  if (!message || ShownDigestPart() || message->view.layout.findings.digests.empty()) return;
  const WinHandle window = message->view.window;
  if (!RunDigestList(window)) return;
  // The window may have gone while the list was up (the session ended).
  if (MessageWindowState* still = MessageWindowStateFor(window)) ShowDigestPart(*still);
}

void CloseDigestWindowOf(WinHandle messageWindow) {
  for (const auto& s : std::vector(gDigests)) {
    if (s->messageWindow != messageWindow || !WindowExists(s->view.window)) continue;
    s->closingWithMessage = true;
    CloseWindow(s->view.window);
  }
}

void ForgetDigestWindows() {
  gDigests.clear();
}
