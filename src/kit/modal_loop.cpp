#include "kit/modal_loop.h"

#include "kit/event.h"

bool RunModalLoop(WinHandle w, const bool& done) {
  SetWindowModal(w, true);
  ActivateWindow(w);
  RefreshScreen();
  bool fed = true;
  while (!done && WindowExists(w)) {
    if (DispatchNextEvent(-1)) continue;
    // A wait for ever that brought nothing: the screen is gone or a test's
    // script ran out. Anything else (an interrupted wait) just waits again.
    if (!ScreenStarted() || ScriptExhausted()) {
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
