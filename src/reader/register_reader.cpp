// The commands of the message window and the search, bound by number.
#include "kit/event.h"
#include "mailbox/listed_view.h"
#include "reader/decoding.h"
#include "reader/message_output.h"
#include "reader/reader.h"
#include "reader/reader_internal.h"
#include "resources/commands.h"

void FindCommand();
void SearchCommand();
void RegisterSearchDialog();

namespace {

// File > Close of the message, digest and pending-job windows: closes the
// window it was chosen in; each window's close routine does the rest.
void CloseActiveWindow() {
  WinHandle w = ActiveWindow();
  if (w && w != DesktopWindow()) CloseWindow(w);
}

// File > Save and File > PipeItem of the main menu act on the list's
// selection, those of the message window on the message it shows.
void OnListSelection(void (*command)(const MessageRef&)) {
  MessageRef message;
  if (CurrentMessageRef(message)) command(message);
}

void OnShownMessage(void (*command)(const MessageRef&)) {
  const MessageWindowState* shown = ShownMessageWindow();
  if (!shown) return;
  MessageRef message = shown->message;
  command(message);
}

// The digest window's File > Save saves the part it shows; its PipeItem
// pipes the whole digest.
void OnShownPart() {
  const DigestWindowState* shown = ShownDigestPart();
  if (!shown) return;
  MessageRef part = shown->part;
  SaveMessage(part);
}

void OnShownDigest(void (*command)(const MessageRef&)) {
  const DigestWindowState* shown = ShownDigestPart();
  if (!shown) return;
  MessageRef message = shown->message;
  command(message);
}

// Uudecode of the digest window: the whole digest, with the line its
// message window found.
void UudecodeShownDigest() {
  const DigestWindowState* shown = ShownDigestPart();
  if (!shown) return;
  const MessageWindowState* under = MessageWindowStateOf(shown->messageWindow);
  if (!under) return;
  MessageRef message = shown->message;
  std::string startLine = under->view.layout.findings.encodedStartLine;
  Uudecode(message, startLine);
}

}  // namespace

void RegisterReaderCommands() {
  // A fresh start of the program: no message shown, no search remembered.
  ForgetMessageWindows();
  ForgetDigestWindows();
  gSearch = SearchState{};
  gShowAllHeaders = false;
  ForgetLastSaveName();
  RegisterCommand(kCmdRead, ShowMessage);
  RegisterCommand(kCmdFind, FindCommand);
  RegisterCommand(kCmdSearchReset, SearchReset);
  RegisterCommand(kCmdMsgSearch, SearchCommand);
  RegisterCommand(kCmdNextHit, ShowNextHit);
  RegisterCommand(kCmdDigest, DigestCommand);
  RegisterCommand(kCmdMessageClose, CloseMessageWindow);
  RegisterCommand(kCmdCloseWindow, CloseActiveWindow);
  RegisterCommand(kCmdFileSave, [] { OnListSelection(SaveMessage); });
  RegisterCommand(kCmdFilePipe, [] { OnListSelection(PipeMessage); });
  RegisterCommand(kCmdMsgSave, [] { OnShownMessage(SaveMessage); });
  RegisterCommand(kCmdMsgPipe, [] { OnShownMessage(PipeMessage); });
  // Uudecode with the line the window remembered; Decrypt.
  RegisterCommand(kCmdMsgUudecode, [] {
    const MessageWindowState* shown = ShownMessageWindow();
    if (!shown) return;
    MessageRef message = shown->message;
    std::string startLine = shown->view.layout.findings.encodedStartLine;
    Uudecode(message, startLine);
  });
  RegisterCommand(kCmdDecrypt, [] { OnShownMessage(Decrypt); });
  RegisterCommand(kCmdDigestSave, OnShownPart);
  RegisterCommand(kCmdDigestPipe, [] { OnShownDigest(PipeMessage); });
  RegisterCommand(kCmdDigestUudecode, UudecodeShownDigest);
  RegisterSearchDialog();
}
