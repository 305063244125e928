// The percentage box of the long mailbox operations. Only one is open at a
// time; totals of 4096 bytes or less get no box at all.
#include <cstdio>

#include "kit/screen.h"
#include "kit/window.h"
#include "support/notice.h"

namespace {

constexpr uint32_t kSmallestTotal = 4096;
constexpr int kBarCells = 20;
constexpr uint8_t kLightShade = 0xB0;
constexpr uint8_t kDarkShade = 0xB2;
constexpr char kSpinner[6] = {'|', '/', '-', '|', '-', '\\'};

struct ProgressState {
  uint32_t total = 0;
  uint16_t lastPercent = 0;
  int spinner = 0;  // phase 1..6 as index 0..5 of the next one to show
  WinHandle window = 0;
  bool open = false;
};
ProgressState gProgress;

constexpr uint8_t kBoxAttr = 0x70;

void DrawInnerFrame(WinHandle w) {
  // Single-line frame from row 2, column 2 to row 4, column 23.
  WriteText(w, 2, 2,
            std::string(1, char(0xDA)) + std::string(20, char(0xC4)) + std::string(1, char(0xBF)),
            kBoxAttr);
  WriteText(w, 3, 2, std::string(1, char(0xB3)), kBoxAttr);
  WriteText(w, 3, 23, std::string(1, char(0xB3)), kBoxAttr);
  WriteText(w, 4, 2,
            std::string(1, char(0xC0)) + std::string(20, char(0xC4)) + std::string(1, char(0xD9)),
            kBoxAttr);
}

}  // namespace

void ProgressBox(const char* text, uint32_t total, uint32_t done) {
  ProgressState& p = gProgress;
  if (p.open && total == 0 && done == 0 && text == nullptr) {
    if (WindowExists(p.window)) CloseWindow(p.window);
    p = ProgressState{};
    RefreshScreen();
    return;
  }
  if (!p.open) {
    if (!text || total <= kSmallestTotal) return;
    p.total = total;
    p.lastPercent = 0;
    p.spinner = 0;
    p.open = true;
    if (!ScreenStarted()) return;
    WindowOptions o;
    int rows = 6, cols = 26;
    o.top = (ScreenRows() - rows - 2) / 2;
    o.left = (ScreenCols() - cols - 2) / 2;
    o.bottom = o.top + rows + 1;
    o.right = o.left + cols + 1;
    o.title = text;
    o.frameAttr = kBoxAttr;
    o.textAttr = kBoxAttr;
    p.window = OpenWindow(o);
    DrawInnerFrame(p.window);
    WriteText(p.window, 3, 3, std::string(kBarCells, char(kLightShade)), kBoxAttr);
    WriteText(p.window, 4, 12, "0%", kBoxAttr);
    RefreshScreen();
    return;
  }
  // Advance.
  bool screen = ScreenStarted() && WindowExists(p.window);
  if (screen) WriteText(p.window, 4, 10, std::string(1, kSpinner[p.spinner]), kBoxAttr);
  p.spinner = (p.spinner + 1) % 6;
  if (text && screen) {
    ClearRow(p.window, 1);
    WriteText(p.window, 1, 1, text, kBoxAttr);
  }
  if (done == 0 || p.total == 0) {
    if (screen) RefreshScreen();
    return;
  }
  // A file that grew past the total counts as done; the conversion of a
  // larger quotient would not fit the 16-bit percentage.
  double share = double(done) / double(p.total) * 100.0;
  uint16_t percent = share > 100.0 ? 100 : uint16_t(share);
  if (percent == 0 || percent == p.lastPercent) {
    if (screen) RefreshScreen();
    return;
  }
  if (screen) {
    char buf[16];
    snprintf(buf, sizeof buf, " %u%% ", unsigned(percent));
    WriteText(p.window, 4, 11, buf, kBoxAttr);
    int cells = percent / 5;
    if (cells > kBarCells) cells = kBarCells;
    WriteText(p.window, 3, 3, std::string(size_t(cells), char(kDarkShade)), kBoxAttr);
    RefreshScreen();
  }
  p.lastPercent = percent;
}

// For tests: whether a box is open and the last percentage it showed.
bool ProgressBoxOpen() {
  return gProgress.open;
}
uint16_t ProgressBoxPercent() {
  return gProgress.lastPercent;
}
