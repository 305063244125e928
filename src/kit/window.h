// Windows: framed or bare rectangles on the screen, each with a virtual page
// (a grid of cells that may be larger than the window) shown through the
// window's inside with a scroll offset. Windows form the kit's window list in
// opening order; the last activated one is on top and gets the input.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/screen.h"

using WinHandle = int;  // 0: no window

// Right: the right-hand frame column, written top to bottom (col is the row).
enum class FrameEdge { Top, Bottom, Right };

struct WindowOptions {
  int top = 0, left = 0, bottom = 24, right = 79;  // screen cells, frame included
  bool frame = true;
  uint8_t frameAttr = 0x0F;
  uint8_t textAttr = 0x07;
  std::string title;  // drawn centred in the top frame
  int pageRows = 0;   // virtual page size; 0: the inside of the window
  int pageCols = 0;
  uint16_t windowMenu = 0;  // resource number of its window menu (KovalaSysMenu...)
  uint16_t keyTable = 0;    // resource number of its key table
  uint16_t menuBar = 0;     // resource number of a menu bar shown on row 0 while active
  bool shadow = false;
  bool fullWidthTitleBar = false;
  bool singleFrame = false;  // single-line box characters instead of double
  // The window belongs to the user's session (a message, a digest, the
  // editor, the job browser): CloseSessionWindows closes it when the user or
  // the session ends.
  bool session = false;
  // The help item F1 shows while the window is the active one: set when it
  // opens on top and whenever it becomes the active one again (0: the help
  // item is left as it is).
  uint16_t helpItem = 0;
};

struct WindowHooks {
  // Called when the window becomes the active one again after another
  // window or a dialog above it closed.
  std::function<void()> onReactivate;
  // Called after a window-menu action changed its frame (maximise).
  std::function<void()> onFrameChange;
  // Keys the window handles itself before key tables; return true when used.
  std::function<bool(uint16_t key, uint16_t shift)> onKey;
  // Text pasted into the terminal while the window is the active one (UTF-8
  // as it came, whole); true when the window took it. A paste that no
  // window takes sounds a tone.
  std::function<bool(const std::string& text)> onPaste;
  // Mouse press / double click inside the window (page row/col); true when used.
  std::function<bool(const Event& ev, int row, int col)> onMouse;
  // onMouse gets presses on the window's frame too (page coordinates just
  // outside the inside), for windows that scroll by clicks on their frame.
  bool mouseOnFrame = false;
  // Called before the window closes (by CloseWindow or the Close command).
  std::function<void()> onClose;
  // Redraw of the inside for windows that draw themselves (lists of any
  // length): called each time the screen is composed, before the page is
  // copied to the screen. Such a window keeps a page of its view's size and
  // its owner writes the visible rows into it (with WriteText), every cell
  // of them, keeping its own scroll position; nothing of the rows out of
  // view is stored.
  std::function<void()> onPaint;
  // Called after the screen size changed.
  std::function<void()> onResize;
  // The window's own commands: while the window is the active one,
  // RunCommand offers it every command number first; return true when the
  // window used it, false to let the command table run it. A window that
  // takes the movement commands (Up, PgDn, ...) routes them this way, so the
  // same key table serves every such window.
  std::function<bool(uint16_t command)> onCommand;
  // The window's text as it shows it, for printing it (Ctrl-F12, a Print
  // item): hands every row of the text, in order, to `row`, without
  // colours, the rows out of view too. A window that draws only the rows
  // in view (onPaint) supplies its rows here; for any other window the rows
  // of its page are printed.
  std::function<void(const std::function<void(std::string_view text)>& row)> printRows;
};

// What WindowHooks::printRows hands its rows to.
using PrintRowSink = std::function<void(std::string_view text)>;

WinHandle OpenWindow(const WindowOptions& options);
void CloseWindow(WinHandle w);
bool WindowExists(WinHandle w);
void ActivateWindow(WinHandle w);
WinHandle ActiveWindow();
// The window after the active one in the window list (or the first).
void ActivateNextWindow();
void SetWindowHooks(WinHandle w, const WindowHooks& hooks);
WindowHooks& WindowHooksOf(WinHandle w);
// What a window takes back on becoming the active one again after a window
// or a dialog above it closed: its help item, then its onReactivate hook.
void ReactivateWindow(WinHandle w);

void SetWindowTitle(WinHandle w, const std::string& title);
// Text written into the frame at a column of the given edge; it stays
// until it is written over or cleared, on one edge or on all of them.
void WriteFrameText(WinHandle w, FrameEdge edge, int col, const std::string& text, uint8_t attr);
void ClearFrameText(WinHandle w, FrameEdge edge);
void ClearFrameText(WinHandle w);
// Writes bytes at a page row/column (clipped to the page). Control bytes are
// shown visibly, never sent raw to the terminal.
void WriteText(WinHandle w, int row, int col, const std::string& text, uint8_t attr);
void WriteText(WinHandle w, int row, int col, const std::string& text);  // window text attr
void FillRow(WinHandle w, int row, int col, int count, uint8_t ch, uint8_t attr);
void ClearWindow(WinHandle w);
void ClearRow(WinHandle w, int row);
// Every cell and the default text colour take the attribute.
void RecolourWindow(WinHandle w, uint8_t textAttr);
void SetWindowColours(WinHandle w, uint8_t frameAttr, uint8_t textAttr);
uint8_t WindowTextAttr(WinHandle w);
Cell PageCell(WinHandle w, int row, int col);
// Every row of the window's text, in order: its printRows hook when it has
// one, else each row of its page (its characters, colours dropped).
void WindowTextRows(WinHandle w, const PrintRowSink& row);

void ResizePage(WinHandle w, int rows, int cols);
int PageRows(WinHandle w);
int PageCols(WinHandle w);
// Inside size (rows and columns visible).
int ViewRows(WinHandle w);
int ViewCols(WinHandle w);
void ScrollPageTo(WinHandle w, int topRow, int leftCol);
int PageTop(WinHandle w);
int PageLeft(WinHandle w);
void MoveWindow(WinHandle w, int top, int left, int bottom, int right);
void MaximizeWindow(WinHandle w);
void WindowRect(WinHandle w, int& top, int& left, int& bottom, int& right);
void SetWindowCursor(WinHandle w, int row, int col, bool visible);

// Closes every window opened with `session` set, the newest first (each
// one's onClose runs), so that nothing of an old user's session stays
// open. While it runs ClosingSessionWindows is true: a close routine leaves
// out what only a user's own close should do next (moving the list on).
void CloseSessionWindows();
bool ClosingSessionWindows();

// Repaints the screen from the window list and flushes it.
void RedrawScreen();
void RefreshScreen();  // flush only what changed
// Draws only the window w, when it lies on top of every other window, and
// flushes the cells that changed (a box that updates often, such as the
// progress box, costs a few cells instead of the whole screen); otherwise
// the same as RefreshScreen.
void RefreshTopWindow(WinHandle w);

// ---- additions ----
// Screen row 0 is the menu bar row; the desktop and maximised windows start
// below it.
constexpr int kDesktopTop = 1;

// The options the window was opened with, its rectangle, colours, title and
// resource numbers kept up to date (a default block for an unknown handle).
const WindowOptions& WindowOptionsOf(WinHandle w);
// Windows in opening order (the window list) and bottom to top.
std::vector<WinHandle> WindowList();
std::vector<WinHandle> WindowStack();
// The topmost window whose rectangle (frame included) holds the screen cell, or 0.
WinHandle WindowAt(int row, int col);
// Screen cell to page row/column of the window (also outside its inside);
// true when the cell is inside the window's inside area.
bool ScreenToPage(WinHandle w, int row, int col, int& pageRow, int& pageCol);
// Maximising remembers the rectangle; RestoreWindow goes back to it.
void RestoreWindow(WinHandle w);
bool WindowMaximized(WinHandle w);

// Writes text with the kit's in-line escapes (as message boxes and the
// message window use them): ESC 'V' at the start centres the rest over the
// window's inside width, ESC 'A' and one byte sets the attribute for what
// follows, ESC 'L' makes what follows blink (attribute bit 80h). Returns the
// page column after the last character written.
int WriteStyledText(WinHandle w, int row, int col, const std::string& text, uint8_t attr);
// Columns the text takes on the screen, escapes not counted.
int StyledTextLength(const std::string& text);

// A hidden window keeps its place in the window list and its contents but
// is not drawn, cannot be clicked and is passed over by F6 (a window that
// stays open while another covers its place, such as a header shown on
// demand).
void SetWindowHidden(WinHandle w, bool hidden);
bool WindowHidden(WinHandle w);
// A floating window is drawn above the active top-level window (below the
// dialogs, menus and boxes opened over it) but is never the active one: keys
// go on to the window below it. For a window that shows something while the
// user works in another.
void SetWindowFloating(WinHandle w, bool floating);
bool WindowFloating(WinHandle w);
