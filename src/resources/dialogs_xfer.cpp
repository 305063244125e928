// Dialogs of the transfer requests: file send, file receive, remote execution
// and poll. The system lists are filled with the neighbour systems when the
// dialogs open.
#include "kit/resource_types.h"
#include "resources/commands.h"
#include "resources/dialog_lists.h"
#include "resources/help_topics.h"
#include "resources/resource_builders.h"
#include "resources/resource_numbers.h"

using namespace resbuild;

namespace {

// Used for the send and execute dialogs; the receive dialog has its own, shorter limit.
constexpr int kPatternLength = 127;     // file spec, remote directory, command
// Having the entry stop at the same length keeps the user from typing a tail that would be cut off
// without notice.
constexpr int kRequestPathLength = 49;  // receive request fields are written cut to 49

DialogRes XferDlg() {
  DialogRes d;
  d.number = kResXferDlg;
  d.name = "XferDlg";
  d.title = "Transfer - Send";
  d.rows = 17;
  d.cols = 76;
  d.helpTopic = kHelpXferSend;
  // The three lists lie side by side on row 4, at columns 2 to 21, 25 to 46 and 50 to 73 of 76.
  // Only the file list is a MarkList, because several files are marked there before Add tags them.
  // The buttons keep two rows below the lists: 4 + 10 + 2 = 16, the last row.
  d.items = {
      Label("File Spec", 1, 2),
      Entry(kItemXferFileSpec, 1, 20, 32, kPatternLength),
      Label("Remote Directory", 2, 2),
      Entry(kItemXferRemoteDir, 2, 20, 32, kPatternLength),
      List(kItemXferSystem, 4, 2, 20, 10, "System Name"),
      MarkList(kItemXferFileList, 4, 25, 22, 10, "File List"),
      List(kItemXferTagged, 4, 50, 24, 10, "Tagged Files"),
      Button(kItemXferAdd, "&Add", 16, 4, 10),
      Button(kItemXferDelete, "&Delete", 16, 20, 10),
      Button(kItemAccept, "&Ok", 16, 44, 10),
      Button(kItemCancel, "&Cancel", 16, 60, 10),
  };
  d.firstFocus = kItemXferFileSpec;
  return d;
}

DialogRes XferReceiveDlg() {
  DialogRes d;
  d.number = kResXferReceiveDlg;
  d.name = "XferReceiveDlg";
  d.title = "File Receive";
  d.rows = 14;
  d.cols = 74;
  d.helpTopic = kHelpXferReceive;
  // Three buttons instead of two: as the help topic tells it, Okay puts one request into Pending
  // Transfers, and Done queues all that are pending. The accepting item is therefore not the end
  // of the work here.
  d.items = {
      Label("Remote System File:", 1, 2),
      Entry(kItemRecvRemoteFile, 1, 23, 40, kRequestPathLength),
      Label("Target System Name:", 2, 2),
      Entry(kItemRecvTarget, 2, 23, 40, kRequestPathLength),
      List(kItemRecvSystem, 4, 2, 20, 7, "System:"),
      List(kItemRecvPending, 4, 25, 47, 7, "Pending Transfers"),
      Button(kItemAccept, "&Okay", 13, 8, 10),
      Button(kItemCancel, "&Cancel", 13, 32, 10),
      Button(kItemRecvDone, "&Done", 13, 56, 10),
  };
  d.firstFocus = kItemRecvRemoteFile;
  return d;
}

DialogRes XferExecuteDlg() {
  DialogRes d;
  d.number = kResXferExecuteDlg;
  d.name = "XferExecuteDlg";
  d.title = "Remote Execution";
  d.rows = 10;
  d.cols = 66;
  d.helpTopic = kHelpXferExecute;
  // The command field starts at column 27, beside the system list that ends at column 23, and
  // reaches 27 + 36 = 63 of 66 columns.
  d.items = {
      List(kItemExecSystem, 1, 2, 22, 6, "System Name:"), Label("Command:", 1, 27),
      Entry(kItemExecCommand, 2, 27, 36, kPatternLength), Button(kItemAccept, "&Okay", 9, 14, 10),
      Button(kItemCancel, "&Cancel", 9, 40, 10),
  };
  return d;
}

DialogRes XferPollDlg() {
  DialogRes d;
  d.number = kResXferPollDlg;
  d.name = "XferPollDlg";
  d.title = "Poll Kovala TSR";
  d.rows = 11;
  d.cols = 32;
  d.helpTopic = kHelpXferPoll;
  // Both buttons line up with the list, which covers columns 3 to 28: Poll starts at 3 and Cancel
  // ends at 19 + 10 = 29.
  d.items = {
      List(kItemPollSystem, 1, 3, 26, 7, "System Name:"),
      Button(kItemAccept, "&Poll", 10, 3, 10),
      Button(kItemCancel, "&Cancel", 10, 19, 10),
  };
  d.firstFocus = kItemPollSystem;
  return d;
}

}  // namespace

std::vector<DialogRes> XferDialogs() {
  return {XferDlg(), XferReceiveDlg(), XferExecuteDlg(), XferPollDlg()};
}
