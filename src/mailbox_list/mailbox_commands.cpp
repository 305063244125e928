// The mailbox commands of the main menu: choosing another mailbox, the
// second file, and the status commands that move on to the next message.
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "config/session.h"
#include "config/session_hooks.h"
#include "kit/dialog.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "kit/window.h"
#include "mailbox/mailbox.h"
#include "mailbox_list/list_window.h"
#include "platform/dir_search.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "resources/catalogue.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "support/help_context.h"
#include "support/modal_bracket.h"
#include "support/notice.h"
#include "support/own_file_path.h"

namespace {

constexpr unsigned kOtherUsersMailbox = 3085;  // catalogue: other users' mailboxes are closed
constexpr char kCtrlA = 0x01;
constexpr const char* kMailboxTitle = "Mailbox: ";  // the list title that names the mailbox

bool gNewMailboxChosen = false;
std::string gListPattern;

// A DOS path in its full form: drive, and '.' and '..' resolved, upper-cased
// (DOS names do not tell case apart, and the current directory comes from the
// host as it is spelt there). A relative path on the current drive starts at
// the current directory, on another drive at that drive's root.
std::string FullDosPath(const std::string& path) {
  std::string p = path;
  std::string cwd = CurrentDosDirectory();
  std::string cwdDrive = cwd.size() >= 2 && cwd[1] == ':' ? cwd.substr(0, 2) : "C:";
  for (char& c : cwdDrive) c = char(toupper((unsigned char)c));
  std::string drive = cwdDrive;
  if (p.size() >= 2 && p[1] == ':') {
    drive = p.substr(0, 2);
    for (char& c : drive) c = char(toupper((unsigned char)c));
    p = p.substr(2);
  }
  if (p.empty() || p[0] != '\\') {
    std::string base =
        drive == cwdDrive ? cwd.substr(cwd.size() >= 2 && cwd[1] == ':' ? 2 : 0) : "";
    p = base + "\\" + p;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= p.size()) {
    size_t bs = p.find('\\', start);
    std::string part = p.substr(start, bs == std::string::npos ? std::string::npos : bs - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (bs == std::string::npos) break;
    start = bs + 1;
  }
  std::string out = drive;
  for (const std::string& part : parts) out += "\\" + part;
  if (parts.empty()) out += "\\";
  for (char& c : out) c = char(toupper((unsigned char)c));
  return out;
}

// The host file a DOS path names, with links, '.' and '..' resolved; empty
// when the drive does not exist.
std::string CanonicalHostPath(const std::string& dosPath) {
  std::string host = HostPath(dosPath);
  if (host.empty()) return "";
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(host, ec);
  return ec ? std::string() : canonical.lexically_normal().string();
}

// The file name up to its first '.'.
std::string BaseName(const std::string& path, char separator) {
  std::string name = path.substr(path.find_last_of(separator) + 1);
  return name.substr(0, name.find('.'));
}

bool IsPlainFile(const std::string& dosPath) {
  std::string host = HostPath(dosPath);
  struct stat st;
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HasWildcard(const std::string& s) {
  return s.find_first_of("*?") != std::string::npos;
}

// The list's Delete and Move act on its own selection and move it on: with
// a message window open, by closing that window (whose close routine moves
// the list on), otherwise by Down in the list. The message window has its
// own Delete and Move, for the message it shows.
void PostNextMessage() {
  if (WinHandle shown = ListedMessageWindow())
    PostKey(kKeyAltF4, 0, shown);
  else if (WinHandle list = DesktopWindow())
    PostKey(kKeyDown, 0, list);
}

void NewMailFill() {
  SetDialogText(kItemNewMailUser, gState.userName);
  SetDialogText(kItemNewMailCurrent, gState.mailboxPath);
  gNewMailboxChosen = false;
}

void NewMailAccept(int& phase) {
  std::string text = DialogText(kItemNewMailbox);
  if (!NormalizePath(text)) {
    std::string dir = gState.paths.uDir;
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    // A bare name (or pattern) is looked for in the user's own folder
    // first, where File > Save puts a bare name; then in the u_dir
    // directory itself.
    std::string own = dir + gState.userName + '\\' + text;
    NormalizePath(own);
    bool inOwn =
        !gState.userName.empty() && (HasWildcard(text) ? !FindFiles(own).empty() : DosExists(own));
    text = inOwn ? own : dir + text;
  }
  SetDialogText(kItemNewMailbox, text);
  if (HasWildcard(text)) {
    // The names in another user's home are as closed as the files.
    if (!IsAdministrator() && LiesInOtherUsersHome(text)) {
      ErrorNotice(MessageCatalogue(kOtherUsersMailbox));
      return;
    }
    if (FindFiles(text).empty()) {
      ErrorNotice("No files found in: " + text);
      return;
    }
    gListPattern = text;
    uint16_t end;
    {
      HelpContextScope help(kHelpMailboxFileList);
      end = RunDialog(kResNewMailListDlg);
    }
    if (end != kItemAccept) return;
    text = gListPattern;
    SetDialogText(kItemNewMailbox, text);
  }
  if (SelectMailboxFile(text)) {
    gNewMailboxChosen = true;
    phase = kPhaseClose;
  }
}

// A searched view belongs to the mailbox it was made of: a change of mailbox
// ends it first.
void EndSearchOfOldMailbox() {
  if (SearchedViewActive()) EndSearchedView();
}

void NewMailClosed() {
  if (gNewMailboxChosen) {
    EndSearchOfOldMailbox();
    ReadMailbox(false);
    // A read that found the file emptied since it was chosen leaves no list.
    if (IndexCount() == 0) RedrawList(true);
  }
  FollowMailDirectory();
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
    gListPattern =
        (cut == std::string::npos ? "" : gListPattern.substr(0, cut + 1)) + names[size_t(sel)];
  }
  phase = kPhaseClose;
}

void ChooseMailbox() {
  ModalBracket bracket;
  HelpContextScope help(kHelpChooseMailbox);
  RunDialog(kResNewMailDlg);
}

// A list title that names a mailbox (as it does after a search) names the
// one open now, not the one open when the title was set.
void FollowListTitle() {
  WinHandle list = DesktopWindow();
  if (list && WindowOptionsOf(list).title.rfind(kMailboxTitle, 0) == 0)
    SetWindowTitle(list, std::string(kMailboxTitle) + gState.mailboxPath);
}

}  // namespace

MailDirectoryPlace PlaceInMailDirectory(const std::string& path) {
  MailDirectoryPlace place;
  std::string mailDir = gState.paths.mail;
  std::string p = path;
  NormalizePath(mailDir);
  NormalizePath(p);
  if (mailDir.empty()) return place;
  std::string fullMail = FullDosPath(mailDir), fullPath = FullDosPath(p);
  if (fullMail.back() != '\\') fullMail += '\\';
  place.dosInside =
      fullPath.size() > fullMail.size() && fullPath.compare(0, fullMail.size(), fullMail) == 0;
  place.dosName = BaseName(fullPath, '\\');
  // The same file is reached through other drives and links too.
  std::string hostMail = CanonicalHostPath(mailDir), hostPath = CanonicalHostPath(p);
  if (!hostMail.empty() && !hostPath.empty()) {
    if (hostMail.back() != '/') hostMail += '/';
    place.hostInside =
        hostPath.size() > hostMail.size() && hostPath.compare(0, hostMail.size(), hostMail) == 0;
    place.hostName = BaseName(hostPath, '/');
  }
  return place;
}

void FollowMailDirectory() {
  MailDirectoryPlace place = PlaceInMailDirectory(gState.mailboxPath);
  bool inMailDir = place.dosInside || place.hostInside;
  SetQuitUpdateEnabled(inMailDir);
  EnableCommand(kCmdQuitUpdate, inMailDir && IndexCount() > 0);
  FollowListTitle();
}

bool SelectMailboxFile(const std::string& path) {
  MailDirectoryPlace place = PlaceInMailDirectory(path);
  const char* user = gState.userName.c_str();
  // The administrator is the exact login name, as the login compares it:
  // a user "Root" gets no more than any other user.
  bool root = IsAdministrator();
  bool othersByName = place.dosInside && strcasecmp(place.dosName.c_str(), user) != 0;
  bool othersByFile = place.hostInside && strcasecmp(place.hostName.c_str(), user) != 0;
  // Another user's read, out and saved files start with the separator too,
  // so their homes are as closed as their mailboxes.
  if (!root && (othersByName || othersByFile || LiesInOtherUsersHome(path))) {
    ErrorNotice(MessageCatalogue(kOtherUsersMailbox));
    return false;
  }
  if (DosPathAmbiguous(path)) {
    ErrorNotice("File: " + path + "\n matches several names that differ only in case.");
    return false;
  }
  // A device (CON reads the keyboard) or a pipe would hold the program in
  // the open or the read; only a plain file can be a mailbox.
  if (DeviceOf(path) != DosDevice::None || (DosExists(path) && !IsPlainFile(path))) {
    ErrorNotice("File: " + path + "\n is not a Mailbox.");
    return false;
  }
  FilePtr f = DosOpenPtr(path, "rb");
  if (!f) {
    ErrorNotice("File: " + path + "\n not found.");
    return false;
  }
  char head[3] = {};
  if (fread(head, 1, 3, f.get()) != 3 || head[0] != kCtrlA || head[1] != kCtrlA ||
      head[2] != kCtrlA) {
    ErrorNotice("File: " + path + "\n is not a Mailbox.");
    return false;
  }
  gState.mailboxPath = path;
  return true;
}

void ToggleMbox() {
  if (gState.statusChanged && IndexCount() > 0 && QuitUpdateEnabled()) SaveMailbox();
  EndSearchOfOldMailbox();
  gState.secondFileSwitch = !gState.secondFileSwitch;
  IndexClear();
  gState.messageCount = 0;
  gState.currentMessage = 0;
  SetMailboxCommands(false);
  RedrawList(true);
  std::string dir = gState.paths.mail;
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  gState.mailboxPath = dir + gState.userName + (gState.secondFileSwitch ? ".2nd" : "");
  // Already while the read runs (and says there is no mail).
  FollowListTitle();
  ReadMailbox(false);
  gState.statusChanged = 0;
  FollowMailDirectory();  // also when there was nothing to read
  EnableCommand(kCmdMoveBar, !gState.secondFileSwitch);
  // Back in the user's own mailbox, Mail > Move (which showing a message of
  // the second file turned off) is on again.
  if (!gState.secondFileSwitch) EnableCommand(kCmdMove, true);
  StatusLineRefresh();
  InstallListHandlers();
}

void RegisterListCommands() {
  // A fresh start: nothing searched, every message listed.
  ResetListedView();
  RegisterCommand(kCmdMailbox, ChooseMailbox);
  RegisterCommand(kCmdToggleMbox, ToggleMbox);
  RegisterCommand(kCmdDelete, [] {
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
  RegisterCommand(kCmdMoveBar, move);
  RegisterCommand(kCmdFileRestore, [] {
    ModalBracket bracket;
    RestoreStatus();
  });
  SetDialogHandlers(kResNewMailDlg, {{kItemAccept,
                                      [](int& phase) {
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
