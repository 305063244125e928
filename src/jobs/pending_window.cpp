// The pending-job window, "MailBox Status Display": every command file still
// waiting in the spool tree with its lines, and the spool files no job
// names, a selection bar, Delete and Close in its menu, F5 or Ctrl-R to
// read the tree again, a scroll bar for each direction in which the text is
// larger than the window. The window draws only the rows in view, so moving
// the bar costs the same anywhere in a list of any length.
#include <algorithm>
#include <ctime>

#include "config/session.h"
#include "jobs/jobs.h"
#include "jobs/jobs_dialogs.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "kit/scroll_bar.h"
#include "kit/window.h"
#include "platform/speaker.h"
#include "resources/catalogue.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "support/help_context.h"
#include "support/notice.h"

namespace {

constexpr const char* kBrowserTitle = "MailBox Status Display";
// Ticks waited after a double click before Delete runs.
constexpr unsigned kDoubleClickTicks = 2;
// Palette entries of the window.
constexpr int kPaletteBackground = 0, kPaletteText = 1, kPaletteFrame = 18, kPaletteBar = 47;

struct BrowserWindow {
  WinHandle window = 0;
  PendingJobList list;
  size_t bar = 0;   // the line under the selection bar
  size_t top = 0;   // first line in view
  size_t left = 0;  // first column in view
  size_t pageCols = 0;
};
BrowserWindow gBrowser;

uint8_t TextAttr() {
  return uint8_t(gState.palette.entry[kPaletteBackground] | gState.palette.entry[kPaletteText]);
}

size_t ViewRowsOf() {
  return size_t(std::max(1, ViewRows(gBrowser.window)));
}
size_t ViewColsOf() {
  return size_t(std::max(1, ViewCols(gBrowser.window)));
}

size_t MaxLeft() {
  return gBrowser.pageCols > ViewColsOf() ? gBrowser.pageCols - ViewColsOf() : 0;
}

// The columns the text needs: its widest row as shown, each line at its
// column. The view scrolls sideways only as far as that.
void SizePage() {
  size_t widest = 0;
  for (const BrowserLine& line : gBrowser.list.lines)
    widest = std::max(widest, size_t(BrowserLineColumn(line.kind)) + line.text.size());
  gBrowser.pageCols = widest;
  gBrowser.left = std::min(gBrowser.left, MaxLeft());
}

// The first line in view never leaves empty rows under the last line while
// lines above are hidden.
size_t MaxTop() {
  size_t count = gBrowser.list.lines.size(), view = ViewRowsOf();
  return count > view ? count - view : 0;
}

void KeepBarInView() {
  size_t view = ViewRowsOf();
  gBrowser.top = std::min(gBrowser.top, MaxTop());
  if (gBrowser.bar < gBrowser.top) gBrowser.top = gBrowser.bar;
  if (gBrowser.bar >= gBrowser.top + view) gBrowser.top = gBrowser.bar + 1 - view;
}

void DrawScrollBars();

void Paint() {
  WinHandle w = gBrowser.window;
  if (!w || !WindowExists(w)) return;
  int rows = ViewRows(w), cols = ViewCols(w);
  uint8_t normal = WindowTextAttr(w);
  bool greyed = normal != TextAttr();  // a dialog above greyed the window
  uint8_t barAttr = gState.palette.entry[kPaletteBar];
  const std::vector<BrowserLine>& lines = gBrowser.list.lines;
  for (int r = 0; r < rows; ++r) {
    size_t index = gBrowser.top + size_t(r);
    bool onBar = !greyed && index == gBrowser.bar && index < lines.size();
    uint8_t attr = onBar ? barAttr : normal;
    FillRow(w, r, 0, cols, ' ', attr);
    if (index >= lines.size()) continue;
    const BrowserLine& line = lines[index];
    std::string shown = std::string(size_t(BrowserLineColumn(line.kind)), ' ') + line.text;
    if (gBrowser.left < shown.size())
      WriteText(w, r, 0, shown.substr(gBrowser.left, size_t(cols)), attr);
  }
  DrawScrollBars();
}

// A bar for each direction in which the text is larger than the view, so
// that no row or column is hidden without one.
ScrollBarState VerticalBar() {
  int rows = int(ViewRowsOf());
  return {int(gBrowser.top), int(gBrowser.list.lines.size()), rows, rows - 2};
}

ScrollBarState HorizontalBar() {
  int cols = int(ViewColsOf());
  return {int(gBrowser.left), int(gBrowser.pageCols), cols, cols - 2};
}

bool HasVerticalBar() {
  return gBrowser.list.lines.size() > ViewRowsOf();
}
bool HasHorizontalBar() {
  return gBrowser.pageCols > ViewColsOf();
}

void DrawScrollBars() {
  WinHandle w = gBrowser.window;
  ClearFrameText(w);
  uint8_t attr = WindowOptionsOf(w).frameAttr;
  // Frame row and column 0 are corners: each bar starts beside one.
  if (HasVerticalBar())
    WriteFrameText(w, FrameEdge::Right, 1, ScrollBarText(VerticalBar(), true), attr);
  if (HasHorizontalBar())
    WriteFrameText(w, FrameEdge::Bottom, 1, ScrollBarText(HorizontalBar(), false), attr);
}

// A press on a scroll bar (the kit reports presses only): one line or
// column at an arrow, a view less one between an arrow and the thumb. The
// selection bar is taken along into the view. False when the press was on
// no bar.
bool PressScrollBar(int row, int col) {
  int rows = int(ViewRowsOf()), cols = int(ViewColsOf());
  if (col == cols && row >= 0 && row < rows && HasVerticalBar()) {
    gBrowser.top = size_t(std::max(0, ScrollForPress(VerticalBar(), row - 1)));
    gBrowser.top = std::min(gBrowser.top, MaxTop());
    size_t last = gBrowser.top + size_t(rows) - 1;
    gBrowser.bar = std::clamp(gBrowser.bar, gBrowser.top, last);
  } else if (row == rows && col >= 0 && col < cols && HasHorizontalBar()) {
    gBrowser.left = size_t(std::max(0, ScrollForPress(HorizontalBar(), col - 1)));
    gBrowser.left = std::min(gBrowser.left, MaxLeft());
  } else {
    return false;
  }
  RefreshScreen();
  return true;
}

void Move(uint16_t command) {
  size_t count = gBrowser.list.lines.size();
  if (count == 0) return;
  size_t view = ViewRowsOf();
  size_t& bar = gBrowser.bar;
  size_t maxLeft = MaxLeft();
  switch (command) {
    case kCmdLineDown:
      if (bar + 1 < count) ++bar;
      break;
    case kCmdLineUp:
      if (bar > 0) --bar;
      break;
    case kCmdPageDown:
      bar = std::min(bar + view, count - 1);
      break;
    case kCmdPageUp:
      bar = bar > view ? bar - view : 0;
      break;
    case kCmdFirstPage:
      bar = 0;
      gBrowser.left = 0;
      break;
    case kCmdLastPage:
      bar = count - 1;
      gBrowser.left = 0;
      break;
    case kCmdColumnRight:
      if (gBrowser.left < maxLeft) ++gBrowser.left;
      break;
    case kCmdColumnLeft:
      if (gBrowser.left > 0) --gBrowser.left;
      break;
    default:
      return;
  }
  KeepBarInView();
  RefreshScreen();
}

// Printed: the whole text, every line at its column, in the rows of the
// window's text area (the lines, at least a screen's row count, and one
// more).
void PrintRows(const PrintRowSink& row) {
  const std::vector<BrowserLine>& lines = gBrowser.list.lines;
  size_t rows = std::max(lines.size(), size_t(ScreenRows())) + 1;
  for (size_t i = 0; i < rows; ++i) {
    if (i >= lines.size()) {
      row("");
      continue;
    }
    const BrowserLine& line = lines[i];
    row(std::string(size_t(BrowserLineColumn(line.kind)), ' ') + line.text);
  }
}

void CloseBrowser() {
  if (gBrowser.window && WindowExists(gBrowser.window)) CloseWindow(gBrowser.window);
}

// Shows the list read again, or, when nothing is left, says so and closes
// the window. The bar stays on its row (the last one when the list got
// shorter than that): after a deletion it is the row that took the deleted
// one's place, so the next Delete goes on from there.
void ShowListed() {
  if (gBrowser.list.lines.empty()) {
    ClearWindow(gBrowser.window);
    ProgramNote(MessageCatalogue(kMsgNothingPending));
    CloseBrowser();
    return;
  }
  gBrowser.bar = std::min(gBrowser.bar, gBrowser.list.lines.size() - 1);
  SizePage();
  KeepBarInView();
  RedrawScreen();
}

// F5 or Ctrl-R: the spool tree read again, the bar kept where it was.
void Reread() {
  std::vector<std::string> neighbours;
  if (!NeighbourListOrReport(neighbours)) return;
  ListPendingJobs(neighbours, true, gBrowser.list, time(nullptr));
  ShowListed();
}

void Closing() {
  gBrowser.list = PendingJobList{};
  gBrowser.window = 0;
  PopHelpContext();
}

bool OnKey(uint16_t key, uint16_t shift) {
  if (key == kKeyF5 || key == CtrlKey('r')) {
    Reread();
    return true;
  }
  return false;
}

bool OnMouse(const Event& ev, int row, int col) {
  if (ev.kind != EventKind::MouseDown && ev.kind != EventKind::MouseDouble) return false;
  if (PressScrollBar(row, col)) return true;  // a double press scrolls twice
  if (row < 0 || row >= ViewRows(gBrowser.window)) return false;
  if (col < 0 || col >= ViewCols(gBrowser.window)) return true;  // the frame beside a line
  size_t index = gBrowser.top + size_t(row);
  if (index >= gBrowser.list.lines.size()) return true;  // below the last line
  gBrowser.bar = index;
  RefreshScreen();
  if (ev.kind == EventKind::MouseDouble) {
    WaitTicks(kDoubleClickTicks);
    PostKey(AltKey('d'), kShiftAlt, gBrowser.window);
  }
  return true;
}

bool OnCommand(uint16_t command) {
  if (IsMovementCommand(command)) {
    Move(command);
    return true;
  }
  if (command == kCmdDeletePending) {
    DeletePendingEntry();
    return true;
  }
  if (command == kCmdCloseWindow) {
    CloseBrowser();
    return true;
  }
  return false;
}

void FollowScreenSize() {
  WinHandle w = gBrowser.window;
  if (!w || !WindowExists(w)) return;
  MoveWindow(w, kDesktopTop, 0, ScreenRows() - 1, ScreenCols() - 1);
  SizePage();
  KeepBarInView();
}

}  // namespace

void OpenPendingJobs() {
  if (gBrowser.window && WindowExists(gBrowser.window)) {
    ActivateWindow(gBrowser.window);
    Reread();
    return;
  }
  std::vector<std::string> neighbours;
  if (!NeighbourListOrReport(neighbours)) return;
  PendingJobList list;
  if (ListPendingJobs(neighbours, true, list, time(nullptr)) == 0) {
    ProgramNote(MessageCatalogue(kMsgNothingPending));
    return;
  }
  WindowOptions o;
  o.top = kDesktopTop;
  o.left = 0;
  o.bottom = ScreenRows() - 1;
  o.right = ScreenCols() - 1;
  o.frameAttr =
      uint8_t(gState.palette.entry[kPaletteBackground] | gState.palette.entry[kPaletteFrame]);
  o.textAttr = TextAttr();
  o.title = kBrowserTitle;
  o.keyTable = kResStatusKeys;
  o.menuBar = kResMailStatusMenu;
  o.windowMenu = kResKovalaSysMenu2;
  o.session = true;  // closed with the session (a change of user, Exit)
  o.helpItem = kHelpPendingJobs;
  gBrowser = BrowserWindow{};
  gBrowser.list = std::move(list);
  gBrowser.window = OpenWindow(o);
  WindowHooks hooks;
  hooks.onPaint = Paint;
  hooks.onKey = OnKey;
  hooks.onMouse = OnMouse;
  hooks.mouseOnFrame = true;  // the scroll bars
  hooks.onCommand = OnCommand;
  hooks.onClose = Closing;
  hooks.printRows = PrintRows;
  hooks.onResize = FollowScreenSize;
  SetWindowHooks(gBrowser.window, hooks);
  SetWindowCursor(gBrowser.window, 0, 0, false);
  SizePage();
  PushHelpContext(kHelpPendingJobs);
  ActivateWindow(gBrowser.window);
}

void DeletePendingEntry() {
  if (!gBrowser.window || gBrowser.list.lines.empty()) return;
  // The neighbour list is built afresh for the refresh.
  std::vector<std::string> neighbours;
  if (!NeighbourListOrReport(neighbours)) return;
  if (!DeleteSelectedEntry(gBrowser.list, gBrowser.bar)) {
    RefreshScreen();
    return;
  }
  RefreshPendingJobs(gBrowser.list, neighbours, time(nullptr));
  ShowListed();
}
