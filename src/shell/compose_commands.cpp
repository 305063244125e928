// Wiring of composing and sending: Mail > Send, the message window's Add
// Alias (with the message the window shows), the new-mail check after a
// composition, the view window of a decrypted text, and the private work
// directory of this process.
#include "compose/compose.h"
#include "compose/editor.h"
#include "config/session.h"
#include "kit/event.h"
#include "kit/screen.h"
#include "reader/decoding.h"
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
  // Decrypt shows a decrypted text in the editor's view-and-save form, from
  // row 2 over the full width down to the last row.
  gDecodingHooks.viewDecryptedText = [](const std::string& textFile) {
    ViewAndSaveEditor(textFile, 2, 0, ScreenRows() - 1, ScreenCols() - 1);
  };
}

void PrepareWorkFiles() {
  RemoveStaleWorkDirectories();
  CreateWorkDirectory();
}

void RemoveWorkFiles() {
  RemoveWorkDirectory();
}
