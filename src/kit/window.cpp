// Windows: rectangles with an optional frame and a virtual page shown through
// the inside with a scroll offset, kept in the kit's window list.
#include <algorithm>
#include <map>
#include <memory>

#include "kit/box_text.h"
#include "kit/event.h"
#include "kit/screen_backend.h"
#include "kit/window_internal.h"

namespace {

// Owns the windows and serves calls made by handle; a handle is looked up on each call, and an
// unknown one is ignored or gives a fallback value. Two handle lists run beside the owning map,
// one in opening order and one in stacking order, and all three have to change together. Text is
// written to a window's page cells, and a scroll offset picks the part in view. Closing runs a
// hook, and raising or closing can leave a pending reactivation, held until it is taken.
std::map<WinHandle, std::unique_ptr<Window>> gWindows;
std::vector<WinHandle> gOpenOrder;  // the window list
std::vector<WinHandle> gStack;      // bottom to top; the last one is active
// Handles count up from 1, so 0 can mean no window.
WinHandle gNextHandle = 1;
WinHandle gPendingReactivation = 0;

// Both edges of the rectangle are inclusive: top 2 to bottom 10 is 9 rows, or 7 inside a frame.
int InsideRows(const Window& win) {
  return std::max(0, win.opt.bottom - win.opt.top + 1 - 2 * FrameInset(win));
}
int InsideCols(const Window& win) {
  return std::max(0, win.opt.right - win.opt.left + 1 - 2 * FrameInset(win));
}

Cell Blank(const Window& win) {
  return Cell{' ', win.opt.textAttr};
}

// The grid helper is given the old size, so the stored rows and columns change only after the
// call.
void ResizePageCells(Window& win, int rows, int cols) {
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);
  ResizeCellGrid(win.page, win.pageRows, win.pageCols, rows, cols, Blank(win));
  win.pageRows = rows;
  win.pageCols = cols;
}

// A number read off window w by `read`, 0 when there is no such window.
template <typename Read>
int ReadWindow(WinHandle w, Read read) {
  const Window* win = FindWindow(w);
  return win ? read(*win) : 0;
}

// Keeps the offset between 0 and the last position that still fills the view: a 50-row page in a
// 20-row view scrolls to 30 at most, and a page smaller than the view stays at 0.
void ClampScroll(Window& win) {
  win.pageTop = std::clamp(win.pageTop, 0, std::max(0, win.pageRows - InsideRows(win)));
  win.pageLeft = std::clamp(win.pageLeft, 0, std::max(0, win.pageCols - InsideCols(win)));
}

void FitFrameText(Window& win) {
  size_t width = static_cast<size_t>(std::max(0, win.opt.right - win.opt.left + 1));
  win.frameTop.resize(width);
  win.frameBottom.resize(width);
  win.frameRight.resize(static_cast<size_t>(std::max(0, win.opt.bottom - win.opt.top + 1)));
}

// The rectangle is set first because the inside size, the scroll limit and the frame arrays are
// worked out from it. A bottom above the top is pulled level with it, leaving one row. An
// automatic page is refitted before the scroll is clamped against it.
void SetRect(Window& win, int top, int left, int bottom, int right) {
  win.opt.top = top;
  win.opt.left = left;
  win.opt.bottom = std::max(bottom, top);
  win.opt.right = std::max(right, left);
  if (win.autoPage) ResizePageCells(win, InsideRows(win), InsideCols(win));
  ClampScroll(win);
  FitFrameText(win);
}

// Null for a position off the page, which is how the text writers clip. Cells are stored row by
// row: row 2, column 5 of an 80-column page is index 165.
Cell* PageCellPtr(Window& win, int row, int col) {
  if (row < 0 || col < 0 || row >= win.pageRows || col >= win.pageCols) return nullptr;
  return &win.page[static_cast<size_t>(row) * win.pageCols + col];
}

void Raise(WinHandle w) {
  auto it = std::find(gStack.begin(), gStack.end(), w);
  if (it == gStack.end() || it + 1 == gStack.end()) return;
  gStack.erase(it);
  gStack.push_back(w);
}

}  // namespace

Window* FindWindow(WinHandle w) {
  auto it = gWindows.find(w);
  return it == gWindows.end() ? nullptr : it->second.get();
}

int FrameInset(const Window& win) {
  return win.opt.frame ? 1 : 0;
}

// The lookup result is used untested, which relies on every handle in the stack also being in the
// map.
WinHandle TopLevelWindow() {
  for (auto it = gStack.rbegin(); it != gStack.rend(); ++it) {
    const Window* win = FindWindow(*it);
    if (!win->modal && !win->floating) return *it;
  }
  return 0;
}

WinHandle TakePendingReactivation() {
  WinHandle w = gPendingReactivation;
  gPendingReactivation = 0;
  return w;
}

WinHandle OpenWindow(const WindowOptions& options) {
  auto win = std::make_unique<Window>();
  win->handle = gNextHandle++;
  win->opt = options;
  // One size left at 0 is enough to make the page automatic, and a later move then refits both
  // dimensions to the inside.
  win->autoPage = options.pageRows <= 0 || options.pageCols <= 0;
  SetRect(*win, options.top, options.left, options.bottom, options.right);
  int rows = options.pageRows > 0 ? options.pageRows : InsideRows(*win);
  int cols = options.pageCols > 0 ? options.pageCols : InsideCols(*win);
  ResizePageCells(*win, rows, cols);
  win->opt.pageRows = rows;
  win->opt.pageCols = cols;
  WinHandle handle = win->handle;
  gWindows[handle] = std::move(win);
  gOpenOrder.push_back(handle);
  gStack.push_back(handle);
  if (options.helpItem != 0 && ActiveWindow() == handle) SetHelpItem(options.helpItem);
  return handle;
}

void ReactivateWindow(WinHandle w) {
  Window* win = FindWindow(w);
  if (win == nullptr) return;
  if (win->opt.helpItem != 0) SetHelpItem(win->opt.helpItem);
  // Called through a copy, so the function stays alive even if it closes this window.
  if (std::function<void()> hook = win->hooks.onReactivate) hook();
}

void CloseWindow(WinHandle w) {
  Window* win = FindWindow(w);
  if (win == nullptr || win->closing) return;
  // Set before the hook runs, so closing the same window again from inside onClose returns at once
  // instead of recursing.
  win->closing = true;
  if (win->hooks.onClose) {
    std::function<void()> onClose = win->hooks.onClose;
    onClose();
  }
  // Read after onClose, which may have changed what is active, and before the erase below destroys
  // the window.
  bool wasActive = ActiveWindow() == w;
  bool wasModal = win->modal;
  gOpenOrder.erase(std::remove(gOpenOrder.begin(), gOpenOrder.end(), w), gOpenOrder.end());
  gStack.erase(std::remove(gStack.begin(), gStack.end(), w), gStack.end());
  gWindows.erase(w);
  // Dialogs and boxes (modal) are bracketed by their callers, who reactivate
  // the window below themselves; a closing top-level window hands over here.
  WinHandle next = ActiveWindow();
  if (wasActive && !wasModal && next != 0 && !FindWindow(next)->modal) gPendingReactivation = next;
}

namespace {
bool gClosingSession = false;
}  // namespace

void CloseSessionWindows() {
  // Only the outermost call clears the flag, so it stays set when a close routine calls this
  // function again.
  bool outer = !gClosingSession;
  gClosingSession = true;
  // One at a time from the newest: a close routine may close others itself.
  for (;;) {
    // The last match in opening order wins. The scan starts afresh after each close because
    // onClose may change the list, and windows already closing are skipped, or the loop would keep
    // picking one that CloseWindow ignores.
    WinHandle newest = 0;
    for (WinHandle h : gOpenOrder) {
      const Window* win = FindWindow(h);
      if (win && win->opt.session && !win->closing) newest = h;
    }
    if (newest == 0) break;
    CloseWindow(newest);
  }
  if (outer) gClosingSession = false;
}

bool ClosingSessionWindows() {
  return gClosingSession;
}

bool WindowExists(WinHandle w) {
  return FindWindow(w) != nullptr;
}

// The reactivation is only recorded here; the window's hook runs when ReactivateWindow is called
// for it. Raising a modal window records nothing.
void ActivateWindow(WinHandle w) {
  if (!WindowExists(w) || ActiveWindow() == w) return;
  Raise(w);
  if (!FindWindow(w)->modal) gPendingReactivation = w;
}

// Floating windows are passed over however high they sit, but modal and hidden ones count.
WinHandle ActiveWindow() {
  for (auto it = gStack.rbegin(); it != gStack.rend(); ++it) {
    if (!FindWindow(*it)->floating) return *it;
  }
  return 0;
}

void ActivateNextWindow() {
  WinHandle active = ActiveWindow();
  Window* win = FindWindow(active);
  if (win == nullptr || win->modal) return;
  std::vector<WinHandle> candidates;
  // A hidden window is left out unless it is the active one, which is needed as the starting point
  // of the step.
  for (WinHandle h : gOpenOrder) {
    const Window* candidate = FindWindow(h);
    if (!candidate->modal && !candidate->floating && (!candidate->hidden || h == active))
      candidates.push_back(h);
  }
  auto it = std::find(candidates.begin(), candidates.end(), active);
  if (it == candidates.end() || candidates.size() < 2) return;
  ++it;
  // Wraps round: with candidates 3, 5 and 8 and 8 active, the next is 3.
  ActivateWindow(it == candidates.end() ? candidates.front() : *it);
}

void SetWindowHooks(WinHandle w, const WindowHooks& hooks) {
  if (Window* win = FindWindow(w)) win->hooks = hooks;
}

// An unknown handle yields a shared dummy, emptied on each such call so that hooks written to it
// earlier do not show up. A reference to a real window's hooks is good only until that window
// closes.
WindowHooks& WindowHooksOf(WinHandle w) {
  static WindowHooks none;
  if (Window* win = FindWindow(w)) return win->hooks;
  none = WindowHooks{};
  return none;
}

const WindowOptions& WindowOptionsOf(WinHandle w) {
  static const WindowOptions none;
  Window* win = FindWindow(w);
  return win ? win->opt : none;
}

std::vector<WinHandle> WindowList() {
  return gOpenOrder;
}
// Splits off the floating windows, keeping the order within each group, then puts them back as a
// block. A floating palette, an editor and a modal dialog, bottom to top, come out as editor,
// palette, dialog.
std::vector<WinHandle> WindowStack() {
  std::vector<WinHandle> stack, floating;
  stack.reserve(gStack.size());
  for (WinHandle w : gStack) (FindWindow(w)->floating ? floating : stack).push_back(w);
  if (floating.empty()) return stack;
  // Floating windows go above the active top-level window, below the
  // dialogs, menus and boxes opened over it.
  auto above = stack.end();
  // base() of a reverse iterator points just past its element, so the insert lands directly above
  // the topmost non-modal window. If all the others are modal, the floating ones go on top.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (!FindWindow(*it)->modal) {
      above = it.base();
      break;
    }
  }
  stack.insert(above, floating.begin(), floating.end());
  return stack;
}

void SetWindowModal(WinHandle w, bool modal) {
  if (Window* win = FindWindow(w)) win->modal = modal;
}

void SetWindowHidden(WinHandle w, bool hidden) {
  if (Window* win = FindWindow(w)) win->hidden = hidden;
}

void SetWindowFloating(WinHandle w, bool floating) {
  if (Window* win = FindWindow(w)) win->floating = floating;
}

bool WindowFloating(WinHandle w) {
  Window* win = FindWindow(w);
  return win != nullptr && win->floating;
}

bool WindowHidden(WinHandle w) {
  Window* win = FindWindow(w);
  return win != nullptr && win->hidden;
}

bool WindowModal(WinHandle w) {
  Window* win = FindWindow(w);
  return win != nullptr && win->modal;
}

void SetWindowMenuBar(WinHandle w, uint16_t menuNumber) {
  if (Window* win = FindWindow(w)) win->opt.menuBar = menuNumber;
}

void SetWindowTitle(WinHandle w, const std::string& title) {
  if (Window* win = FindWindow(w)) win->opt.title = title;
}

namespace {

std::vector<FrameCell>& FrameCellsOf(Window& win, FrameEdge edge) {
  return edge == FrameEdge::Top      ? win.frameTop
         : edge == FrameEdge::Bottom ? win.frameBottom
                                     : win.frameRight;
}

}  // namespace

// On the right edge, col is a row offset from the window's top. Text is clipped at both ends: from
// col -2 the first two characters are dropped and the third lands on 0.
void WriteFrameText(WinHandle w, FrameEdge edge, int col, const std::string& text, uint8_t attr) {
  Window* win = FindWindow(w);
  if (win == nullptr || !win->opt.frame) return;
  std::vector<FrameCell>& cells = FrameCellsOf(*win, edge);
  for (size_t i = 0; i < text.size(); ++i) {
    long c = col + static_cast<long>(i);
    if (c < 0 || c >= static_cast<long>(cells.size())) continue;
    cells[c].set = true;
    cells[c].cell = Cell{static_cast<uint8_t>(text[i]), attr};
  }
}

void ClearFrameText(WinHandle w, FrameEdge edge) {
  Window* win = FindWindow(w);
  if (win == nullptr) return;
  for (FrameCell& cell : FrameCellsOf(*win, edge)) cell = FrameCell{};
}

void ClearFrameText(WinHandle w) {
  for (FrameEdge edge : {FrameEdge::Top, FrameEdge::Bottom, FrameEdge::Right})
    ClearFrameText(w, edge);
}

void WriteText(WinHandle w, int row, int col, const std::string& text, uint8_t attr) {
  Window* win = FindWindow(w);
  if (win == nullptr) return;
  for (size_t i = 0; i < text.size(); ++i) {
    if (Cell* cell = PageCellPtr(*win, row, col + static_cast<int>(i))) {
      *cell = Cell{static_cast<uint8_t>(text[i]), attr};
    }
  }
}

void WriteText(WinHandle w, int row, int col, const std::string& text) {
  WriteText(w, row, col, text, WindowTextAttr(w));
}

// Counts the columns the text fills. ESC V and ESC L are skipped as two bytes and ESC A as three,
// so ESC A, one more byte and "Hi" count as 2. An ESC before any other byte, or at the very end,
// counts as a column.
int StyledTextLength(const std::string& text) {
  int length = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b' && i + 1 < text.size()) {
      if (text[i + 1] == 'V' || text[i + 1] == 'L') {
        ++i;
        continue;
      }
      if (text[i + 1] == 'A') {
        i += 2;
        continue;
      }
    }
    ++length;
  }
  return length;
}

int WriteStyledText(WinHandle w, int row, int col, const std::string& text, uint8_t attr) {
  Window* win = FindWindow(w);
  if (win == nullptr) return col;
  size_t i = 0;
  if (text.compare(0, 2, "\x1bV") == 0) {
    // Replaces the caller's column, centring in the visible width and not the page's: 6 columns of
    // text in a 20-column view start at 7. Text wider than the view starts at 0.
    col = std::max(0, (InsideCols(*win) - StyledTextLength(text.substr(2))) / 2);
    i = 2;
  }
  bool centred = false;  // only a leading ESC V centres; later ones are dropped
  for (; i < text.size(); ++i) {
    if (size_t length = ApplyStyleEscape(text, i, attr, centred)) {
      i += length - 1;
      continue;
    }
    // The column advances even when the cell is off the page, so the returned column includes
    // clipped text.
    if (Cell* cell = PageCellPtr(*win, row, col)) *cell = Cell{static_cast<uint8_t>(text[i]), attr};
    ++col;
  }
  return col;
}

void FillRow(WinHandle w, int row, int col, int count, uint8_t ch, uint8_t attr) {
  Window* win = FindWindow(w);
  if (win == nullptr) return;
  for (int i = 0; i < count; ++i) {
    if (Cell* cell = PageCellPtr(*win, row, col + i)) *cell = Cell{ch, attr};
  }
}

void ClearWindow(WinHandle w) {
  Window* win = FindWindow(w);
  if (win == nullptr) return;
  std::fill(win->page.begin(), win->page.end(), Blank(*win));
}

void ClearRow(WinHandle w, int row) {
  Window* win = FindWindow(w);
  if (win == nullptr) return;
  FillRow(w, row, 0, win->pageCols, ' ', win->opt.textAttr);
}

void RecolourWindow(WinHandle w, uint8_t textAttr) {
  Window* win = FindWindow(w);
  if (win == nullptr) return;
  win->opt.textAttr = textAttr;
  for (Cell& cell : win->page) cell.attr = textAttr;
}

// Cells already on the page keep their colours, unlike in RecolourWindow; the new text attribute
// serves later blanks and text written without one.
void SetWindowColours(WinHandle w, uint8_t frameAttr, uint8_t textAttr) {
  Window* win = FindWindow(w);
  if (win == nullptr) return;
  win->opt.frameAttr = frameAttr;
  win->opt.textAttr = textAttr;
}

uint8_t WindowTextAttr(WinHandle w) {
  Window* win = FindWindow(w);
  return win ? win->opt.textAttr : 0x07;
}

Cell PageCell(WinHandle w, int row, int col) {
  Window* win = FindWindow(w);
  if (win == nullptr) return Cell{};
  Cell* cell = PageCellPtr(*win, row, col);
  return cell ? *cell : Blank(*win);
}

// A printRows hook replaces the page as the source. Otherwise each page row goes out at full
// width, with its trailing blanks and any part scrolled out of view.
void WindowTextRows(WinHandle w, const PrintRowSink& row) {
  Window* win = FindWindow(w);
  if (win == nullptr) return;
  if (win->hooks.printRows) {
    std::function<void(const PrintRowSink&)> hook = win->hooks.printRows;
    hook(row);
    return;
  }
  std::string text;
  for (int r = 0; r < win->pageRows; ++r) {
    text.clear();
    for (int c = 0; c < win->pageCols; ++c) {
      Cell* cell = PageCellPtr(*win, r, c);
      text += char(cell ? cell->ch : ' ');
    }
    row(text);
  }
}

// Ends automatic sizing, so later moves leave the page at this size. The scroll is clamped last
// because a smaller page may end before the old offset.
void ResizePage(WinHandle w, int rows, int cols) {
  Window* win = FindWindow(w);
  if (win == nullptr) return;
  win->autoPage = false;
  ResizePageCells(*win, rows, cols);
  win->opt.pageRows = win->pageRows;
  win->opt.pageCols = win->pageCols;
  ClampScroll(*win);
}

int PageRows(WinHandle w) {
  return ReadWindow(w, [](const Window& win) { return win.pageRows; });
}

int PageCols(WinHandle w) {
  return ReadWindow(w, [](const Window& win) { return win.pageCols; });
}

int ViewRows(WinHandle w) {
  return ReadWindow(w, [](const Window& win) { return InsideRows(win); });
}

int ViewCols(WinHandle w) {
  return ReadWindow(w, [](const Window& win) { return InsideCols(win); });
}

void ScrollPageTo(WinHandle w, int topRow, int leftCol) {
  Window* win = FindWindow(w);
  if (win == nullptr) return;
  win->pageTop = topRow;
  win->pageLeft = leftCol;
  ClampScroll(*win);
}

int PageTop(WinHandle w) {
  return ReadWindow(w, [](const Window& win) { return win.pageTop; });
}

int PageLeft(WinHandle w) {
  return ReadWindow(w, [](const Window& win) { return win.pageLeft; });
}

void MoveWindow(WinHandle w, int top, int left, int bottom, int right) {
  Window* win = FindWindow(w);
  if (win == nullptr) return;
  SetRect(*win, top, left, bottom, right);
  win->maximized = false;
}

void MaximizeWindow(WinHandle w) {
  Window* win = FindWindow(w);
  if (win == nullptr) return;
  // A second call while maximized must not save again, or the full-screen rectangle would replace
  // the one to restore. The rectangle is still set anew below, which picks up a changed screen
  // size.
  if (!win->maximized) {
    win->savedTop = win->opt.top;
    win->savedLeft = win->opt.left;
    win->savedBottom = win->opt.bottom;
    win->savedRight = win->opt.right;
  }
  SetRect(*win, kDesktopTop, 0, ScreenRows() - 1, ScreenCols() - 1);
  win->maximized = true;
}

void RestoreWindow(WinHandle w) {
  Window* win = FindWindow(w);
  if (win == nullptr || !win->maximized) return;
  SetRect(*win, win->savedTop, win->savedLeft, win->savedBottom, win->savedRight);
  win->maximized = false;
}

bool WindowMaximized(WinHandle w) {
  Window* win = FindWindow(w);
  return win != nullptr && win->maximized;
}

void WindowRect(WinHandle w, int& top, int& left, int& bottom, int& right) {
  Window* win = FindWindow(w);
  if (win == nullptr) {
    top = left = bottom = right = 0;
    return;
  }
  top = win->opt.top;
  left = win->opt.left;
  bottom = win->opt.bottom;
  right = win->opt.right;
}

void SetWindowCursor(WinHandle w, int row, int col, bool visible) {
  Window* win = FindWindow(w);
  if (win == nullptr) return;
  win->cursorRow = row;
  win->cursorCol = col;
  win->cursorVisible = visible;
}

// The frame counts as part of the window, and a hidden window lets the position fall through to
// those below.
WinHandle WindowAt(int row, int col) {
  std::vector<WinHandle> stack = WindowStack();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    const Window* win = FindWindow(*it);
    if (win->hidden) continue;
    const WindowOptions& o = win->opt;
    if (row >= o.top && row <= o.bottom && col >= o.left && col <= o.right) return *it;
  }
  return 0;
}

// In a framed window at top 5 scrolled down by 10, screen row 8 is inside row 2 and page row 12.
// The outputs are set even when the position is on the frame or outside and the result is false;
// for an unknown handle they are left alone.
bool ScreenToPage(WinHandle w, int row, int col, int& pageRow, int& pageCol) {
  Window* win = FindWindow(w);
  if (win == nullptr) return false;
  int inset = FrameInset(*win);
  int insideRow = row - win->opt.top - inset;
  int insideCol = col - win->opt.left - inset;
  pageRow = insideRow + win->pageTop;
  pageCol = insideCol + win->pageLeft;
  return insideRow >= 0 && insideCol >= 0 && insideRow < InsideRows(*win) &&
         insideCol < InsideCols(*win);
}

void CloseAllWindows() {
  while (!gStack.empty()) {
    // The top is read afresh each round, since closing one window may close or open others.
    WinHandle top = gStack.back();
    CloseWindow(top);
    // A window whose onClose reopened itself or refused must not loop for ever.
    if (WindowExists(top)) {
      gStack.erase(std::remove(gStack.begin(), gStack.end(), top), gStack.end());
      gOpenOrder.erase(std::remove(gOpenOrder.begin(), gOpenOrder.end(), top), gOpenOrder.end());
      gWindows.erase(top);
    }
  }
  // The closes above may have recorded a window that is gone by now.
  gPendingReactivation = 0;
}
