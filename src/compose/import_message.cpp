// The editor's Import Cur Msg and Import Oth Msg: a message of the mailbox
// brought into the text, quoted or as it is. The copy is written straight
// into the edit control's lines (InsertEditText): a work file between
// would be written and read back whole, for a large message most of the
// time the import takes.
#include <optional>
#include <string>
#include <vector>

#include "compose/compose.h"
#include "config/session.h"
#include "kit/edit_window.h"
#include "mailbox/copy_message_text.h"
#include "mailbox/mailbox.h"
#include "resources/catalogue.h"
#include "support/notice.h"
#include "support/question.h"

namespace {

constexpr int kImportBoxWidth = 40;

// The message a number names: 0 the composition's current message (the one
// answered; in a new message the list's current one), another the message
// of that number in the mailbox. False after a notice when there is none.
bool MessageToImport(uint32_t number, MessageRef& ref) {
  if (number == 0) {
    if (gComposeState.mode == ComposeMode::Reply) {
      ref = gComposeState.answered;
      return true;
    }
    if (CurrentMessageRef(ref)) return true;
    ErrorNotice("There is no current message to import.");
    return false;
  }
  if (MessageRefAt(number - 1, ref)) return true;
  ErrorNotice(Centred("There is no message " + std::to_string(number) + ":\nthe mailbox holds " +
                      std::to_string(IndexCount()) + "."));
  return false;
}

// How the user wants the message: quoted with its header, quoted without
// it, or as it is; false when cancelled.
bool ChooseImportStyle(CopyStyle& style) {
  MessageBoxRequest request;
  request.body = MessageCatalogue(kMsgImportQuestion);
  request.width = kImportBoxWidth;
  const std::vector<std::string> buttons = {MessageCatalogue(kMsgButtonYes), "&MsgOnly",
                                            MessageCatalogue(kMsgButtonNo),
                                            MessageCatalogue(kMsgButtonCancel)};
  switch (AskChoice(request, buttons)) {
    case 0:
      style = CopyStyle::Quoted;
      return true;
    case 1:
      style = CopyStyle::Attributed;
      return true;
    case 2:
      style = CopyStyle::Plain;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ImportMessage(EditHandle h, uint32_t number) {
  MessageRef ref;
  if (!MessageToImport(number, ref)) return false;
  CopyStyle style;
  if (!ChooseImportStyle(style)) return false;
  // No outcome: the copy never started (a read-only text takes nothing).
  std::optional<CopyOutcome> outcome;
  bool inserted = InsertEditText(
      h,
      [&](const EditTextSink& put) {
        outcome = CopyMessageText(ref, style, [&put](std::string_view bytes) {
          put(bytes);
          return true;
        });
        return outcome == CopyOutcome::Copied;
      },
      ref.record.lines);
  if (!outcome) return false;
  switch (*outcome) {
    case CopyOutcome::Copied:
      return inserted;
    case CopyOutcome::Unopenable:
      ErrorNotice("Can't open mailbox!");
      break;
    case CopyOutcome::Changed:
      break;  // said already
    case CopyOutcome::ReadFailed:
      ErrorNotice(Centred("Cannot read the whole message:\n" + ref.mailbox.path));
      break;
    case CopyOutcome::WriteFailed:
      ErrorNotice("Can't open output file!");
      break;
  }
  return false;
}
