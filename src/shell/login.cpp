#include "shell/login.h"

#include "config/session.h"
#include "config/session_hooks.h"
#include "config/settings.h"
#include "kit/dialog.h"
#include "kit/event.h"
#include "mailbox/mailbox.h"
#include "mailbox/message_index.h"
#include "mailbox_list/list_window.h"
#include "platform/speaker.h"
#include "reader/reader.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "shell/shell.h"
#include "support/help_context.h"
#include "support/modal_bracket.h"
#include "support/notice.h"

namespace {

bool IsBlankText(const std::string& s) {
  return s.find_first_not_of(' ') == std::string::npos;
}

// The name that "Accept" matched; the switch to it waits until the dialog
// has closed, so the new user's mailbox is not read under the dialog.
std::string gAcceptedName;
bool gAccepted = false;

uint16_t LoginDialog() {
  return gState.config.noPassword ? kResLoginDlg2 : kResLoginDlg;
}

// The switch to the user who just logged in.
void TakeUser(const std::string& name) {
  // A searched view belongs to the old user's mailbox.
  if (SearchedViewActive()) SearchReset();
  IndexClear();
  gState.messageCount = 0;
  gState.currentMessage = 0;
  RedrawList(true);
  SetMailboxCommands(false);
  gState.userName = name;
  gState.userSection = "User:" + name;
  PutSetting("Config", "User", name);
  LoadUserSettings();
  if (!gState.startupPhase) ReadMailbox(false);
  StatusLineRefresh();
}

void RefuseCaseTwin(const std::string& name) {
  RingBell();
  ErrorNotice(Centred("Login refused: the password file holds another name\nthat differs from " +
                      name + " only in case."));
}

// The remembered user of a start without the login dialog: only a name of
// the password file, spelt exactly, and without a twin in another case. The
// INI may come from anywhere, and this login asks for no password.
bool RememberedUserMayLogIn(const std::string& name) {
  switch (CheckLogin(name, "", true)) {
    case LoginCheck::Accepted:
      return true;
    case LoginCheck::CaseTwin:
      RefuseCaseTwin(name);
      return false;
    case LoginCheck::Rejected:
    case LoginCheck::NoPasswordFile:
      return false;
  }
  return false;
}

void LoginFill() {
  gAccepted = false;
  SetDialogText(kItemLoginName, "");
  if (!gState.config.noPassword) SetDialogText(kItemLoginPassword, "");
}

void LoginAccept(int& phase) {
  std::string name = DialogText(kItemLoginName);
  std::string password = gState.config.noPassword ? "NoPassword" : DialogText(kItemLoginPassword);
  if (IsBlankText(name)) {
    SetDialogFocus(kItemLoginName);
    return;
  }
  if (IsBlankText(password)) {
    SetDialogFocus(kItemLoginPassword);
    return;
  }
  switch (CheckLogin(name, password, gState.config.noPassword)) {
    case LoginCheck::NoPasswordFile:
      return;  // reported; the dialog stays open
    case LoginCheck::Rejected:
      RingBell();
      ErrorNotice("Invalid Login");
      return;
    case LoginCheck::CaseTwin:
      RefuseCaseTwin(name);
      return;
    case LoginCheck::Accepted:
      phase = kPhaseClose;
      gAcceptedName = name;
      gAccepted = true;
      return;
  }
}

void CancelHandler(int& phase) {
  if (phase == kPhaseAccept) phase = kPhaseClose;
}

}  // namespace

bool LoginAtStart() {
  if (!gState.config.loginAlways && !gState.config.user.empty()) {
    if (RememberedUserMayLogIn(gState.config.user)) return true;
    // Nobody is logged in until the dialog says who.
    gState.userName.clear();
    gState.userSection = "User:";
  }
  return RunDialog(LoginDialog()) == kItemAccept;
}

void Relogin() {
  bool saved;
  uint16_t end;
  // Nothing of the old session stays open to act on the next one's mailbox.
  CloseSessionWindows();
  {
    ModalBracket bracket;
    saved = AskUpdate("ReLogin") == BoxAnswer::Yes;
    HelpContextScope help(kHelpLogin);
    end = RunDialog(LoginDialog());
  }
  if (end != kItemAccept && saved) ReadMailbox(false);
}

void Logout() {
  // The bracket (and the new-mail check its end runs) only comes with the
  // question; a logout without one ends at once.
  bool asks = gState.statusChanged && IndexCount() != 0 && QuitUpdateEnabled();
  BoxAnswer a = BoxAnswer::No;
  if (asks) {
    ModalBracket bracket;
    HelpContextScope help(kHelpUpdate);
    a = AskUpdate("LogOut");
  }
  // Cancel leaves the session as it was, its windows open.
  if (a == BoxAnswer::Cancel || a == BoxAnswer::Escape) return;
  CloseSessionWindows();
  PutSetting("Config", "User", "");
  ExitMailer();
}

void RegisterLoginCommands() {
  for (uint16_t dlg : {kResLoginDlg, kResLoginDlg2})
    SetDialogHandlers(dlg, {{kItemAccept,
                             [](int& phase) {
                               if (phase == kPhaseFill)
                                 LoginFill();
                               else if (phase == kPhaseAccept)
                                 LoginAccept(phase);
                               else if (phase == kPhaseClosed && gAccepted) {
                                 gAccepted = false;
                                 TakeUser(gAcceptedName);
                               }
                             }},
                            {kItemCancel, CancelHandler}});
  RegisterCommand(kCmdLogin, Relogin);
  RegisterCommand(kCmdLogout, Logout);
}
