// The mailbox list in the main window. The window keeps a page of its view's
// size; this file writes the entries in view into it whenever the screen is
// composed, from the first entry in view (top) on. Entry i of the list takes
// the rows 2i and 2i+1 of the list; only messages with the shown flag are
// listed (all of them, unless a search has narrowed the view).
#include "mailbox_list/list_window.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "config/session.h"
#include "config/session_hooks.h"
#include "kit/dialog.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "kit/menu.h"
#include "kit/window.h"
#include "mailbox/mailbox.h"
#include "platform/speaker.h"
#include "resources/commands.h"
#include "resources/resource_numbers.h"
#include "support/modal_bracket.h"

namespace {

constexpr int kEntryRows = 2;
constexpr int kMarksFromRight = 8;  // status marks start at screen width - 8
constexpr unsigned kDoubleClickWaitTicks = 2;

// What the window adds to the listed view (mailbox/listed_view.h): where
// it scrolled to and how it looks.
struct ListLook {
  uint32_t top = 0;       // first entry in view
  bool highlight = true;  // selection bar shown
  bool greyed = false;    // ModalBracket begin greyed the list out
};
ListLook gView;

uint8_t RowAttr() {
  return uint8_t(gState.palette.entry[0] | gState.palette.entry[1]);
}
uint8_t BarAttr() {
  return gState.palette.entry[47];
}
uint8_t GreyAttr() {
  return uint8_t((gState.palette.entry[0] & 0xF0) | 0x07);
}

uint32_t PageEntries() {
  WinHandle w = DesktopWindow();
  int rows = (w && WindowExists(w)) ? ViewRows(w) : 0;
  return uint32_t(std::max(1, rows / kEntryRows));
}

// The moves keep the last page full; a list that became shorter or a window
// that became taller must not leave the view hanging past the last entry.
void KeepCurrentInView() {
  uint32_t page = PageEntries();
  uint32_t count = ListedCount();
  uint32_t cur = gState.currentMessage;
  uint32_t lastTop = count > page ? count - page : 0;
  if (gView.top > lastTop) gView.top = lastTop;
  if (cur < gView.top) gView.top = cur;
  if (cur >= gView.top + page) gView.top = cur - page + 1;
}

// Line `n` (0 or 1) of an index text, "" when it has fewer lines (a format
// with more line breaks gives more lines; the entry has room for two).
std::string IndexTextLine(const std::string& text, int n) {
  size_t start = 0;
  if (n > 0) {
    size_t nl = text.find('\n');
    if (nl == std::string::npos) return std::string();
    start = nl + 1;
  }
  size_t end = text.find('\n', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Row `half` (0 or 1) of list entry `entry`, `cols` wide: its line of the
// index text from column 0, the status marks (or in a searched view the
// hit count) at the marks column. Blanks past the last entry. `drawn`: the
// row is drawn on the screen (MarksForDrawing), not printed.
std::string ListRowText(uint32_t entry, int half, int cols, bool searched, bool drawn) {
  std::string text(size_t(std::max(0, cols)), ' ');
  uint32_t index = 0;
  if (entry >= ListedCount() || !ListedIndex(entry, index)) return text;
  const IndexEntry* rec = IndexRecordAt(index);
  if (!rec) return text;
  auto put = [&](size_t col, const std::string& piece) {
    if (col < text.size()) text.replace(col, std::min(piece.size(), text.size() - col), piece);
  };
  // Each of the entry's rows takes only its own line of the text.
  put(0, IndexTextLine(IndexText(index), half));
  size_t marksCol = size_t(std::max(0, ScreenCols() - kMarksFromRight));
  if (half == 0) {
    put(marksCol, drawn ? MarksForDrawing(rec->status) : StatusMarks(rec->status));
  } else if (searched) {
    char hits[16];
    snprintf(hits, sizeof hits, "ct#%.2u", unsigned(rec->hits));
    put(marksCol, hits);
  }
  return text;
}

void PaintList() {
  WinHandle w = DesktopWindow();
  if (!w || !WindowExists(w)) return;
  KeepCurrentInView();  // the window may have changed size since the last move
  int rows = ViewRows(w), cols = ViewCols(w);
  bool searched = SearchedViewActive();
  for (int r = 0; r < rows; ++r) {
    uint32_t entry = gView.top + uint32_t(r / kEntryRows);
    bool current = entry == gState.currentMessage && gView.highlight;
    uint8_t attr = gView.greyed ? GreyAttr() : (current ? BarAttr() : RowAttr());
    WriteText(w, r, 0, ListRowText(entry, r % kEntryRows, cols, searched, true), attr);
  }
}

// Printed: every entry of the list as the window shows it, those out of
// view too, in the rows of the list's text area: the screen's height while
// the list has fewer entries than half of it, else two rows per entry and
// one more.
void PrintListRows(const PrintRowSink& row) {
  WinHandle w = DesktopWindow();
  if (!w || !WindowExists(w)) return;
  int cols = ViewCols(w);
  bool searched = SearchedViewActive();
  uint64_t count = ListedCount();
  uint64_t screenRows = uint64_t(ScreenRows());
  uint64_t rows = count < screenRows / 2 ? screenRows : kEntryRows * count + 1;
  for (uint64_t r = 0; r < rows; ++r)
    row(ListRowText(uint32_t(r / kEntryRows), int(r % kEntryRows), cols, searched, false));
}

void SyncIndexCursor() {
  uint32_t index = 0;
  if (CurrentListedIndex(index)) IndexSeek(index);
}

void AfterMove() {
  KeepCurrentInView();
  SyncIndexCursor();
  RefreshScreen();
  StatusLineRefresh();
}

// While a menu or dialog is open the list takes no clicks and no Enter.
bool KitBusy() {
  return MenuActive() || DialogActive();
}

bool ListMouse(const Event& ev, int row, int col) {
  if (KitBusy()) return false;
  if (row < 0 || col < 0 || row >= ViewRows(DesktopWindow())) return false;
  uint32_t entry = gView.top + uint32_t(row / kEntryRows);
  if (entry >= ListedCount()) return true;
  SelectListRow(entry);
  if (ev.kind == EventKind::MouseDouble) {
    WaitTicks(kDoubleClickWaitTicks);
    PostKey(AltKey('m'), 0, DesktopWindow());
  }
  return true;
}

bool ListKey(uint16_t key, uint16_t shift) {
  if (key != kKeyEnter || KitBusy()) return false;
  PostKey(AltKey('m'), 0, DesktopWindow());
  return true;
}

}  // namespace

uint32_t ListTopEntry() {
  return gView.top;
}

void HighlightCurrent(bool on) {
  gView.highlight = on;
  RefreshScreen();
}

void SelectListRow(uint32_t row) {
  if (row >= ListedCount()) return;
  gState.currentMessage = row;
  AfterMove();
}

void RedrawList(bool clear) {
  uint32_t remembered = gState.currentMessage;
  if (clear) gView.top = 0;
  RebuildListedView();
  uint32_t count = ListedCount();
  gState.messageCount = count;
  gState.currentMessage = count ? std::min(remembered, count - 1) : 0;
  gView.highlight = true;
  AfterMove();
}

void MoveSelection(uint16_t command) {
  uint32_t count = ListedCount();
  if (count == 0) return;
  uint32_t page = PageEntries();
  uint32_t step = page > 1 ? page - 1 : 1;
  uint32_t& cur = gState.currentMessage;
  uint32_t& top = gView.top;
  switch (command) {
    case kCmdLineDown:
      if (cur + 1 >= count) return;
      ++cur;
      if (cur >= top + page) ++top;
      break;
    case kCmdLineUp:
      if (cur == 0) return;
      --cur;
      if (cur < top) top = cur;
      break;
    case kCmdPageDown:
      if (count - 1 - cur >= 2 * page) {
        cur += step;
        top += step;
      } else {
        cur = count - 1;
        top = count > page ? count - page : 0;
      }
      break;
    case kCmdPageUp:
      if (top > page) {
        cur -= std::min(cur, step);
        top -= step;
      } else {
        cur = 0;
        top = 0;
      }
      break;
    case kCmdFirstPage:
      cur = 0;
      top = 0;
      break;
    case kCmdLastPage:
      cur = count - 1;
      top = count > page ? count - page : 0;
      break;
    default:
      return;
  }
  AfterMove();
}

void InstallListHandlers() {
  WinHandle w = DesktopWindow();
  if (!w || !WindowExists(w)) return;
  WindowHooks& h = WindowHooksOf(w);
  h.onPaint = PaintList;
  h.onMouse = ListMouse;
  h.onKey = ListKey;
  h.printRows = PrintListRows;
  h.onCommand = [](uint16_t command) {
    if (!IsMovementCommand(command)) return false;
    MoveSelection(command);
    return true;
  };
  gMailboxListHooks.afterRead = [] {
    FollowMailDirectory();
    RedrawList(true);
  };
  gMailboxListHooks.redrawMarks = [](uint32_t index) {
    if (const IndexEntry* r = IndexRecordAt(index)) MarksForDrawing(r->status);
    RefreshScreen();
  };
  gMailboxListHooks.redrawAll = [] { RedrawList(true); };
  gMailboxListHooks.searchCommandsReset = [] {
    EnableCommand(kCmdSearchReset, false);
    EnableCommand(kCmdFind, true);
  };
  gMailboxListHooks.selectionMoved = AfterMove;
  gMailboxListHooks.searchedViewTitle = [](bool on) {
    WinHandle list = DesktopWindow();
    if (!list) return;
    SetWindowTitle(list,
                   std::string(on ? "*Searched* Mailbox: " : "Mailbox: ") + gState.mailboxPath);
  };
  MainWindowLook look;
  look.greyOut = [] {
    gView.greyed = true;
    RefreshScreen();
  };
  look.restore = [] {
    gView.greyed = false;
    gView.highlight = true;
    RefreshScreen();
  };
  SetMainWindowLook(look);
}
