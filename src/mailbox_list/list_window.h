// The mailbox list: the main window shows one entry of two rows per listed
// message (its index text and status marks), with the current message
// highlighted. Only the rows in view are drawn, so a key costs the same in a
// list of 200 000 messages as in one of 20.
#pragma once
#include <cstdint>
#include <string>

// Redraws the list from the index (clear: back to the first entry first);
// keeps the current message where it can and highlights it.
void RedrawList(bool clear);
// Colours the current message's rows as the selection bar (on) or plain.
void HighlightCurrent(bool on);
// Installs the mouse and Enter handler and the list's painting on the main window.
void InstallListHandlers();
// The movement routine of the list for one of the commands 1001..1012.
void MoveSelection(uint16_t command);
// Makes list row `row` the current message (the index cursor follows).
void SelectListRow(uint32_t row);
// (Which messages are listed, and the current row, are the listed view of
// mailbox/listed_view.h.)
// The first entry in view.
uint32_t ListTopEntry();

// Mail > Mailbox, Mail > Toggle Mbox and the commands of the list window.
void RegisterListCommands();
// Accepts the path as the new open mailbox when it is a mailbox this user
// may open: refuses (with its notice) another user's mailbox in the mail
// directory to everyone but root, a file that cannot be opened and a file
// that does not start with three Ctrl-A. Sets gState.mailboxPath.
bool SelectMailboxFile(const std::string& path);

// Where a path lies against the mail directory (Paths: Mail): inside it or
// below it by its full DOS form (drive, '.' and '..' resolved, case ignored),
// and by the host file it names (other drives and links resolved).
struct MailDirectoryPlace {
  bool dosInside = false;
  std::string dosName;  // file name of the full DOS form, up to its first '.'
  bool hostInside = false;
  std::string hostName;  // the same of the host file
};
MailDirectoryPlace PlaceInMailDirectory(const std::string& path);
// Enables "&Quit (Update)" (and the update of Toggle Mbox and of the update
// question) only while the open mailbox lies in the mail directory and has
// messages.
void FollowMailDirectory();
void ToggleMbox();
