// KeyHelp: the editor's key summary (catalogue message 3170) in a
// read-only editor window.
#include <cstring>

#include "compose/editor_internal.h"
#include "kit/event.h"
#include "resources/catalogue.h"
#include "resources/resource_numbers.h"

namespace {

constexpr int kTop = 2, kLeft = 5, kBottom = 21, kRight = 70;
bool gKeyHelpOpen = false;

}  // namespace

void KeyHelp() {
  if (gKeyHelpOpen) return;
  const char* text = MessageCatalogue(kMsgEditorKeys);
  if (!text || !*text || strncmp(text, "Error:", 6) == 0) return;  // not in the catalogue
  EditOptions o = EditorWindowOptions(kTop, kLeft, kBottom, kRight);
  o.keyTable = kResHelpViewerKeys;
  o.defaultKeys = false;
  o.readOnly = true;
  // A modal summary over the editor, not one of the session's windows.
  o.session = false;
  EditHandle h = OpenEditWindow(o);
  if (!h) return;
  gKeyHelpOpen = true;
  AddComposeWindow(h, ComposeRole::KeyHelp);
  EditHooks hooks;
  hooks.status = WriteEditorStatus;
  hooks.exit = [](EditHandle e) { RequestEditDone(e); };
  hooks.key = [](EditHandle, uint16_t, uint16_t) { return false; };
  SetEditHooks(h, hooks);
  // Over the editor like a box: the menu bar takes nothing meanwhile.
  SetWindowModal(EditWindowOf(h), true);
  SetEditSourceText(h, text);
  RunEditWindow(h);
  CloseComposeWindow(h);
  gKeyHelpOpen = false;
}
