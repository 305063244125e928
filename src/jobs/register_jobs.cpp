// The commands of job management, bound by number.
#include "jobs/jobs.h"
#include "jobs/jobs_dialogs.h"
#include "kit/event.h"
#include "resources/commands.h"

// Ties each job command number to its handler; the two calls at the end attach the item handlers
// that the dialogs opened by those commands run on.
void RegisterJobCommands() {
  RegisterCommand(kCmdStatus, OpenPendingJobs);
  RegisterCommand(kCmdXferSend, XferSendCommand);
  RegisterCommand(kCmdXferReceive, XferReceiveCommand);
  RegisterCommand(kCmdXferExecute, XferExecuteCommand);
  RegisterCommand(kCmdXferPoll, XferPollCommand);
  RegisterXferSendDialog();
  RegisterXferRequestDialogs();
}
