#include "kit/modal_loop.h"

#include <algorithm>

#include "kit/event.h"
#include "platform/termination.h"

bool RunModalLoop(WinHandle w, const bool& done) {
  SetWindowModal(w, true);
  ActivateWindow(w);
  RefreshScreen();
  bool fed = true;
  while (!done && WindowExists(w)) {
    if (DispatchNextEvent(-1)) continue;
    // A wait for ever that brought nothing: the screen is gone, a test's
    // script ran out or the program is ending for a signal. Anything else
    // (an interrupted wait) just waits again.
    if (!ScreenStarted() || ScriptExhausted() || TerminationRequested()) {
      fed = false;
      break;
    }
  }
  return fed;
}

void CloseModalWindow(WinHandle w) {
  if (WindowExists(w)) CloseWindow(w);
  RedrawScreen();
}

WindowOptions CentredBoxOptions(int height, int width, uint8_t frameAttr, uint8_t textAttr) {
  WindowOptions o;
  o.top = (ScreenRows() - height) / 2;
  o.left = (ScreenCols() - width) / 2;
  o.bottom = o.top + height - 1;
  o.right = o.left + width - 1;
  o.frame = true;
  o.frameAttr = frameAttr;
  o.textAttr = textAttr;
  o.shadow = true;
  return o;
}

namespace {

int PlaceOnScreen(int fixed, int size, int screen) {
  int at = fixed >= 0 ? fixed : (screen - size) / 2;
  return std::clamp(at, 0, std::max(0, screen - size));
}

}  // namespace

void KeepBoxPlacedOnResize(WinHandle w, int fixedTop, int fixedLeft) {
  WindowHooksOf(w).onResize = [w, fixedTop, fixedLeft] {
    int top, left, bottom, right;
    WindowRect(w, top, left, bottom, right);
    const int height = bottom - top + 1, width = right - left + 1;
    top = PlaceOnScreen(fixedTop, height, ScreenRows());
    left = PlaceOnScreen(fixedLeft, width, ScreenCols());
    MoveWindow(w, top, left, top + height - 1, left + width - 1);
  };
}
