// File > Save: a message (or a part of a digest) appended to a file the
// user names, as a mailbox record or as text with CR LF line ends.
//
// The file is the user's own: its path passes CheckOwnFilePath whenever it
// is used, and only a plain file is ever opened. The append goes through
// AppendToMailFile, under the file's locks and synced, so a save that fails
// is reported and leaves the file exactly as it was.
#include <cctype>
#include <cerrno>
#include <cstring>

#include "config/installation.h"
#include "config/session.h"
#include "kit/dialog.h"
#include "mailbox/mailbox.h"
#include "reader/message_output.h"
#include "reader/reader_notices.h"
#include "resources/catalogue.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "support/help_context.h"
#include "support/modal_bracket.h"
#include "support/notice.h"
#include "support/own_file_path.h"
#include "support/question.h"

namespace {

// The last save of the run, kept with the user who made it: another user
// who logs in is offered the saved-mail file of their own, not a path into
// the first user's folder.
struct LastSave {
  std::string user;
  std::string path;
};
LastSave gLastSave;

enum class SaveFormat { Mailbox, Text };

std::string Upper(std::string s) {
  for (char& c : s) c = char(toupper(static_cast<unsigned char>(c)));
  return s;
}

// No file name begins or ends with a blank: those typed around it go.
std::string WithoutOuterBlanks(const std::string& s) {
  size_t from = s.find_first_not_of(" \t");
  if (from == std::string::npos) return "";
  return s.substr(from, s.find_last_not_of(" \t") - from + 1);
}

// A path that is not a plain file (or a link, which the append never
// writes through) is refused before anything opens it. True when it is
// refused.
bool RefuseKind(const std::string& path, FileKind kind) {
  switch (kind) {
    case FileKind::Missing:
    case FileKind::Plain:
      return false;
    case FileKind::Inaccessible:
      FileErrorNotice(path);
      return true;
    default:
      break;
  }
  ErrorNotice("File: " + path + "\n " + FileKindText(kind) +
              ".\nA message is saved only to a plain file.");
  return true;
}

// Asks whether a new file becomes a mailbox file; false for Cancel (and
// Esc): the dialog stays open for another name.
bool AskNewFileFormat(SaveFormat& format) {
  MessageBoxRequest q;
  q.title = MessageCatalogue(kMsgSaveCreateTitle);
  q.body = MessageCatalogue(kMsgSaveCreateQuestion);
  q.buttons = ButtonSet::YesNoCancel;
  q.defaultButton = 0;
  q.beep = true;
  switch (AskQuestion(q)) {
    case BoxAnswer::Yes:
      format = SaveFormat::Mailbox;
      return true;
    case BoxAnswer::No:
      format = SaveFormat::Text;
      return true;
    default:
      return false;
  }
}

// The copy of the message as the file's format wants it: a mailbox record
// (the separator line, then the lines as they are, none of them able to
// stand as a separator of its own), or text with CR LF line ends and
// "From" lines escaped. False after the notice when it cannot be had.
bool CopyForSave(const MessageRef& message, SaveFormat format, std::string& bytes) {
  bytes.clear();
  CopyOutcome outcome;
  if (format == SaveFormat::Mailbox) {
    bool separator = true;  // the copy's own separator line comes first
    size_t column = 0;
    outcome = CopyMessageText(message, CopyStyle::Mailbox, [&](std::string_view piece) {
      if (separator) {
        size_t nl = piece.find('\n');
        size_t take = nl == std::string_view::npos ? piece.size() : nl + 1;
        bytes.append(piece.substr(0, take));
        piece.remove_prefix(take);
        separator = nl == std::string_view::npos;
      }
      AppendGuardedRecordText(bytes, piece, column);
      return true;
    });
  } else {
    outcome = CopyMessageText(message, CopyStyle::Plain, [&](std::string_view piece) {
      bytes.append(piece);
      return true;
    });
  }
  switch (outcome) {
    case CopyOutcome::Copied:
      return true;
    case CopyOutcome::Changed:  // its notice has been shown
      return false;
    case CopyOutcome::Unopenable:
    case CopyOutcome::ReadFailed:
    case CopyOutcome::WriteFailed:
      break;
  }
  ReportUnopenableMailbox(message.mailbox.path);
  return false;
}

void SaveFailedNotice(const std::string& path, int error) {
  std::string why;
  switch (error) {
    case EWOULDBLOCK:
      why = "Another program holds its lock.";
      break;
    case ELOOP:
      why = "It is a symbolic link.";
      break;
    case EMLINK:
      why = "It is not a plain file with one name.";
      break;
    default:
      why = strerror(error);
      break;
  }
  ErrorNotice("The message was not saved to\n" + path + "\n" + why + "\nThe file is as it was.");
}

// "Save": the dialog closes when the message has been saved or when the
// entry is empty; every refusal and failure keeps it open.
void SaveAccept(const MessageRef& message, int& phase) {
  std::string typed = WithoutOuterBlanks(DialogText(kItemSaveAs));
  if (typed.empty()) {
    phase = kPhaseClose;
    return;
  }
  std::string path = SavePathFor(typed);
  if (!CheckOwnFilePath(path)) return;
  SaveFileLook look = ExamineSaveFile(path);
  if (RefuseKind(path, look.kind)) return;
  SaveFormat format = look.mailboxFile ? SaveFormat::Mailbox : SaveFormat::Text;
  if (look.kind == FileKind::Missing) {
    if (!AskNewFileFormat(format)) return;
    if (format == SaveFormat::Mailbox) path = WithMailboxExtension(path);
  }
  gLastSave = {gState.userName, path};

  std::string bytes;
  // The path is used now: checked again, and looked at again, since the
  // question gave time for a link or a FIFO to take its place (and the
  // ".ML" name may be a file already, whose own first byte decides).
  if (!CheckOwnFilePath(path)) return;
  look = ExamineSaveFile(path);
  if (RefuseKind(path, look.kind)) return;
  if (look.kind != FileKind::Missing)
    format = look.mailboxFile ? SaveFormat::Mailbox : SaveFormat::Text;
  if (!CopyForSave(message, format, bytes)) return;
  MailAppendOptions append;
  append.cutEndPadding = true;
  append.lineEnd = format == SaveFormat::Mailbox ? "\n" : "\r\n";
  if (!AppendToMailFile(path, bytes, append)) {
    SaveFailedNotice(path, errno);
    return;
  }
  // A saved message is left out of the mailbox at its next update; a part
  // of a digest saves the part alone, so the digest keeps its marks.
  if (!message.part) SetMessageStatus(message, kStatusSaved, true);
  phase = kPhaseClose;
}

}  // namespace

std::string LastSaveName() {
  return gLastSave.user == gState.userName ? gLastSave.path : std::string();
}

void ForgetLastSaveName() {
  gLastSave = LastSave{};
}

void SaveMessage(const MessageRef& message) {
  const DialogRes* dialog = FindDialog(kResMailSveDlg);
  if (!dialog) return;
  ModalBracket bracket;
  HelpContextScope help(kHelpSaveMessage);
  RunDialogFrom(*dialog, {{kItemAccept, [&message](int& phase) {
                             if (phase == kPhaseFill) {
                               std::string last = LastSaveName();
                               SetDialogText(kItemSaveAs,
                                             last.empty() ? Upper(UserMailFile("savfile")) : last);
                             } else if (phase == kPhaseAccept) {
                               SaveAccept(message, phase);
                             }
                           }}});
}
