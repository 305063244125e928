// Forward: a message sent on as it is, after the header dialog, without the
// editor and without a signature.
#include "compose/compose.h"
#include "mailbox/mailbox.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "resources/catalogue.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "support/help_context.h"
#include "support/modal_bracket.h"
#include "support/notice.h"
#include "support/work_files.h"

namespace {

// The message in the forward style into the body file; false after the
// notice that says why not.
bool WriteForwardedText(const MessageRef& message, const std::string& body) {
  FilePtr out(CreateWorkFile(body));
  if (!out) {
    ErrorNotice(MessageCatalogue(kMsgForwardFileFailed));
    return false;
  }
  switch (CopyMessageText(message, CopyStyle::Forward, out.get())) {
    case CopyOutcome::Copied:
      return true;
    case CopyOutcome::Unopenable:
      ErrorNotice("Can't open mailbox!");
      return false;
    case CopyOutcome::Changed:
      return false;  // said already
    case CopyOutcome::ReadFailed:
      // Half a message is not sent on as the whole one.
      ErrorNotice(Centred("Cannot read the whole message:\n" + message.mailbox.path +
                          "\nMail Not Forwarded!"));
      return false;
    case CopyOutcome::WriteFailed:
      break;
  }
  ErrorNotice(MessageCatalogue(kMsgForwardFileFailed));
  return false;
}

}  // namespace

bool ForwardMessage(const MessageRef& message, const ParsedHeader& header) {
  if (!CheckWorkDirectory()) return false;
  gComposeState = ComposeState{};
  gComposeState.sigAllowed = false;
  gComposeState.suppressSig = true;
  PrepareOutgoingHeader(OutgoingKind::Forward, header);
  uint16_t closedBy;
  {
    ModalBracket bracket;
    HelpContextScope help(kHelpForwardHeader);
    closedBy = RunHeaderDialog();
  }
  if (closedBy != kItemSendOkay) return false;

  const std::string headerFile = WorkFilePath(kHeaderWorkFile);
  const std::string body = WorkFilePath(kBodyWorkFile);
  struct WorkFiles {
    const std::string &header, &body;
    ~WorkFiles() {
      DosRemove(header);
      DosRemove(body);
    }
  } workFiles{headerFile, body};
  if (!WriteForwardedText(message, body)) return false;
  // The header file's notice says "Mail Not Forwarded!": so it is.
  if (WriteHeaderFile(false) < 0) return false;

  const OutgoingHeader& h = gOutgoingHeader;
  SendReport report = SendMessage(OutgoingMessage{
      .header = h,
      .files = {.header = headerFile, .body = body},
      .recipients = {.to = h.to, .cc = h.cc, .bcc = h.bcc},
      .signature = SignatureChoice::Never,
  });
  if (report.stopped) return false;
  SetMessageStatus(message, kStatusForwarded, true);
  if (gComposeHooks.newMailCheck) gComposeHooks.newMailCheck();
  return true;
}
