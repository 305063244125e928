// The front end's record of its edit windows, and the editor colours.
#include <map>

#include "compose/editor_internal.h"
#include "kit/event.h"

EditHandle gEditingWindow = 0;
EditHandle gReferenceWindow = 0;

namespace {

std::map<EditHandle, ComposeWindow> gWindows;

// Defaults of the editor entries of the colour set, for a kit started
// without one (tests).
uint8_t DefaultEditorColour(int entry) {
  switch (entry) {
    case kEdColourBlock:
      return 0x70;
    case kEdColourFound:
      return 0x4E;
    case kEdColourStatus:
      return 0x3F;
    default:
      return 0x1F;
  }
}

}  // namespace

uint8_t EditorColour(int entry) {
  const uint8_t* palette = KitPalette();
  return palette ? palette[entry] : DefaultEditorColour(entry);
}

ComposeWindow& AddComposeWindow(EditHandle h, ComposeRole role) {
  ComposeWindow& cw = gWindows[h];
  cw = ComposeWindow{};
  cw.edit = h;
  cw.role = role;
  // The window's commands (its key table and the menu bar's items) come
  // here while it is the active window.
  WindowHooksOf(EditWindowOf(h)).onCommand = [h](uint16_t command) {
    return ComposeCommand(h, command);
  };
  return cw;
}

ComposeWindow* ComposeWindowOf(EditHandle h) {
  auto it = gWindows.find(h);
  return it == gWindows.end() ? nullptr : &it->second;
}

void CloseComposeWindow(EditHandle h) {
  auto it = gWindows.find(h);
  if (it != gWindows.end()) {
    if (it->second.statusStrip && WindowExists(it->second.statusStrip))
      CloseWindow(it->second.statusStrip);
    gWindows.erase(it);
  }
  if (EditWindowExists(h)) CloseEditWindow(h);
}
