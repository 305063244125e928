// Pieces of the shell that only the shell's own files share.
#pragma once

#include "support/status_box.h"

// The shell's part of the session hooks: the status line, the mailbox
// commands' enabled state, the mailbox counts of Help > Status.
void InstallShellHooks();
// Binds Alt-F12, F12 and Ctrl-F12 everywhere.
void BindProgramWideKeys();
// Gives the main window its look (frame colours, window menu, key table).
void SetupMainWindow();
// Installs the main window's re-activation and frame-change hooks and the
// mailbox list's mouse handler.
void HookMainWindow();
// Installs the mailbox list's mouse and Enter handler on the main window.
void InstallListMouseHandler();
// Draws the status line (the statusLineRefresh hook).
void DrawStatusLine();
// Help > Status: the counts of the open mailbox's messages.
MailboxCounts CountMailboxStatus();
// Reads the current user's mailbox from its start into the list.
void ReadMailboxFromStart();
// Frees the message index and the current message at shutdown.
void ShutdownMailboxState();
// Saves the open mailbox (File > Quit (Update)); false when the save was
// refused or failed (its notice has said why).
bool SaveCurrentMailbox();
// Alt-F12: switches the hiding of header lines in the message window.
void ToggleHeaderHiding();
// Mail > Send, Add Alias and the compose dialogs.
void RegisterComposeCommands();
// Mail > Reply and Forward, the message window's Reply, RepFrom, RepAll and
// Forward.
void RegisterReplyCommands();
// The private directory of the compose and send work files: made at
// start-up (after removing those of processes that are gone), removed at
// the end of the program.
void PrepareWorkFiles();
void RemoveWorkFiles();
