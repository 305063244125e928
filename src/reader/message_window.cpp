// The message window: a full-screen window that draws the rows of the shown
// message itself, a screen at a time, so that scrolling to the end of a
// message of any size costs what one page costs. Its page is (rows + 2) by
// (width + 2) cells, never smaller than the window; it scrolls sideways only
// when the message is wider than 78 columns.
#include <algorithm>

#include "config/session.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "mailbox/mailbox.h"
#include "reader/reader.h"
#include "reader/viewer_state.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "support/help_context.h"

ViewerState gViewer;
SearchState gSearch;
bool gShowAllHeaders = false;
ReaderHooks gReaderHooks;

namespace {

constexpr size_t kMinDisplayWidth = 78;
constexpr size_t kPageMargin = 2;
constexpr size_t kHitRowsFromTop = 12;

// The main-menu commands the message window turns off while it is open and
// gives back when it closes (Search Reset is given back by the searched view).
constexpr uint16_t kReenabledOnClose[] = {kCmdRead,    kCmdSend,   kCmdReply,     kCmdForward,
                                          kCmdMailbox, kCmdStatus, kCmdToggleMbox};

size_t ViewRowsOf() {
  return size_t(std::max(1, ViewRows(gViewer.window)));
}
size_t ViewColsOf() {
  return size_t(std::max(1, ViewCols(gViewer.window)));
}

size_t MaxTop() {
  size_t view = ViewRowsOf();
  return gViewer.pageRows > view ? gViewer.pageRows - view : 0;
}

size_t MaxLeft() {
  size_t view = ViewColsOf();
  return gViewer.horizontalScroll && gViewer.pageCols > view ? gViewer.pageCols - view : 0;
}

void WriteSlice(WinHandle w, int r, std::string_view text, size_t from, size_t to, size_t left,
                size_t cols, uint8_t attr) {
  from = std::max(from, left);
  to = std::min({to, text.size(), left + cols});
  if (from >= to) return;
  WriteText(w, r, int(from - left), std::string(text.substr(from, to - from)), attr);
}

void PaintMessage() {
  WinHandle w = gViewer.window;
  if (!w || !WindowExists(w)) return;
  const MessageLayout& l = gViewer.layout;
  int rows = ViewRows(w), cols = ViewCols(w);
  uint8_t normal = WindowTextAttr(w);
  bool greyed = normal != NormalTextAttr();  // ModalBracket greyed the window
  for (int r = 0; r < rows; ++r) {
    FillRow(w, r, 0, cols, ' ', normal);
    size_t row = gViewer.top + size_t(r);
    if (row >= l.rows.size()) continue;
    std::string_view text = l.RowText(row);
    WriteSlice(w, r, text, 0, text.size(), gViewer.left, size_t(cols), normal);
    if (!greyed && l.rows[row].highlight)
      WriteSlice(w, r, text, 0, l.rows[row].highlight, gViewer.left, size_t(cols), SelectionAttr());
    for (const HitMark& m : gViewer.marks) {
      if (!greyed && m.row == row)
        WriteSlice(w, r, text, m.column, m.column + m.length, gViewer.left, size_t(cols), kHitAttr);
    }
  }
}

void MoveInMessage(uint16_t command) {
  size_t view = ViewRowsOf();
  size_t& top = gViewer.top;
  size_t& left = gViewer.left;
  switch (command) {
    case kCmdLineDown:
      if (top < MaxTop()) ++top;
      break;
    case kCmdLineUp:
      if (top > 0) --top;
      break;
    case kCmdPageDown:
      top = std::min(top + view, MaxTop());
      break;
    case kCmdPageUp:
      top = top > view ? top - view : 0;
      break;
    case kCmdFirstPage:
      top = 0;
      left = 0;
      break;
    case kCmdLastPage:
      top = MaxTop();
      left = 0;
      break;
    case kCmdColumnRight:
      if (left < MaxLeft()) ++left;
      break;
    case kCmdColumnLeft:
      if (left > 0) --left;
      break;
    default:
      return;
  }
  RefreshScreen();
}

// The close routine: gives the main menu back, ends what hangs on the
// window and moves the list on to the next message (from the shown one after
// Delete or Move). A session that ends closes the window without moving the
// list: the list is about to show another user's mailbox.
void MessageWindowClosing() {
  gViewer.layout = MessageLayout{};  // the digest list goes with it
  gViewer.marks.clear();
  if (!KitStopping()) {
    for (uint16_t c : kReenabledOnClose) EnableCommand(c, true);
    EnableCommand(kCmdNextHit, false);
    if (SearchedViewActive()) EnableCommand(kCmdSearchReset, true);
    if (gReaderHooks.digestWindow) {
      WinHandle digest = gReaderHooks.digestWindow();
      if (digest && WindowExists(digest)) PostKey(kKeyAltF4, 0, digest);
    }
    if (SearchStartedInMessageWindow()) SearchReset();
    if (gViewer.moveOnFromShown) SelectListedMessage(gViewer.message.indexPosition);
  }
  gViewer.open = false;
  gViewer.window = 0;
  gViewer.moveOnFromShown = false;
  PopHelpContext();
  WinHandle list = DesktopWindow();
  if (list && !KitStopping() && !ClosingSessionWindows()) PostKey(kKeyDown, 0, list);
}

// Delete and Move of the message window act on the message it shows,
// wherever the list's selection went meanwhile, then close the window so
// that the list moves on from that message.
void MarkShownMessage(bool move) {
  const MessageRef& shown = gViewer.message;
  if (!IndexHoldsMessage(shown)) {
    ReportMailboxChanged();
    return;
  }
  bool done = move ? MoveMessageAt(shown.indexPosition) : DeleteMessageAt(shown.indexPosition);
  if (!done) return;
  gViewer.moveOnFromShown = true;
  CloseMessageWindow();
}

bool MessageWindowCommand(uint16_t command) {
  if (IsMovementCommand(command)) {
    MoveInMessage(command);
    return true;
  }
  if (command == kCmdMsgDelete) {
    MarkShownMessage(false);
    return true;
  }
  if (command == kCmdMoveBar) {
    // Off for a message of the second file.
    if (CommandEnabled(kCmdMoveBar)) MarkShownMessage(true);
    return true;
  }
  return false;
}

void SizePage() {
  size_t width = std::max(gViewer.layout.width, kMinDisplayWidth);
  gViewer.horizontalScroll = width > kMinDisplayWidth;
  gViewer.pageRows = std::max(gViewer.layout.rows.size() + kPageMargin, ViewRowsOf());
  gViewer.pageCols = std::max(width + kPageMargin, ViewColsOf());
  gViewer.top = std::min(gViewer.top, MaxTop());
  gViewer.left = std::min(gViewer.left, MaxLeft());
}

// The window covers the screen whatever its size.
void FollowScreenSize() {
  WinHandle w = gViewer.window;
  if (!w || !WindowExists(w)) return;
  MoveWindow(w, kDesktopTop, 0, ScreenRows() - 1, ScreenCols() - 1);
  SizePage();
}

}  // namespace

uint8_t NormalTextAttr() {
  return uint8_t(gState.palette.entry[0] | gState.palette.entry[1]);
}
uint8_t SelectionAttr() {
  return gState.palette.entry[47];
}

void OpenMessageWindow(const std::string& title) {
  WindowOptions o;
  o.top = kDesktopTop;
  o.left = 0;
  o.bottom = ScreenRows() - 1;
  o.right = ScreenCols() - 1;
  o.frame = true;
  o.frameAttr = uint8_t(gState.palette.entry[0] | gState.palette.entry[18]);
  o.textAttr = NormalTextAttr();
  o.title = title;
  o.keyTable = kResReadKeys;
  o.menuBar = kResReadMailMenu;
  o.windowMenu = kResKovalaSysMenu2;
  o.session = true;
  o.helpItem = kHelpMessageWindow;
  WinHandle w = OpenWindow(o);
  gViewer.window = w;
  gViewer.open = true;
  gViewer.moveOnFromShown = false;
  gViewer.top = gViewer.left = 0;
  gViewer.marks.clear();
  SizePage();
  WindowHooks hooks;
  hooks.onPaint = PaintMessage;
  hooks.onClose = MessageWindowClosing;
  hooks.onResize = FollowScreenSize;
  hooks.onCommand = MessageWindowCommand;
  SetWindowHooks(w, hooks);
  SetWindowCursor(w, 0, 0, false);
  ActivateWindow(w);
}

void ScrollRowIntoView(size_t row) {
  gViewer.top = std::min(row > kHitRowsFromTop ? row - kHitRowsFromTop : 0, MaxTop());
}

void CloseMessageWindow() {
  if (gViewer.open && WindowExists(gViewer.window)) CloseWindow(gViewer.window);
}

WinHandle MessageWindow() {
  return gViewer.open ? gViewer.window : 0;
}
bool MessageWindowOpen() {
  return gViewer.open;
}
const MessageLayout& ShownMessageLayout() {
  return gViewer.layout;
}
const MessageRef& ShownMessage() {
  return gViewer.message;
}
const std::vector<DigestEntry>& MessageDigestEntries() {
  return gViewer.layout.findings.digests;
}
bool EncodedContentFound() {
  return gViewer.layout.findings.encoded;
}
const std::string& EncodedStartLine() {
  return gViewer.layout.findings.encodedStartLine;
}
bool PgpBlockFound() {
  return gViewer.layout.findings.pgp;
}
void ToggleShowAllHeaders() {
  gShowAllHeaders = !gShowAllHeaders;
}
bool ShowAllHeaders() {
  return gShowAllHeaders;
}
