// Read (command 201): the message at the list selection in the message
// window. The message is read once from the file at its offset; the walk
// measures it, finds digest parts, uuencoded content and a PGP block, hands
// the header to the header parser and builds the rows to show.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "config/session.h"
#include "config/settings.h"
#include "config/tool_settings.h"
#include "kit/event.h"
#include "mailbox/mailbox.h"
#include "mailbox/message_ref.h"
#include "reader/content_detect.h"
#include "reader/reader.h"
#include "reader/reader_internal.h"
#include "resources/catalogue.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "support/help_context.h"
#include "support/notice.h"

namespace {

// The main-menu commands that are off while a message is shown.
// Mailbox and Toggle Mbox would put another mailbox under the open window.
constexpr uint16_t kOffWhileShown[] = {kCmdRead,    kCmdSend,   kCmdReply,       kCmdForward,
                                       kCmdMailbox, kCmdStatus, kCmdSearchReset, kCmdToggleMbox};

ViewerSettings CurrentViewerSettings() {
  ViewerSettings s;
  const UserSettings& u = gState.user;
  s.filter.hideLines = u.hideLines;
  s.filter.highlights = u.highlights;
  PrepareHighlights(s.filter.highlights);
  s.filter.hideAll = u.hideAll;
  s.filter.showAll = gShowAllHeaders;
  s.forceMarg = u.forceMarg;
  s.rightMarg = u.rightMarg;
  s.tabs = u.tabs;
  s.decryptBegin =
      GetSetting(gState.userSection, "DeCrypt_beg", kDefaultDecryptBeg, kDecodeSettingBuffer);
  s.digestSeparator = MessageCatalogue(kMsgDigestSeparator);
  return s;
}

}  // namespace

SearchLineRules CurrentLineRules(bool showAll) {
  SearchLineRules r;
  r.filter.hideLines = gState.user.hideLines;
  r.filter.highlights = gState.user.highlights;
  PrepareHighlights(r.filter.highlights);
  r.filter.hideAll = gState.user.hideAll;
  r.filter.showAll = showAll;
  r.tabs = gState.user.tabs;
  return r;
}

void ShowMessage() {
  if (MessageWindowOpen()) return;
  EnableCommand(kCmdMsgUudecode, false);
  EnableCommand(kCmdDigestUudecode, false);

  auto state = std::make_shared<MessageWindowState>();
  MessageRef& message = state->message;
  if (!CurrentMessageRef(message)) return;
  OpenedMessage opened = OpenMessage(message);
  if (opened.refusal == OpenRefusal::Unopenable)
    ErrorNotice(MessageCatalogue(kMsgMailboxUnopenable));
  if (!opened) return;
  const uint32_t index = message.indexPosition;
  if (!IndexFetchAt(index, gCurrentRecord)) return;

  for (uint16_t c : kOffWhileShown) EnableCommand(c, false);

  ViewerSettings settings = CurrentViewerSettings();
  state->showAllAtShow = settings.filter.showAll;
  MessageLayout& layout = state->view.layout;
  // A read error is said at once; the window shows the part that was read.
  if (!LayOutMessageFile(opened.file.fd, opened.start, settings, layout, &state->header,
                         opened.end))
    ErrorNotice(Centred("Cannot read the whole message:\n" + gState.mailboxPath + "\n" +
                        std::strerror(errno)));
  opened = OpenedMessage();

  bool secondFile = gState.secondFileSwitch;
  EnableCommand(kCmdMove, !secondFile);
  EnableCommand(kCmdMoveBar, !secondFile);
  EnableCommand(kCmdDigest, !layout.findings.digests.empty());
  EnableCommand(kCmdNextHit, SearchedViewActive());
  EnableCommand(kCmdMsgSearch, !SearchedViewActive());

  char title[600];
  snprintf(title, sizeof title, "Mailbox: %s, Msg: %.2d/%.2d", gState.mailboxPath.c_str(),
           int(gCurrentRecord.number), int(gState.messageCount));
  OpenMessageWindow(state, title);

  if (SearchedViewActive()) {
    gSearch.visited = 0;
    ShowNextHit();
  }

  gCurrentRecord.status |= kStatusRead;
  message.record.status = gCurrentRecord.status;
  IndexStoreAt(index, gCurrentRecord);
  if (gMailboxListHooks.redrawMarks) gMailboxListHooks.redrawMarks(index);

  PushHelpContext(kHelpMessageWindow);
  const MessageFindings& found = layout.findings;
  EnableCommand(kCmdMsgUudecode, found.encoded);
  EnableCommand(kCmdDigestUudecode, found.encoded);
  EnableCommand(kCmdDecrypt, found.pgp);
  RefreshScreen();

  RunEventLoop(state->view.window);
}
