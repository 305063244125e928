// The percentage box of the long mailbox operations. Only one is open at a
// time; totals of 4096 bytes or less get no box at all.
//
// A read or a save advances the box once per message, hundreds of thousands
// of times; the box's page is updated each time (a few cells), but it goes
// to the screen only when its percentage changes or, for the spinner and
// the message number, at most every kRedrawMs, and then only its own cells.
#include <cstdio>
#include <string>
#include <string_view>

#include "kit/modal_loop.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "support/notice.h"

namespace {

constexpr uint64_t kSmallestTotal = 4096;
// At most about 20 redraws a second between changes of the percentage.
constexpr uint32_t kRedrawMs = 50;
constexpr int kBarCells = 20;
constexpr uint8_t kLightShade = 0xB0;
constexpr uint8_t kDarkShade = 0xB2;
constexpr char kSpinner[6] = {'|', '/', '-', '|', '-', '\\'};

struct ProgressState {
  uint64_t total = 0;
  uint32_t lastRedraw = 0;  // ScreenNow() of the last redraw
  uint16_t lastPercent = 0;
  int spinner = 0;   // phase 1..6 as index 0..5 of the next one to show
  std::string text;  // the status line given last
  bool textPending = false;
  WinHandle window = 0;
  bool open = false;
};
ProgressState gProgress;

constexpr uint8_t kBoxAttr = 0x70;
// The inside of the box: the status line, the bar in its frame, the
// percentage.
constexpr int kBoxRows = 6, kBoxCols = 26;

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

// The box's own cells to the screen; the caller decided it is due.
void Redraw(ProgressState& p) {
  p.lastRedraw = ScreenNow();
  RefreshTopWindow(p.window);
}

}  // namespace

void ProgressBox(const char* text, uint64_t total, uint64_t done) {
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
    // Framed, without the shadow of the boxes that wait for an answer.
    WindowOptions o = CentredBoxOptions(kBoxRows + 2, kBoxCols + 2, kBoxAttr, kBoxAttr);
    o.shadow = false;
    o.title = text;
    p.window = OpenWindow(o);
    DrawInnerFrame(p.window);
    WriteText(p.window, 3, 3, std::string(kBarCells, char(kLightShade)), kBoxAttr);
    WriteText(p.window, 4, 12, "0%", kBoxAttr);
    RefreshScreen();
    p.lastRedraw = ScreenNow();
    return;
  }
  // Advance: the state moves on every call; the page and the screen only
  // when the percentage changes or a redraw is due.
  p.spinner = (p.spinner + 1) % 6;
  if (text) {
    p.text.assign(text);
    p.textPending = true;
  }
  uint16_t percent = p.lastPercent;
  if (done != 0 && p.total != 0) {
    // A file that grew past the total counts as done; the conversion of a
    // larger quotient would not fit the 16-bit percentage.
    double share = double(done) / double(p.total) * 100.0;
    uint16_t now = share > 100.0 ? 100 : uint16_t(share);
    if (now != 0) percent = now;
  }
  bool changed = percent != p.lastPercent;
  p.lastPercent = percent;
  if (!ScreenStarted() || !WindowExists(p.window)) return;
  if (!changed && ScreenNow() - p.lastRedraw < kRedrawMs) return;
  // The spinner shows the phase before this call's step, as it always did.
  WriteText(p.window, 4, 10, std::string(1, kSpinner[(p.spinner + 5) % 6]), kBoxAttr);
  if (p.textPending) {
    // The text may carry the in-line escapes (ESC V centres it); it has the
    // whole inside width, so a long message number is not cut.
    ClearRow(p.window, 1);
    bool centred = std::string_view(p.text).substr(0, 2) == kCentre;
    WriteStyledText(p.window, 1, centred ? 0 : 1, p.text, kBoxAttr);
    p.textPending = false;
  }
  if (changed) {
    char buf[16];
    snprintf(buf, sizeof buf, " %u%% ", unsigned(percent));
    WriteText(p.window, 4, 11, buf, kBoxAttr);
    int cells = percent / 5;
    if (cells > kBarCells) cells = kBarCells;
    WriteText(p.window, 3, 3, std::string(size_t(cells), char(kDarkShade)), kBoxAttr);
  }
  Redraw(p);
}

// For tests: whether a box is open and the last percentage it showed.
bool ProgressBoxOpen() {
  return gProgress.open;
}
uint16_t ProgressBoxPercent() {
  return gProgress.lastPercent;
}
