// Composition of the screen: the desktop, then every window from the bottom
// of the stack to the top (shadow, frame, title, frame texts, the visible
// part of its page), then the menu bar row, then the cursor.
#include <algorithm>

#include "kit/screen_backend.h"
#include "kit/window_internal.h"

namespace {

// CP437 box characters: corners top-left, top-right, bottom-left,
// bottom-right, then horizontal and vertical lines.
constexpr uint8_t kDoubleBox[6] = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
// Keeps the order of kDoubleBox, since DrawFrame uses the same indexes for both.
constexpr uint8_t kSingleBox[6] = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr uint8_t kDesktopAttr = 0x07;
constexpr uint8_t kShadowAttr = 0x08;

// True while the screen is being composed, so an onPaint hook that asks for a redraw does not
// start a second composition inside the first.
bool gComposing = false;

void Put(int row, int col, uint8_t ch, uint8_t attr) {
  ScreenCell(row, col) = Cell{ch, attr};
}

// Changes only the attributes, so the text underneath stays readable in the shadow colour. It
// falls one row down and two columns to the right: for columns 10 to 20 with bottom 8, the lower
// strip is row 9, columns 12 to 22.
void DrawShadow(const WindowOptions& o) {
  for (int c = o.left + 2; c <= o.right + 2; ++c) ScreenCell(o.bottom + 1, c).attr = kShadowAttr;
  for (int r = o.top + 1; r <= o.bottom; ++r) {
    ScreenCell(r, o.right + 1).attr = kShadowAttr;
    ScreenCell(r, o.right + 2).attr = kShadowAttr;
  }
}

void DrawFrame(const Window& win) {
  const WindowOptions& o = win.opt;
  const uint8_t* box = o.singleFrame ? kSingleBox : kDoubleBox;
  uint8_t attr = o.frameAttr;
  for (int c = o.left + 1; c < o.right; ++c) {
    Put(o.top, c, o.fullWidthTitleBar ? ' ' : box[4], attr);
    Put(o.bottom, c, box[4], attr);
  }
  for (int r = o.top + 1; r < o.bottom; ++r) {
    Put(r, o.left, box[5], attr);
    Put(r, o.right, box[5], attr);
  }
  Put(o.top, o.left, box[0], attr);
  Put(o.top, o.right, box[1], attr);
  Put(o.bottom, o.left, box[2], attr);
  Put(o.bottom, o.right, box[3], attr);

  int width = o.right - o.left + 1;
  int room = std::max(0, width - 2);
  // Cut to the width without the two corners. A title of 6 in a width of 20 starts 7 columns in;
  // one that fills the room starts at 1.
  std::string title = o.title.substr(0, std::min(o.title.size(), static_cast<size_t>(room)));
  int start = o.left + std::max(1, (width - static_cast<int>(title.size())) / 2);
  for (size_t i = 0; i < title.size(); ++i) {
    Put(o.top, start + static_cast<int>(i), static_cast<uint8_t>(title[i]), attr);
  }
  // Frame texts come after the line, corners and title and so cover them. Where edges share a
  // corner, the right edge overrides the top one and the bottom edge overrides the right one.
  for (size_t i = 0; i < win.frameTop.size(); ++i) {
    if (win.frameTop[i].set) ScreenCell(o.top, o.left + static_cast<int>(i)) = win.frameTop[i].cell;
  }
  for (size_t i = 0; i < win.frameRight.size(); ++i) {
    if (win.frameRight[i].set)
      ScreenCell(o.top + static_cast<int>(i), o.right) = win.frameRight[i].cell;
  }
  for (size_t i = 0; i < win.frameBottom.size(); ++i) {
    if (win.frameBottom[i].set) {
      ScreenCell(o.bottom, o.left + static_cast<int>(i)) = win.frameBottom[i].cell;
    }
  }
}

// Writes every inside cell, using blanks beyond the page, so nothing of the windows below shows
// through.
void DrawInside(const Window& win) {
  int inset = FrameInset(win);
  int top = win.opt.top + inset, left = win.opt.left + inset;
  int rows = std::max(0, win.opt.bottom - win.opt.top + 1 - 2 * inset);
  int cols = std::max(0, win.opt.right - win.opt.left + 1 - 2 * inset);
  Cell blank{' ', win.opt.textAttr};
  for (int r = 0; r < rows; ++r) {
    int pr = r + win.pageTop;
    for (int c = 0; c < cols; ++c) {
      int pc = c + win.pageLeft;
      // Only the upper ends need testing, because ClampScroll keeps both offsets at 0 or more.
      bool inPage = pr < win.pageRows && pc < win.pageCols;
      ScreenCell(top + r, left + c) =
          inPage ? win.page[static_cast<size_t>(pr) * win.pageCols + pc] : blank;
    }
  }
}

void PlaceCursor() {
  Window* win = FindWindow(ActiveWindow());
  if (win == nullptr || !win->cursorVisible) {
    ScreenSetCursor(0, 0, false);
    return;
  }
  int inset = FrameInset(*win);
  // The cursor is kept in page coordinates: row 30 with pageTop 20 is inside row 10. Scrolling it
  // out of view hides it without losing its place.
  int r = win->cursorRow - win->pageTop, c = win->cursorCol - win->pageLeft;
  int rows = win->opt.bottom - win->opt.top + 1 - 2 * inset;
  int cols = win->opt.right - win->opt.left + 1 - 2 * inset;
  bool shown = r >= 0 && c >= 0 && r < rows && c < cols;
  ScreenSetCursor(win->opt.top + inset + r, win->opt.left + inset + c, shown);
}

}  // namespace

void ComposeScreen() {
  if (gComposing || !ScreenStarted()) return;
  gComposing = true;
  for (int r = 0; r < ScreenRows(); ++r) {
    for (int c = 0; c < ScreenCols(); ++c) Put(r, c, ' ', kDesktopAttr);
  }
  // WindowStack returns a copy, so paint hooks may open or close windows during the loop. One
  // closed that way is skipped, and one opened waits for the next composition.
  for (WinHandle w : WindowStack()) {
    Window* win = FindWindow(w);
    if (win == nullptr || win->hidden) continue;
    if (win->hooks.onPaint) {
      // A copy, since the hook may close its window and destroy the stored function while it runs.
      std::function<void()> paint = win->hooks.onPaint;
      paint();
      // The old pointer may be dangling after the hook, so the window is looked up again.
      win = FindWindow(w);
      if (win == nullptr) continue;
    }
    if (win->opt.shadow) DrawShadow(win->opt);
    if (win->opt.frame) DrawFrame(*win);
    DrawInside(*win);
  }
  // Drawn after the windows, so the menu bar row is not left covered by a window reaching row 0.
  DrawMenuBarRow();
  PlaceCursor();
  gComposing = false;
}

void RedrawScreen() {
  ComposeScreen();
  ScreenFlush();
}

void RefreshScreen() {
  RedrawScreen();
}

void RefreshTopWindow(WinHandle w) {
  const auto& stack = WindowStack();
  Window* win = FindWindow(w);
  // Only a plain window on top of all the others can be drawn alone: what
  // lies below it cannot have changed its cells.
  if (gComposing || !ScreenStarted() || stack.empty() || stack.back() != w || win == nullptr ||
      win->hidden || win->hooks.onPaint) {
    RefreshScreen();
    return;
  }
  // Draws over the last composed screen and leaves the shadow and cursor alone. After a move or a
  // shrink the old cells would remain, so those changes need RedrawScreen.
  if (win->opt.frame) DrawFrame(*win);
  DrawInside(*win);
  ScreenFlush();
}
