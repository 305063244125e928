// A whole composition: the header dialog, the header file and window, the
// editor, the hand-over to the send path and the clean-up of the work files.
#include <algorithm>

#include "compose/checkpoint.h"
#include "compose/compose.h"
#include "compose/compose_internal.h"
#include "compose/editor.h"
#include "compose/editor_internal.h"
#include "compose/enclosure_parts.h"
#include "compose/enclosures.h"
#include "config/session.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "mailbox/copy_message_text.h"
#include "mailbox/outgoing_header.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "resources/catalogue.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "send/send.h"
#include "support/help_context.h"
#include "support/notice.h"
#include "support/work_files.h"

ComposeState gComposeState;
ComposeHooks gComposeHooks;

namespace {

ComposeEditor gEditor;

// The header window: rows 3 to 12 across the screen (less on a screen
// too short for it).
constexpr int kHeaderWindowTop = 3, kHeaderWindowBottom = 12;

// The last line of the box that names refused recipients, when the
// checkpoint stays for them.
constexpr const char* kRefusedComeBack = "Mail > Send brings the message back for them.";

// What a header file that cannot be written means for a composition.
constexpr const char* kNoHeaderNoEditor = "No message can be sent now: the editor is not opened.";

void PlaceHeaderWindow(WindowOptions& o) {
  const int rows = ScreenRows(), cols = ScreenCols();
  o.top = std::min(kHeaderWindowTop, std::max(0, rows - 2));
  o.left = 0;
  o.bottom = std::clamp(kHeaderWindowBottom, o.top + 1, std::max(o.top + 1, rows - 1));
  o.right = std::max(1, cols - 1);
}

WinHandle OpenHeaderWindow() {
  WindowOptions o;
  PlaceHeaderWindow(o);
  o.frameAttr = EditorColour(kEdColourFrame);
  o.textAttr = EditorColour(kEdColourText);
  o.session = true;
  WinHandle w = OpenWindow(o);
  if (!w) return 0;
  // A resize of the terminal keeps it across the screen, its lines written
  // again at the new width.
  WindowHooksOf(w).onResize = [w] {
    WindowOptions at;
    PlaceHeaderWindow(at);
    MoveWindow(w, at.top, at.left, at.bottom, at.right);
    if (RememberedHeaderWindow() == w) ShowHeaderLinesAgain();
  };
  return w;
}

// Reply mode: the answered message (or digest part) for the reference
// window, its lines as read (whatever could be copied of them).
void CopyAnsweredMessage() {
  CopyOutcome outcome = CopyOutcome::Copied;
  const MessageRef& answered = gComposeState.answered;
  SetReferenceText(
      [&](const EditTextSink& put) {
        outcome = CopyMessageText(answered, CopyStyle::AsRead, [&put](std::string_view bytes) {
          put(bytes);
          return true;
        });
        return outcome == CopyOutcome::Copied;
      },
      answered.record.lines);
  if (outcome == CopyOutcome::Unopenable) ErrorNotice(MessageCatalogue(kMsgMailboxUnopenable));
}

// Hands the edited text to the send path, with its enclosure's parts: the
// send makes one message of each part.
// Who has it is recorded beside the checkpoint as the send goes, so that a
// send cut short is taken up again without second copies. Returns whether
// everyone got it (the checkpoint is then done with).
bool HandOver(const std::string& header, const std::string& body) {
  const OutgoingHeader& h = gOutgoingHeader;
  OutgoingMessage message{
      .header = h,
      .files = {.header = header, .body = body},
      .recipients = {.to = h.to, .cc = h.cc, .bcc = h.bcc},
      .signature = gComposeState.sigAllowed && !gComposeState.suppressSig
                       ? SignatureChoice::AsUseSigSays
                       : SignatureChoice::Never,
      .enclosure = gComposeState.enclosure,
      .record = RecordSent,
      .alreadySent = gComposeState.alreadySent,
      .afterRefusal = CheckpointExists() ? kRefusedComeBack : "",
  };
  BeginSentRecord();
  SendReport report = SendMessage(message);
  EndSentRecord();
  return EveryoneGotIt(report);
}

}  // namespace

void SetComposeEditor(ComposeEditor editor) {
  gEditor = std::move(editor);
}

bool ComposeMessage() {
  // The header and the text are written to this process's work directory;
  // without it nothing could be sent (nor kept), so nothing is started.
  if (!CheckWorkDirectory()) return false;
  gComposeState.enclosure = EnclosureState{};
  // An encryption id comes only from this composition's alias picker: one
  // left by a composition that never reached the editor (its header dialog
  // cancelled) would encrypt this message for the wrong person.
  gAutoEncryptKey.clear();
  const bool reply = gComposeState.mode == ComposeMode::Reply;
  StartEditorComposition(reply);
  // However the composition ends, its checkpoint slot is free afterwards.
  struct SlotRelease {
    ~SlotRelease() { ReleaseCheckpointSlot(); }
  } slotRelease;
  // A message the last session did not finish: Yes puts its header into the
  // dialog and its text into the editor.
  const std::string answeredId = gOutgoingHeader.inReplyTo;
  const CheckpointChoice offered = OfferCheckpoint();
  if (offered == CheckpointChoice::Cancelled) return false;
  // That header is the unfinished composition's own: what is sent answers
  // the message this reply was started from only when its In-Reply-To
  // names that message.
  if (offered == CheckpointChoice::Restored)
    gComposeState.answersAnswered = !answeredId.empty() && gOutgoingHeader.inReplyTo == answeredId;
  gComposeState.alreadySent = TakeRestoredSentKeys();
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
  if (WriteHeaderFile(true, headerWindow, kNoHeaderNoEditor) < 0) {
    // Nothing could be sent without its header, and nothing is typed yet:
    // the composition ends here (a text brought back from a checkpoint
    // stays in it for the next one).
    DropRestoredText();
    ForgetHeaderWindow();
    if (WindowExists(headerWindow)) CloseWindow(headerWindow);
    return false;
  }
  DosRemove(body);
  if (reply) CopyAnsweredMessage();

  const int rows = ScreenRows(), cols = ScreenCols();
  bool sent = gEditor ? gEditor(body, rows / 2 + 1, 0, rows - 1, cols - 1)
                      : RunEditor(body, rows / 2 + 1, 0, rows - 1, cols - 1);
  if (sent) {
    // Gone out to everyone: nothing is left for the checkpoint to rescue.
    // Otherwise (a recipient refused) it stays, with the record of who has
    // it, for the next composition to offer for the others.
    if (HandOver(header, body)) RemoveCheckpoint();
  }
  // The enclosure's part files go with the composition, sent or not, and
  // with them anything else its encoder left (a part past a gap).
  for (const std::string& part : gComposeState.enclosure.files) DosRemove(part);
  if (!WorkDirectory().empty()) {
    DeletePartFiles(WorkFilePath(kUuencodeBase));
    DeletePrefixedFiles(WorkDirectory(), kPgpEnclosureBase);
  }

  DosRemove(header);
  DosRemove(body);
  ForgetHeaderWindow();
  // The header window is a session window: gone, the session that started
  // this composition has ended (a change of user, Exit), and whatever comes
  // next checks for mail itself.
  bool sessionGoesOn = WindowExists(headerWindow);
  if (sessionGoesOn) CloseWindow(headerWindow);
  if (sessionGoesOn && gComposeHooks.newMailCheck) gComposeHooks.newMailCheck();
  return sent;
}

void SendNewMessage() {
  gComposeState = ComposeState{};
  gComposeState.mode = ComposeMode::NewMessage;
  PrepareOutgoingHeader(OutgoingKind::NewMessage);
  ComposeMessage();
}

void RegisterComposeDialogs() {
  RegisterHeaderDialog();
  RegisterAliasPicker();
  gEditorHooks.editHeader = [] { RunHeaderEdit(); };
  gEditorHooks.importMessage = ImportMessage;
  RegisterEnclosures();
}
