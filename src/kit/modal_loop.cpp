#include "kit/modal_loop.h"

#include "kit/event.h"

namespace {
int gModalDepth = 0;
}

bool RunModalLoop(WinHandle w, const bool& done) {
  ++gModalDepth;
  SetWindowModal(w, true);
  ActivateWindow(w);
  RefreshScreen();
  bool fed = true;
  while (!done && WindowExists(w)) {
    if (!DispatchNextEvent(-1)) {
      fed = false;
      break;
    }
  }
  --gModalDepth;
  return fed;
}

int ModalDepth() {
  return gModalDepth;
}

void CloseModalWindow(WinHandle w) {
  if (WindowExists(w)) CloseWindow(w);
  RedrawScreen();
}
