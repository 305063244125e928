// The commands and dialog registrations of the transfer requests and the
// pending-job window, for the registration routine of this folder.
#pragma once

void XferSendCommand();
void XferReceiveCommand();
void XferExecuteCommand();
void XferPollCommand();
void RegisterXferSendDialog();
void RegisterXferRequestDialogs();

// Mail > Status: opens the pending-job window (or notes that nothing waits).
void OpenPendingJobs();
// Delete in the pending-job window.
void DeletePendingEntry();
