// Dialogs of the mailbox list window: choosing another mailbox by name and
// from a list of mailbox files.
#include "kit/resource_types.h"
#include "resources/commands.h"
#include "resources/dialog_lists.h"
#include "resources/help_topics.h"
#include "resources/resource_builders.h"
#include "resources/resource_numbers.h"

using namespace resbuild;

namespace {

// Limits the typed text and not the visible field: the entry is 38 columns wide, so a path may be
// longer than the part on show.
constexpr int kPathLength = 127;  // a mailbox path as typed

DialogRes NewMailDlg() {
  constexpr int kField = 22;
  DialogRes d;
  d.number = kResNewMailDlg;
  d.name = "NewMailDlg";
  d.title = "Get New Mail Box";
  d.rows = 9;
  d.cols = 62;
  d.helpTopic = kHelpChooseMailbox;
  // The two empty labels carry an item number and a width, so their text can be set by number
  // later. All three fields share column 22 and end at 22 + 38 = 60, inside the 62 columns.
  d.items = {
      Label("User Name:", 1, 2),
      Label("", 1, kField, kItemNewMailUser, 38),
      Label("Current Maibox:", 3, 2),
      Label("", 3, kField, kItemNewMailCurrent, 38),
      Label("Enter New Mailbox:", 5, 2),
      Entry(kItemNewMailbox, 5, kField, 38, kPathLength),
      Button(kItemAccept, "&Okay", 7, 16, 10),
      Button(kItemCancel, "&Cancel", 7, 36, 10),
  };
  d.firstFocus = kItemNewMailbox;
  return d;
}

DialogRes NewMailListDlg() {
  DialogRes d;
  d.number = kResNewMailListDlg;
  d.name = "NewMailListDlg";
  d.title = "Select New Mailbox";
  d.rows = 14;
  d.cols = 40;
  d.helpTopic = kHelpMailboxFileList;
  // The buttons stand two rows below the end of the list, 1 + 10 + 2 = 13, the last of 14 rows; a
  // longer list has to move both.
  d.items = {
      List(kItemMailboxList, 1, 3, 34, 10, "Mailbox Selection List"),
      Button(kItemAccept, "&Okay", 13, 6, 10),
      Button(kItemCancel, "&Cancel", 13, 24, 10),
  };
  return d;
}

}  // namespace

std::vector<DialogRes> MailboxDialogs() {
  return {NewMailDlg(), NewMailListDlg()};
}
