/*
 * Draws the visible slice of a laid-out message into a window and keeps the scroll position within
 * the page. OpenMessageView sizes the page and installs hooks that all work on one MessageView,
 * held by raw pointer beside the owner that keeps it alive. Movement commands change top and left
 * and ask for a redraw; Paint only reads them. SizePage must run after the layout or the window's
 * size changes, since the scroll limits rest on the page figures it stores.
 */
#include "reader/message_view.h"

#include <algorithm>

#include "config/session.h"
#include "kit/event.h"
#include "resources/commands.h"
#include "resources/resource_numbers.h"
#include "support/print_job.h"

namespace {

constexpr size_t kMinDisplayWidth = 78;
constexpr size_t kHitRowsFromTop = 12;

// Counts at least one row, so a window with no inside still gives a usable step, and a negative
// count can't turn huge as size_t.
size_t ViewRowsOf(const MessageView& v) {
  return size_t(std::max(1, ViewRows(v.window)));
}
size_t ViewColsOf(const MessageView& v) {
  return size_t(std::max(1, ViewCols(v.window)));
}

// The last top that still fills the view: 50 page rows in a view of 23 give 27. The test comes
// first because the unsigned subtraction would wrap for a page shorter than the view.
size_t MaxTop(const MessageView& v) {
  size_t view = ViewRowsOf(v);
  return v.pageRows > view ? v.pageRows - view : 0;
}

size_t MaxLeft(const MessageView& v) {
  size_t view = ViewColsOf(v);
  return v.horizontalScroll && v.pageCols > view ? v.pageCols - view : 0;
}

// Draws columns from..to of the text, cut to the text's end and the columns in view. With left 20
// and 60 columns, a mark over 70..90 of a long row is cut to 70..80 and drawn at window column 50.
void WriteSlice(WinHandle w, int r, std::string_view text, size_t from, size_t to, size_t left,
                size_t cols, uint8_t attr) {
  from = std::max(from, left);
  to = std::min({to, text.size(), left + cols});
  if (from >= to) return;
  WriteText(w, r, int(from - left), std::string(text.substr(from, to - from)), attr);
}

void Paint(const MessageView& v) {
  WinHandle w = v.window;
  if (!w || !WindowExists(w)) return;
  const MessageLayout& l = v.layout;
  int rows = ViewRows(w), cols = ViewCols(w);
  uint8_t normal = WindowTextAttr(w);
  bool greyed = normal != NormalTextAttr();  // ModalBracket greyed the window
  for (int r = 0; r < rows; ++r) {
    // Later writes cover earlier ones: blanks, plain text, highlight, then hit marks. A greyed
    // window stays in its one grey attribute.
    FillRow(w, r, 0, cols, ' ', normal);
    size_t row = v.top + size_t(r);
    // The page can hold more rows than the layout; those stay blank.
    if (row >= l.rows.size()) continue;
    std::string_view text = l.RowText(row);
    WriteSlice(w, r, text, 0, text.size(), v.left, size_t(cols), normal);
    if (!greyed && l.rows[row].highlight)
      WriteSlice(w, r, text, 0, l.rows[row].highlight, v.left, size_t(cols), SelectionAttr());
    for (const HitMark& m : v.marks) {
      if (!greyed && m.row == row)
        WriteSlice(w, r, text, m.column, m.column + m.length, v.left, size_t(cols), kHitAttr);
    }
  }
}

void Move(MessageView& v, uint16_t command) {
  size_t view = ViewRowsOf(v);
  size_t& top = v.top;
  size_t& left = v.left;
  switch (command) {
    case kCmdLineDown:
      if (top < MaxTop(v)) ++top;
      break;
    case kCmdLineUp:
      if (top > 0) --top;
      break;
    case kCmdPageDown:
      top = std::min(top + view, MaxTop(v));
      break;
    case kCmdPageUp:
      // Compared before subtracting, as top is unsigned: top 10 with a view of 23 goes to 0.
      top = top > view ? top - view : 0;
      break;
    case kCmdFirstPage:
      top = 0;
      left = 0;
      break;
    case kCmdLastPage:
      top = MaxTop(v);
      left = 0;
      break;
    case kCmdColumnRight:
      if (left < MaxLeft(v)) ++left;
      break;
    case kCmdColumnLeft:
      if (left > 0) --left;
      break;
    default:
      return;
  }
  RefreshScreen();
}

// Works out the page from layout and window. With the default sizing, 100 rows of width 60 make a
// page of 102 by 80 (78 + 2) without sideways scrolling, unless the window's inside is larger.
void SizePage(MessageView& v) {
  const PageSizing& s = v.sizing;
  size_t width = std::max(v.layout.width, kMinDisplayWidth);
  v.horizontalScroll = width > kMinDisplayWidth;
  v.pageRows = v.layout.rows.size() + s.extraRows;
  v.pageCols = width + s.extraCols;
  if (s.fitWindow) {
    v.pageRows = std::max(v.pageRows, ViewRowsOf(v));
    v.pageCols = std::max(v.pageCols, ViewColsOf(v));
  } else {
    size_t screen = size_t(std::max(0, ScreenRows()));
    if (screen > s.screenRowsLess) v.pageRows = std::max(v.pageRows, screen - s.screenRowsLess);
  }
  // A smaller page or larger view can leave the old position past the end, so it is pulled back.
  v.top = std::min(v.top, MaxTop(v));
  v.left = std::min(v.left, MaxLeft(v));
}

// Printed: every row as laid out (hidden header lines are not among them,
// long lines broken at the margin stay broken), then blank rows to the end
// of the page.
void PrintRows(const MessageView& v, const PrintRowSink& row) {
  const MessageLayout& l = v.layout;
  for (size_t r = 0; r < l.rows.size(); ++r) row(l.RowText(r));
  for (size_t r = l.rows.size(); r < v.pageRows; ++r) row("");
}

// The window covers the screen whatever its size.
void FollowScreenSize(MessageView& v) {
  WinHandle w = v.window;
  if (!w || !WindowExists(w)) return;
  MoveWindow(w, kDesktopTop, 0, ScreenRows() - 1, ScreenCols() - 1);
  SizePage(v);
}

}  // namespace

uint8_t NormalTextAttr() {
  return uint8_t(gState.palette.entry[0] | gState.palette.entry[1]);
}
uint8_t SelectionAttr() {
  return gState.palette.entry[47];
}

WindowOptions MessageViewLook() {
  WindowOptions o;
  o.frame = true;
  o.frameAttr = uint8_t(gState.palette.entry[0] | gState.palette.entry[18]);
  o.textAttr = NormalTextAttr();
  o.windowMenu = kResKovalaSysMenu2;
  o.session = true;
  return o;
}

WinHandle OpenMessageView(MessageView& view, WindowOptions options, WindowHooks hooks,
                          std::shared_ptr<void> owner) {
  options.top = kDesktopTop;
  options.left = 0;
  options.bottom = ScreenRows() - 1;
  options.right = ScreenCols() - 1;
  WinHandle w = OpenWindow(options);
  // The handle is stored before SizePage, which reads the view's size through it.
  view.window = w;
  view.top = view.left = 0;
  view.marks.clear();
  SizePage(view);
  MessageView* v = &view;
  hooks.onPaint = [v, owner] { Paint(*v); };
  hooks.onResize = [v, owner] { FollowScreenSize(*v); };
  hooks.printRows = [v, owner](const PrintRowSink& row) { PrintRows(*v, row); };
  // The caller's onCommand is moved into the capture before the assignment replaces it, so both
  // handlers survive in one hook. Without a caller's handler, other commands return false.
  hooks.onCommand = [v, owner, own = std::move(hooks.onCommand)](uint16_t command) {
    if (IsMovementCommand(command)) {
      Move(*v, command);
      return true;
    }
    if (command == kCmdPrint) {
      PrintWindow(v->window);
      return true;
    }
    return own && own(command);
  };
  SetWindowHooks(w, hooks);
  SetWindowCursor(w, 0, 0, false);
  ActivateWindow(w);
  return w;
}

// Sets the position only and asks for no redraw. Row 40 puts top at 28; rows up to 12 put it at 0.
void ScrollHitIntoView(MessageView& view, size_t row, size_t column, size_t length) {
  view.top = std::min(row > kHitRowsFromTop ? row - kHitRowsFromTop : 0, MaxTop(view));
  // A hit beyond the columns in view would be coloured where nobody sees it.
  size_t cols = ViewColsOf(view);
  if (column >= view.left && column + length <= view.left + cols) return;
  // A hit wider than the view shows its start.
  size_t middle = column + length / 2;
  // With 78 columns, a hit at column 100 of length 10 has its middle at 105, so left becomes 66.
  // At length 200 the middle rule would give 161, past the hit's start, so the minimum takes 100.
  size_t left = column + length <= cols ? 0 : std::min(column, middle - std::min(middle, cols / 2));
  view.left = std::min(left, MaxLeft(view));
}
