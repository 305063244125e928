// The editor's prompt boxes: one label and one input, Enter accepts and Esc
// leaves.
#include "compose/editor_internal.h"
#include "kit/dialog.h"
#include "resources/commands.h"

bool RunPromptBox(uint16_t dialogNumber, std::string& text) {
  bool accepted = false;
  std::string typed = text;
  ItemHandler accept = [&](int& phase) {
    if (phase == kPhaseFill) {
      SetDialogText(kItemPromptText, typed);
    } else if (phase == kPhaseAccept) {
      typed = DialogText(kItemPromptText);
      accepted = true;
      phase |= kPhaseClose;
    }
  };
  SetDialogHandlers(dialogNumber, {{kItemAccept, accept}});
  RunDialog(dialogNumber);
  SetDialogHandlers(dialogNumber, {});
  if (accepted) text = typed;
  return accepted;
}
