// The commands of the message window and the search, bound by number.
#include "kit/event.h"
#include "reader/reader.h"
#include "reader/reader_internal.h"
#include "resources/commands.h"

void FindCommand();
void SearchCommand();
void RegisterSearchDialog();

namespace {

// File > Close of the message, digest and pending-job windows: closes the
// window it was chosen in; each window's close routine does the rest.
void CloseActiveWindow() {
  WinHandle w = ActiveWindow();
  if (w && w != DesktopWindow()) CloseWindow(w);
}

}  // namespace

void RegisterReaderCommands() {
  // A fresh start of the program: no message shown, no search remembered.
  ForgetMessageWindows();
  gSearch = SearchState{};
  gShowAllHeaders = false;
  RegisterCommand(kCmdRead, ShowMessage);
  RegisterCommand(kCmdFind, FindCommand);
  RegisterCommand(kCmdSearchReset, SearchReset);
  RegisterCommand(kCmdMsgSearch, SearchCommand);
  RegisterCommand(kCmdNextHit, ShowNextHit);
  RegisterCommand(kCmdMessageClose, CloseMessageWindow);
  RegisterCommand(kCmdCloseWindow, CloseActiveWindow);
  RegisterSearchDialog();
}
