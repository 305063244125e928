// The file-receive, remote-execution and poll dialogs.
#include <optional>

#include "jobs/jobs.h"
#include "jobs/jobs_dialogs.h"
#include "kit/dialog.h"
#include "platform/speaker.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "support/help_context.h"
#include "support/modal_bracket.h"

namespace {

// The systems offered, and the receive requests collected so far; both live
// while their dialog is open.
std::vector<std::string> gSystems;
std::vector<ReceiveRequest> gPending;

// A handler ends its dialog by setting phase to kPhaseClose; leaving phase alone keeps the dialog
// open.
void CloseOnCancel(int& phase) {
  if (phase == kPhaseAccept) phase = kPhaseClose;
}

// Rebuilds the whole list from gPending and selects the newest entry: with three requests, index
// 2. An empty list gets no selection.
void ShowPending() {
  std::vector<std::string> lines;
  for (const ReceiveRequest& r : gPending) lines.push_back(PendingTransferText(r));
  SetDialogList(kItemRecvPending, lines);
  if (!lines.empty()) SetDialogListSelection(kItemRecvPending, int(lines.size()) - 1);
}

// Adds one request per press and never sets phase, so the dialog stays open to collect more. A
// refused request leaves the shown list untouched.
void ReceiveOkay(int& phase) {
  if (phase == kPhaseFill) {
    SetDialogList(kItemRecvSystem, gSystems);
    ShowPending();
    return;
  }
  if (phase != kPhaseAccept) return;
  if (AddReceiveRequest(DialogText(kItemRecvRemoteFile), DialogText(kItemRecvTarget), gPending))
    ShowPending();
}

// Writes everything collected for the system chosen at this moment. With nothing collected the
// press does nothing, and a failed write keeps both the dialog and the requests.
void ReceiveDone(int& phase) {
  if (phase != kPhaseAccept || gPending.empty()) return;
  if (WriteReceiveRequests(DialogText(kItemRecvSystem), gPending)) phase = kPhaseClose;
}

void ExecuteOkay(int& phase) {
  if (phase == kPhaseFill) {
    SetDialogList(kItemExecSystem, gSystems);
    return;
  }
  if (phase != kPhaseAccept) return;
  // Only an empty command or a failed file keeps the dialog open; the empty case also moves the
  // focus back to the command field.
  switch (WriteExecuteJob(DialogText(kItemExecSystem), DialogText(kItemExecCommand))) {
    case ExecuteResult::Empty:
      RingBell();
      SetDialogFocus(kItemExecCommand);
      break;
    case ExecuteResult::Written:
    case ExecuteResult::Stopped:
      phase = kPhaseClose;
      break;
    case ExecuteResult::FileFailed:
      break;  // the dialog stays for another try
  }
}

void PollOkay(int& phase) {
  if (phase == kPhaseFill) {
    SetDialogList(kItemPollSystem, gSystems);
    return;
  }
  if (phase != kPhaseAccept) return;
  WritePollRequest(DialogText(kItemPollSystem));
  phase = kPhaseClose;
}

// Runs a request dialog with its help screen, bracketed or not.
void RunRequestDialog(uint16_t dialog, uint16_t help, bool bracket) {
  // gSystems has to be filled before RunDialog, because the handlers copy it into their lists in
  // the fill phase. On failure no dialog opens.
  if (!NeighbourListOrReport(gSystems)) return;
  {
    // The optional lets the bracket be conditional yet last as long as the dialog. Destruction
    // runs in reverse, so the help context ends before the bracket does.
    std::optional<ModalBracket> greyed;
    if (bracket) greyed.emplace();
    HelpContextScope helpScope(help);
    RunDialog(dialog);
  }
  gSystems.clear();
  gPending.clear();
}

}  // namespace

void XferReceiveCommand() {
  gPending.clear();
  RunRequestDialog(kResXferReceiveDlg, kHelpXferReceive, true);
}

void XferExecuteCommand() {
  RunRequestDialog(kResXferExecuteDlg, kHelpXferExecute, true);
}

void XferPollCommand() {
  RunRequestDialog(kResXferPollDlg, kHelpXferPoll, false);
}

// In the receive dialog the accept item only collects and kItemRecvDone writes; the other two
// write straight from their accept item.
void RegisterXferRequestDialogs() {
  SetDialogHandlers(
      kResXferReceiveDlg,
      {{kItemAccept, ReceiveOkay}, {kItemRecvDone, ReceiveDone}, {kItemCancel, CloseOnCancel}});
  SetDialogHandlers(kResXferExecuteDlg, {{kItemAccept, ExecuteOkay}, {kItemCancel, CloseOnCancel}});
  SetDialogHandlers(kResXferPollDlg, {{kItemAccept, PollOkay}, {kItemCancel, CloseOnCancel}});
}
