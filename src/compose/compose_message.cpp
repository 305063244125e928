// A whole composition: the header dialog, the header file and window, the
// editor, the hand-over to the send path and the clean-up of the work files.
#include "compose/checkpoint.h"
#include "compose/compose.h"
#include "compose/compose_internal.h"
#include "compose/editor.h"
#include "compose/editor_internal.h"
#include "compose/message_source.h"
#include "compose/work_files.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "mailbox/outgoing_header.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "resources/catalogue.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "support/help_context.h"
#include "support/notice.h"

ComposeState gComposeState;
ComposeHooks gComposeHooks;

namespace {

ComposeEditor gEditor;

WinHandle OpenHeaderWindow() {
  WindowOptions o;
  o.top = 3;
  o.left = 0;
  o.bottom = 12;
  o.right = ScreenCols() - 1;
  o.frameAttr = EditorColour(kEdColourFrame);
  o.textAttr = EditorColour(kEdColourText);
  return OpenWindow(o);
}

// Reply mode: the answered message for the reference window.
void CopyAnsweredMessage() {
  FilePtr out(CreateWorkFile(WorkFilePath(kReplyWorkFile)));
  if (!out) {
    ErrorNotice("Cannot open Temp File");
    return;
  }
  if (!CopyMessageToFile(gComposeState.answered, out.get()))
    ErrorNotice(MessageCatalogue(kMsgMailboxUnopenable));
}

}  // namespace

void SetComposeEditor(ComposeEditor editor) {
  gEditor = std::move(editor);
}

bool ComposeMessage() {
  gComposeState.split = ComposeState::Split::None;
  const bool reply = gComposeState.mode == ComposeMode::Reply;
  StartEditorComposition(reply);
  // A message the last session did not finish: Yes puts its header into the
  // dialog and its text into the editor.
  if (OfferCheckpoint() == CheckpointChoice::Cancelled) return false;
  uint16_t closedBy;
  {
    HelpContextScope help(kHelpMailboxList);
    closedBy = RunHeaderDialog();
  }
  if (closedBy != kItemSendOkay) {
    DropRestoredText();
    return false;
  }

  const std::string header = WorkFilePath(kHeaderWorkFile);
  const std::string body = WorkFilePath(kBodyWorkFile);
  WinHandle headerWindow = OpenHeaderWindow();
  SetEditorHeaderWindow(headerWindow);
  WriteHeaderFile(true, headerWindow);
  DosRemove(body);
  if (reply) CopyAnsweredMessage();

  const int rows = ScreenRows(), cols = ScreenCols();
  bool sent = gEditor ? gEditor(body, rows / 2 + 1, 0, rows - 1, cols - 1)
                      : RunEditor(body, rows / 2 + 1, 0, rows - 1, cols - 1);
  if (sent) SendMessage(gOutgoingHeader.to, header, body);

  DosRemove(header);
  DosRemove(body);
  DosRemove(WorkFilePath(kImportWorkFile));
  ForgetHeaderWindow();
  if (WindowExists(headerWindow)) CloseWindow(headerWindow);
  if (gComposeHooks.newMailCheck) gComposeHooks.newMailCheck();
  return sent;
}

void SendNewMessage() {
  gComposeState = ComposeState{};
  gComposeState.mode = ComposeMode::NewMessage;
  PrepareNewMessageHeader();
  ComposeMessage();
}

void RegisterComposeDialogs() {
  RegisterHeaderDialog();
  RegisterAliasPicker();
  gEditorHooks.editHeader = [] { RunHeaderEdit(); };
}
