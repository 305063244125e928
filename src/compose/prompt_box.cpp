// The editor's prompt boxes: one label and one input, Enter accepts and Esc
// leaves.
#include <algorithm>

#include "compose/editor_internal.h"
#include "kit/dialog.h"
#include "kit/screen.h"
#include "resources/commands.h"

namespace {

// The boxes run from 25 columns left of the screen's middle column to 25
// right of it, on a screen of any width.
constexpr int kBoxFromCentre = 25;

}  // namespace

bool RunPromptBox(uint16_t dialogNumber, std::string& text) {
  const DialogRes* res = FindDialog(dialogNumber);
  if (!res) return false;
  DialogRes box = *res;
  box.left = std::max(0, ScreenCols() / 2 - kBoxFromCentre);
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
  RunDialogFrom(box, {{kItemAccept, accept}});
  if (accepted) text = typed;
  return accepted;
}
