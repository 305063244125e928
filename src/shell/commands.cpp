// The command table of the shell: the main menu items and keys whose work is
// done here or in the support services.
#include "resources/commands.h"

#include <strings.h>

#include <cstdio>

#include "config/session.h"
#include "jobs/jobs.h"
#include "kit/event.h"
#include "kit/help.h"
#include "kit/keys.h"
#include "kit/msgbox.h"
#include "kit/window.h"
#include "mailbox_list/list_window.h"
#include "platform/dos_path.h"
#include "reader/reader.h"
#include "resources/help_topics.h"
#include "shell/config_dialogs.h"
#include "shell/login.h"
#include "shell/shell.h"
#include "shell/shell_internal.h"
#include "support/child_program.h"
#include "support/modal_bracket.h"
#include "support/notice.h"
#include "support/own_file_path.h"
#include "support/print_job.h"
#include "support/status_box.h"

namespace {

constexpr const char* kNotSavedGoOn =
    "Nothing was saved, and the mailer goes on.\n"
    "Quit (Update) again once the mailbox can be saved,\n"
    "or leave with Exit, which drops the changes.";

// The bracket object lasts until the function returns, so it covers the whole time the box is
// shown.
void AboutBox() {
  ModalBracket bracket;
  MessageBoxRequest r;
  r.title = "About Kovala/uucp";
  char version[32];
  // The minor number is padded to two digits: major 2 and minor 5 give "Version 2.05". The size
  // argument keeps the text within the buffer.
  snprintf(version, sizeof version, "Version %d.%02d", kVersionMajor, kVersionMinor);
  r.body =
      Centred(std::string("Kovala/uucp\nUUCP mail for the users of one machine\n\n") + version);
  r.buttons = ButtonSet::Ok;
  r.symbol = true;
  r.symbolKind = 4;
  ShowMessageBox(r);
}

// Runs the installer for an administrator only; other users get a notice and no program is
// started. The waiting mouse is switched on just around the child, and the early return comes
// before it, so the two calls stay paired.
void Install() {
  if (!IsAdministrator()) {
    ErrorNotice("Only the `root' user may run Install");
    return;
  }
  SetMouseWaiting(true);
  RunChild({gState.paths.bin + "\\sysinst.exe", "-noshell"}, ChildScreen::NoScreen);
  SetMouseWaiting(false);
}

// Gives the news reader a blank full screen and takes that screen away again when it returns. The
// program is looked for first, so a missing one costs only a notice and no window is opened.
void News() {
  std::string program = gState.paths.bin + "\\gazette.exe";
  if (!DosExists(program)) {
    ErrorNotice(Centred("The news reader is not installed:\n" + program));
    return;
  }
  WindowOptions o;
  o.top = 0;
  o.left = 0;
  // Window edges are inclusive and count from 0: a screen of 25 rows and 80 columns gives bottom
  // 24 and right 79.
  o.bottom = ScreenRows() - 1;
  o.right = ScreenCols() - 1;
  o.frame = false;
  o.textAttr = 0x07;
  WinHandle w = OpenWindow(o);
  ClearWindow(w);
  RedrawScreen();
  // The same name goes to RunProgramDirect and to DosRemove, so the file is cleared away whatever
  // the outcome of the run.
  std::string swap = gState.paths.spool + "\\$NEWS$.SWP";
  RunProgramDirect(program, {}, swap);
  DosRemove(swap);
  CloseWindow(w);
  RedrawScreen();
}

// A save that did not happen must not end the program: the marks would be
// lost without a word. The user stays, with the list as the mailbox now is.
void QuitUpdate() {
  // Leaving depends on the result of the save. The return after ExitMailer keeps the failure note
  // and the mail check to the path where the save failed.
  if (SaveCurrentMailbox()) {
    ExitMailer();
    return;
  }
  ProgramNote(Centred(kNotSavedGoOn));
  NewMailCheck();
}

}  // namespace

// ActiveWindow is called inside the lambda, so Ctrl-F12 prints the window that is active when the
// key is pressed, not the one active at binding time.
void BindProgramWideKeys() {
  BindKey(kKeyAltF12, [] { ToggleHeaderHiding(); });
  BindKey(kKeyF12, MiscInformationBox);
  BindKey(kKeyCtrlF12, [] { PrintWindow(ActiveWindow()); });
}

// Exit and closing the list go straight to ExitMailer, while QuitUpdate tries to save first; keep
// them apart when changing the table.
void RegisterShellCommands() {
  RegisterCommands({
      {kCmdExit, ExitMailer},
      {kCmdListClose, ExitMailer},
      {kCmdQuitUpdate, QuitUpdate},
      {kCmdNextWindow, ActivateNextWindow},
      {kCmdAbout, AboutBox},
      {kCmdInstall, Install},
      {kCmdNews, News},
      {kCmdDosShell, DosShell},
      {kCmdConfigure, RunMailConfigDialog},
      {kCmdOptions, RunMailOptionsDialog},
      {kCmdXferStatus, NotImplementedChirp},
      {kCmdXferConfigure, NotImplementedChirp},
      {kCmdXferHelp, NotImplementedChirp},
      {kCmdHelpKeyboard, NotImplementedChirp},
      {kCmdHelpProcedures, NotImplementedChirp},
      {kCmdHelpUsingHelp, NotImplementedChirp},
      {kCmdHelpIndex, ShowHelpIndex},
      {kCmdHelpCommands, [] { ShowHelp(kHelpCommands); }},
      {kCmdSystemStatus, SystemStatusBox},
  });
  // The configure and options commands above open dialogs whose fill and accept code is set here,
  // so this must run before either command is used.
  RegisterConfigDialogHandlers();
  RegisterLoginCommands();
  RegisterListCommands();
  RegisterReaderCommands();
  RegisterComposeCommands();
  RegisterJobCommands();
}
