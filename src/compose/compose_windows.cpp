// The front end's record of its edit windows, and the editor colours.
#include <algorithm>
#include <map>

#include "compose/editor_internal.h"
#include "kit/event.h"
#include "kit/screen.h"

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

void HoldEditorFrame(ComposeWindow& cw, int firstRow, int left, int bottom, int right) {
  // A frame from the top of the screen stays there; one on the lower half
  // (a reply's editing window) keeps its distance from the middle row.
  cw.firstRowFixed = firstRow <= kDesktopTop + 1;
  cw.firstRow = cw.firstRowFixed ? firstRow : firstRow - ScreenRows() / 2;
  cw.normalLeft = left;
  cw.bottomFromEnd = ScreenRows() - 1 - bottom;
  cw.rightFromEnd = ScreenCols() - 1 - right;
}

void EditorFrameNow(const ComposeWindow& cw, int& firstRow, int& left, int& bottom, int& right) {
  const int rows = ScreenRows(), cols = ScreenCols();
  // A screen too small for the frame still gets windows of a row and a
  // column inside the screen.
  firstRow = std::clamp(cw.firstRowFixed ? cw.firstRow : rows / 2 + cw.firstRow, kDesktopTop + 1,
                        std::max(kDesktopTop + 1, rows - 1));
  left = std::clamp(cw.normalLeft, 0, std::max(0, cols - 2));
  bottom = std::clamp(rows - 1 - cw.bottomFromEnd, firstRow, std::max(firstRow, rows - 1));
  right = std::clamp(cols - 1 - cw.rightFromEnd, left + 1, std::max(left + 1, cols - 1));
}

ComposeWindow* ComposeWindowOf(EditHandle h) {
  auto it = gWindows.find(h);
  return it == gWindows.end() ? nullptr : &it->second;
}

void KeepLinesVerbatim(EditHandle h, const std::string& text) {
  ComposeWindow* cw = ComposeWindowOf(h);
  if (!cw) return;
  size_t from = 0;
  while (from < text.size()) {
    size_t nl = text.find('\n', from);
    if (nl == std::string::npos) nl = text.size();
    if (nl > from) cw->verbatimLines.insert(text.substr(from, nl - from));
    from = nl + 1;
  }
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
