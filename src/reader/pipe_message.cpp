// File > PipeItem: a copy of a message (or of a part of a digest) on the
// standard input of a command line the user types.
//
// The command line is the user's own, as at the shell's prompt: it goes to
// the command interpreter whole, so that "sort -r" gets its option and
// "grep x > out.txt" its redirection. Only the text typed into this dialog
// ever reaches the interpreter; the message reaches the program as its
// input alone.
#include <fcntl.h>

#include "kit/dialog.h"
#include "kit/event.h"
#include "mailbox/mailbox.h"
#include "platform/dos_file.h"
#include "reader/message_output.h"
#include "reader/reader_notices.h"
#include "resources/commands.h"
#include "resources/resource_numbers.h"
#include "support/child_program.h"
#include "support/modal_bracket.h"
#include "support/notice.h"
#include "support/work_files.h"

namespace {

bool Blank(const std::string& s) {
  return s.find_first_not_of(" \t") == std::string::npos;
}

// Writes the copy into the work file; false after the notices.
bool WriteCopy(const MessageRef& message, const std::string& path) {
  FilePtr out(CreateWorkFile(path));
  if (!out) {
    FileErrorNotice(path);
    ErrorNotice("Can't open temp for output");
    return false;
  }
  CopyOutcome outcome = CopyMessageText(message, CopyStyle::Forward, out.get());
  bool closed = fclose(out.release()) == 0;
  switch (outcome) {
    case CopyOutcome::Copied:
      if (closed) return true;
      break;
    case CopyOutcome::Changed:  // its notice has been shown
      return false;
    case CopyOutcome::Unopenable:
    case CopyOutcome::ReadFailed:
      ReportUnopenableMailbox(message.mailbox.path);
      return false;
    case CopyOutcome::WriteFailed:
      break;
  }
  FileErrorNotice(path);
  ErrorNotice("Can't open temp for output");
  return false;
}

// "Pipe": runs the command with the copy as its input. The dialog closes
// after the run, and when the command is empty; a copy that could not be
// made keeps it open.
void PipeAccept(const MessageRef& message, int& phase) {
  std::string command = DialogText(kItemPipeProgram);
  if (Blank(command)) {
    phase = kPhaseClose;
    return;
  }
  WaitingPointer waiting;
  if (!CheckWorkDirectory()) return;
  // The copy is removed on every way out of the command.
  ScopedWorkFile copy(kPipeWorkFile);
  if (!WriteCopy(message, copy.Path())) return;
  FdHolder input(DosOpenFd(copy.Path(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (input.fd < 0) {
    FileErrorNotice(copy.Path());
    ErrorNotice("Can't open temp for output");
    return;
  }
  ChildRedirect redirect;
  redirect.stdinFd = input.fd;
  RunUserCommand(command, ChildScreen::PlainScreen, redirect, AfterRun::WaitForKey);
  phase = kPhaseClose;
}

}  // namespace

void PipeMessage(const MessageRef& message) {
  const DialogRes* dialog = FindDialog(kResPipeDlg);
  if (!dialog) return;
  ModalBracket bracket;
  RunDialogFrom(*dialog, {{kItemAccept, [&message](int& phase) {
                             if (phase == kPhaseAccept) PipeAccept(message, phase);
                           }}});
}
