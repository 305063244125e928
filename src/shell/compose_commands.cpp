// Wiring of composing and sending: Mail > Send, the message window's Add
// Alias (with the message the window shows), the new-mail check after a
// composition, and the private work directory of this process.
#include "compose/compose.h"
#include "compose/editor.h"
#include "config/session.h"
#include "kit/event.h"
#include "reader/reader.h"
#include "resources/commands.h"
#include "shell/shell.h"
#include "shell/shell_internal.h"
#include "support/work_files.h"

void RegisterComposeCommands() {
  RegisterComposeEditor();
  RegisterComposeDialogs();
  gComposeHooks.newMailCheck = NewMailCheck;
  RegisterCommand(kCmdSend, SendNewMessage);
  RegisterReplyCommands();
  RegisterCommand(kCmdAddAlias, [] {
    if (const MessageWindowState* shown = ShownMessageWindow()) AddAlias(shown->message);
  });
}

void PrepareWorkFiles() {
  RemoveStaleWorkDirectories();
  CreateWorkDirectory();
}

void RemoveWorkFiles() {
  RemoveWorkDirectory();
}
