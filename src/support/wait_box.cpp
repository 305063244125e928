// The box of a step the user waits for without knowing its size: shown only
// once the step has run for half a second, so that the usual short send
// flickers nothing onto the screen, then kept up to date at most every
// kRedrawMs with the latest status line.
#include <string>

#include "kit/modal_loop.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "support/notice.h"

namespace {

// How long a step runs before its box appears.
constexpr uint32_t kShowAfterMs = 500;
// At most about 20 redraws a second.
constexpr uint32_t kRedrawMs = 50;
constexpr int kBoxRows = 3;
constexpr int kBoxCols = 36;
constexpr uint8_t kBoxAttr = 0x70;

struct WaitBoxState {
  bool begun = false;
  std::string title;
  uint32_t started = 0;     // ScreenNow() at the start of the step
  uint32_t lastRedraw = 0;  // ScreenNow() of the last redraw
  WinHandle window = 0;
};
WaitBoxState gWaitBox;

void OpenBox(WaitBoxState& b) {
  // Framed, without the shadow of the boxes that wait for an answer.
  WindowOptions o = CentredBoxOptions(kBoxRows + 2, kBoxCols + 2, kBoxAttr, kBoxAttr);
  o.shadow = false;
  o.title = b.title;
  b.window = OpenWindow(o);
}

}  // namespace

void BeginWaitBox(const char* title) {
  EndWaitBox();
  WaitBoxState& b = gWaitBox;
  b.begun = true;
  b.title = title;
  b.started = ScreenNow();
}

void UpdateWaitBox(const std::string& status) {
  WaitBoxState& b = gWaitBox;
  if (!b.begun || !ScreenStarted()) return;
  const uint32_t now = ScreenNow();
  if (!b.window) {
    if (now - b.started <= kShowAfterMs) return;
    OpenBox(b);
  } else if (!WindowExists(b.window) || now - b.lastRedraw < kRedrawMs) {
    return;
  }
  ClearRow(b.window, 1);
  const std::string shown = status.substr(0, kBoxCols - 2);
  WriteText(b.window, 1, (kBoxCols - int(shown.size())) / 2, shown, kBoxAttr);
  b.lastRedraw = now;
  RefreshTopWindow(b.window);
}

void EndWaitBox() {
  WaitBoxState& b = gWaitBox;
  const bool shown = b.window != 0;
  if (shown && WindowExists(b.window)) CloseWindow(b.window);
  b = WaitBoxState{};
  if (shown && ScreenStarted()) RefreshScreen();
}

bool WaitBoxShown() {
  return gWaitBox.window != 0 && WindowExists(gWaitBox.window);
}
