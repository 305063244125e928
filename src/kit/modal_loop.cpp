#include "kit/modal_loop.h"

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
