// A window that shows the rows of a laid-out message and pages through
// them: the message window, and the windows built on it (a digest part, the
// decrypted text). Each such window owns a MessageView in its own state;
// this file draws it a screen at a time (so scrolling to the end of a
// message of any size costs what one page costs), moves it with the
// movement routine of the list and message windows, and keeps it the size of
// the screen. Its page is sized around the rows as its PageSizing says (the
// message window's: (rows + 2) by (width + 2) cells, never smaller than the
// window); it scrolls sideways only when the text is wider than 78 columns.
// File > Print (and Ctrl-F12) prints the page as it is laid out: every row,
// those out of view too.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/window.h"
#include "reader/message_layout.h"

// A stretch of a row drawn in the hit colour.
struct HitMark {
  size_t row = 0;
  size_t column = 0;
  size_t length = 0;
};

// How a view's page is sized around its rows: (rows + extraRows) by
// (widest row + extraCols), the width taken as 78 at least. With fitWindow
// the page is never smaller than the window's inside; otherwise it has at
// least the screen's height less screenRowsLess rows.
struct PageSizing {
  size_t extraRows = 2;
  size_t extraCols = 2;
  bool fitWindow = true;
  size_t screenRowsLess = 0;
};

struct MessageView {
  WinHandle window = 0;
  MessageLayout layout;
  PageSizing sizing;
  size_t top = 0, left = 0;  // first row and column in view
  size_t pageRows = 0, pageCols = 0;
  bool horizontalScroll = false;
  std::vector<HitMark> marks;  // the coloured hit
};

// The attributes of these windows' text.
uint8_t NormalTextAttr();
uint8_t SelectionAttr();
constexpr uint8_t kHitAttr = 0x71;  // blue on light grey

// The look these windows share: framed, in the message window's frame and
// text colours, a session window (a change of user closes it) with the
// window menu "KovalaSysMenu2". Each window adds its title, keys, menu bar
// and help item.
WindowOptions MessageViewLook();

// Opens a window over the whole screen below the menu row for the laid-out
// view, with the frame, colours and title given in `options`, and makes it
// the active one. The view's own hooks (painting, following the screen
// size, printing, the movement commands and Print) come first; `hooks` adds
// the window's close routine and its other commands (onCommand is asked
// about every command that is neither a movement nor Print). `owner` is the window's state that
// holds the view: the window keeps it alive until it has closed.
WinHandle OpenMessageView(MessageView& view, WindowOptions options, WindowHooks hooks,
                          std::shared_ptr<void> owner);
// Scrolls to the hit of `length` columns at `column` of row `row`: the row
// stands 12 rows below the top (within the page); a hit out of the columns
// in view is brought into them: to column 0 when it lies within the first
// columns a view holds, else to the middle of the view (a hit wider than
// the view to its left edge), within the page.
void ScrollHitIntoView(MessageView& view, size_t row, size_t column, size_t length);
