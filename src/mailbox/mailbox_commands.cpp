// The mailbox commands of the main menu: choosing another mailbox, the
// second file, and the status commands that move on to the next message.
#include <strings.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "kit/dialog.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "mailbox/list_window.h"
#include "mailbox/mailbox.h"
#include "platform/dir_search.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "resources/catalogue.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "shell/program_state.h"
#include "shell/shell.h"
#include "shell/shell_hooks.h"
#include "support/help_context.h"
#include "support/modal_bracket.h"
#include "support/notice.h"

// Lets the user open another mailbox, flip to the second file, and delete, move or restore
// messages; RegisterListCommands ties it all to command numbers and dialog items. The chooser runs
// in phases: accept completes the typed path, SelectMailboxFile checks it and stores it in
// gState.mailboxPath, and the read waits until the dialog has closed. A path with wildcards opens
// a second dialog, which hands its pick back through gListPattern. ToggleMbox skips those checks
// and builds the path itself from this switch, which it flips on each call.
bool gSecondFileSwitch = false;

namespace {

constexpr unsigned kOtherUsersMailbox = 3085;  // catalogue: other users' mailboxes are closed
constexpr char kCtrlA = 0x01;

bool gNewMailboxChosen = false;
// Holds the wildcard pattern going into the list dialog and the chosen file's path coming out.
std::string gListPattern;

// A DOS path in its full form: drive, and '.' and '..' resolved.
std::string FullDosPath(const std::string& path) {
  std::string p = path;
  std::string drive = "C:";
  if (p.size() >= 2 && p[1] == ':') {
    drive = p.substr(0, 2);
    p = p.substr(2);
  }
  std::vector<std::string> parts;
  if (p.empty() || p[0] != '\\') {
    std::string cwd = CurrentDosDirectory();
    if (cwd.size() >= 2 && cwd[1] == ':') cwd = cwd.substr(2);
    p = cwd + "\\" + p;
  }
  size_t start = 0;
  while (start <= p.size()) {
    size_t bs = p.find('\\', start);
    std::string part = p.substr(start, bs == std::string::npos ? std::string::npos : bs - start);
    // A ".." takes back the part before it and does nothing at the root: "C:\mail\..\tmp" becomes
    // "C:\tmp".
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (bs == std::string::npos) break;
    start = bs + 1;
  }
  std::string out = drive;
  // Just the drive letter is raised here; directory names keep their case.
  for (char& c : out) c = char(toupper((unsigned char)c));
  for (const std::string& part : parts) out += "\\" + part;
  if (parts.empty()) out += "\\";
  return out;
}

bool HasWildcard(const std::string& s) {
  return s.find_first_of("*?") != std::string::npos;
}

void PostNextMessage() {
  WinHandle mw = gShellHooks.messageWindow ? gShellHooks.messageWindow() : 0;
  if (mw)
    PostKey(kKeyAltF4, 0, mw);
  else
    PostKey(kKeyDown, 0, gState.mainWindow);
}

void NewMailFill() {
  SetDialogText(kItemNewMailUser, gState.userName);
  SetDialogText(kItemNewMailCurrent, gState.mailboxPath);
  // Cleared when the dialog is filled, so that closing it without a choice does not read the
  // mailbox again.
  gNewMailboxChosen = false;
}

void NewMailAccept(int& phase) {
  std::string text = DialogText(kItemNewMailbox);
  if (!NormalizePath(text)) text = gState.paths.uDir + "\\" + text;
  SetDialogText(kItemNewMailbox, text);
  if (HasWildcard(text)) {
    // Checked first so the list does not open empty; returning without setting phase leaves the
    // dialog up for another try.
    if (FindFiles(text).empty()) {
      ErrorNotice("No files found in: " + text);
      return;
    }
    gListPattern = text;
    PushHelpContext(kHelpMailboxFileList);
    uint16_t end = RunDialog(kResNewMailListDlg);
    PopHelpContext();
    if (end != kItemAccept) return;
    text = gListPattern;
    SetDialogText(kItemNewMailbox, text);
  }
  if (SelectMailboxFile(text)) {
    gNewMailboxChosen = true;
    phase = kPhaseClose;
  }
}

void NewMailClosed() {
  if (gNewMailboxChosen) ReadMailbox(false);
  std::string mailDir = gState.paths.mail;
  std::string path = gState.mailboxPath;
  NormalizePath(mailDir);
  NormalizePath(path);
  // An empty directory must be ruled out, because find would match it in every path.
  bool inMailDir = !mailDir.empty() && path.find(mailDir) != std::string::npos;
  SetQuitUpdateEnabled(inMailDir);
  EnableCommand(kCmdQuitUpdate, inMailDir && gState.messageCount > 0);
  StatusLineRefresh();
}

void MailboxListFill() {
  std::vector<std::string> names;
  for (const DosDirEntry& e : FindFiles(gListPattern)) names.push_back(e.name);
  SetDialogList(kItemMailboxList, names);
  if (!names.empty()) SetDialogListSelection(kItemMailboxList, 0);
}

void MailboxListAccept(int& phase) {
  std::vector<std::string> names = DialogList(kItemMailboxList);
  int sel = DialogListSelection(kItemMailboxList);
  if (sel >= 0 && sel < int(names.size())) {
    size_t cut = gListPattern.find_last_of('\\');
    // The list shows bare names, so the directory is put back: "C:\mail\*.2nd" with joe.2nd picked
    // gives "C:\mail\joe.2nd".
    gListPattern =
        (cut == std::string::npos ? "" : gListPattern.substr(0, cut + 1)) + names[size_t(sel)];
  }
  phase = kPhaseClose;
}

void ChooseMailbox() {
  ModalBracketBegin();
  PushHelpContext(kHelpChooseMailbox);
  RunDialog(kResNewMailDlg);
  PopHelpContext();
  ModalBracketEnd();
}

}  // namespace

// Tests in turn the owner, the file's existence and its first bytes, reporting each refusal
// itself. gState.mailboxPath changes once all have passed, so a refusal leaves the open mailbox as
// it was.
bool SelectMailboxFile(const std::string& path) {
  std::string mailDir = gState.paths.mail;
  std::string p = path;
  NormalizePath(mailDir);
  NormalizePath(p);
  std::string fullMail = FullDosPath(mailDir), fullPath = FullDosPath(p);
  // Without the closing backslash "C:\mailold\joe" would count as lying in "C:\mail".
  if (!fullMail.empty() && fullMail.back() != '\\') fullMail += '\\';
  if (!mailDir.empty() && fullPath.compare(0, fullMail.size(), fullMail) == 0) {
    std::string name = fullPath.substr(fullPath.find_last_of('\\') + 1);
    // Cut at the first dot, so joe may open joe.2nd and joe.bak as well as joe.
    name = name.substr(0, name.find('.'));
    if (strcasecmp(name.c_str(), gState.userName.c_str()) != 0 &&
        strcasecmp(gState.userName.c_str(), "ROOT") != 0) {
      ErrorNotice(MessageCatalogue(kOtherUsersMailbox));
      return false;
    }
  }
  FilePtr f = DosOpenPtr(path, "rb");
  if (!f) {
    ErrorNotice("File: " + path + "\n not found.");
    return false;
  }
  char head[3] = {};
  // A mailbox begins with three 0x01 bytes; an empty or shorter file fails here too.
  if (fread(head, 1, 3, f.get()) != 3 || head[0] != kCtrlA || head[1] != kCtrlA ||
      head[2] != kCtrlA) {
    ErrorNotice("File: " + path + "\n is not a Mailbox.");
    return false;
  }
  gState.mailboxPath = path;
  return true;
}

void ToggleMbox() {
  // Saved before the index is cleared, since the status changes live in its records.
  if (gState.statusChanged && gState.messageCount > 0 && QuitUpdateEnabled()) SaveMailbox();
  gSecondFileSwitch = !gSecondFileSwitch;
  IndexClear();
  gState.messageCount = 0;
  gState.currentMessage = 0;
  SetMailboxCommands(false);
  RedrawList(true);
  gState.mailboxPath =
      gState.paths.mail + "\\" + gState.userName + (gSecondFileSwitch ? ".2nd" : "");
  ReadMailbox(false);
  // Reset after the read, because drawing a row whose status is not 30h sets the flag.
  gState.statusChanged = 0;
  EnableCommand(kCmdMoveBar, !gSecondFileSwitch);
  StatusLineRefresh();
  InstallListHandlers();
}

void RegisterListCommands() {
  RegisterCommand(kCmdMailbox, ChooseMailbox);
  RegisterCommand(kCmdToggleMbox, ToggleMbox);
  RegisterCommand(kCmdDelete, [] {
    // Returning here also holds back the key that PostNextMessage would send.
    if (gState.messageCount == 0) return;
    DeleteMessage();
    PostNextMessage();
  });
  RegisterCommand(kCmdUndelete, UndeleteMessage);
  auto move = [] {
    if (gState.messageCount == 0) return;
    MoveMessage();
    PostNextMessage();
  };
  RegisterCommand(kCmdMove, move);
  // Same action under a second number, the one ToggleMbox switches off while the second file is
  // shown.
  RegisterCommand(kCmdMoveBar, move);
  RegisterCommand(kCmdFileRestore, [] {
    ModalBracketBegin();
    RestoreStatus();
    ModalBracketEnd();
  });
  SetDialogHandlers(kResNewMailDlg, {{kItemAccept,
                                      [](int& phase) {
                                        // The accept item's handler also carries the dialog's fill
                                        // and closed phases; cancel needs just the step from
                                        // accept to close.
                                        if (phase == kPhaseFill)
                                          NewMailFill();
                                        else if (phase == kPhaseAccept)
                                          NewMailAccept(phase);
                                        else if (phase == kPhaseClosed)
                                          NewMailClosed();
                                      }},
                                     {kItemCancel, [](int& phase) {
                                        if (phase == kPhaseAccept) phase = kPhaseClose;
                                      }}});
  SetDialogHandlers(kResNewMailListDlg, {{kItemAccept,
                                          [](int& phase) {
                                            if (phase == kPhaseFill)
                                              MailboxListFill();
                                            else if (phase == kPhaseAccept)
                                              MailboxListAccept(phase);
                                          }},
                                         {kItemCancel, [](int& phase) {
                                            if (phase == kPhaseAccept) phase = kPhaseClose;
                                          }}});
}
