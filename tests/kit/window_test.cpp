/*
 * Tests windows from the outside: each case opens some, writes to their pages and compares the
 * composed screen by row, column and attribute. Text goes to a page, which may be larger than the
 * view, and only the scrolled part inside the window reaches the screen. The order of the windows
 * then decides which one shows where they overlap. Coordinates count from 0 and both ends of a
 * rectangle belong to it.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"

namespace {

std::string Repeat(char ch, int n) {
  return std::string(static_cast<size_t>(n), ch);
}

}  // namespace

TEST_F(KitCoreTest, DesktopFillsTheScreenBelowTheMenuBarRowWithItsTitle) {
  EXPECT_EQ(ActiveWindow(), desktop);
  std::vector<std::string> lines = ScreenLines();
  EXPECT_EQ(lines[0], Repeat(' ', 80));
  // "Main" centred in the top frame of an 80-column window.
  EXPECT_EQ(lines[1], "\xC9" + Repeat('\xCD', 37) + "Main" + Repeat('\xCD', 37) + "\xBB");
  EXPECT_EQ(lines[2], "\xBA" + Repeat(' ', 78) + "\xBA");
  EXPECT_EQ(lines[24], "\xC8" + Repeat('\xCD', 78) + "\xBC");
  // The desktop spans screen rows 1 to 24, which is 24 rows, and the frame takes two of them.
  EXPECT_EQ(ViewRows(desktop), 22);
  EXPECT_EQ(ViewCols(desktop), 78);
}

TEST_F(KitCoreTest, FramesTitlesAndFrameText) {
  // Twelve columns wide, so ten inside the frame. The five characters of the title leave five
  // frame cells: two go to the left and three to the right.
  WindowOptions o = Rect(3, 10, 6, 21);
  o.title = " Box ";
  o.frameAttr = 0x4E;
  o.textAttr = 0x4F;
  WinHandle w = OpenWindow(o);
  WriteText(w, 0, 0, "text");
  // The offset counts from the window's corner, not from the inside: 2 lands on screen column 12.
  WriteFrameText(w, FrameEdge::Bottom, 2, "5/9", 0x1F);
  EXPECT_EQ(Row(3, 10, 21), "\xC9\xCD\xCD Box \xCD\xCD\xCD\xBB");
  EXPECT_EQ(Row(4, 10, 21), "\xBAtext      \xBA");
  EXPECT_EQ(Row(5, 10, 21), "\xBA          \xBA");
  EXPECT_EQ(Row(6, 10, 21),
            "\xC8\xCD"
            "5/9\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
  EXPECT_EQ(ScreenAttr(3, 10), 0x4E);
  EXPECT_EQ(ScreenAttr(4, 11), 0x4F);
  EXPECT_EQ(ScreenAttr(6, 12), 0x1F);
  ClearFrameText(w);
  EXPECT_EQ(Row(6, 10, 21), "\xC8" + Repeat('\xCD', 10) + "\xBC");

  WindowOptions s = o;
  s.singleFrame = true;
  s.title = "";
  s.top = 10;
  // Two rows hold just the top and bottom frame, with no inside row between them.
  s.bottom = 11;
  OpenWindow(s);
  EXPECT_EQ(Row(10, 10, 21), "\xDA" + Repeat('\xC4', 10) + "\xBF");
  EXPECT_EQ(Row(11, 10, 21), "\xC0" + Repeat('\xC4', 10) + "\xD9");
}

TEST_F(KitCoreTest, ALongTitleIsCutToTheFrame) {
  // Eight columns leave six between the corners, enough for "A very".
  WindowOptions o = Rect(3, 0, 5, 7);
  o.title = "A very long title";
  OpenWindow(o);
  EXPECT_EQ(Row(3, 0, 7),
            "\xC9"
            "A very\xBB");
}

TEST_F(KitCoreTest, ControlBytesAreStoredAsBytes) {
  WinHandle w = OpenBare(5, 0, 5, 79);
  std::string text =
      "a\x01\x07\x1b\x7f"
      "b";
  // Added separately because a zero inside the literal would end the string when it is built from
  // a C string.
  text.push_back('\0');
  WriteText(w, 0, 0, text);
  EXPECT_EQ(PageCell(w, 0, 1).ch, 0x01);
  // WriteText stores ESC as an ordinary cell; only WriteStyledText reads it as an escape.
  EXPECT_EQ(PageCell(w, 0, 3).ch, 0x1B);
  EXPECT_EQ(PageCell(w, 0, 6).ch, 0x00);
  EXPECT_EQ(Row(5, 0, 6), text);
}

TEST_F(KitCoreTest, WritesAreClippedToThePage) {
  WinHandle w = OpenBare(5, 0, 6, 9);
  WriteText(w, 0, 7, "abcdef");
  // A negative column cuts the start of the text: x and y fall off the left edge and z lands in
  // column 0.
  WriteText(w, 0, -2, "xyz");
  WriteText(w, 5, 0, "lost");
  EXPECT_EQ(Row(5, 0, 9), "z      abc");
  EXPECT_EQ(Row(6, 0, 9), Repeat(' ', 10));
  EXPECT_EQ(Row(5, 10, 12), Repeat(' ', 3));  // nothing spilled beside the window
}

TEST_F(KitCoreTest, VirtualPageScrollsThroughTheView) {
  WindowOptions o = Rect(5, 0, 9, 11);  // inside: 3 rows of 10 columns
  o.pageRows = 10;
  o.pageCols = 40;
  WinHandle w = OpenWindow(o);
  EXPECT_EQ(ViewRows(w), 3);
  EXPECT_EQ(ViewCols(w), 10);
  for (int r = 0; r < 10; ++r) {
    // The text has 41 characters for a page of 40 columns, so the final 9 is cut off. This shows
    // in the row checked after scrolling fully right.
    WriteText(w, r, 0, "row" + std::to_string(r) + "-abcdefghijklmnopqrstuvwxyz0123456789");
  }
  EXPECT_EQ(Row(6, 1, 10), "row0-abcde");
  // Page row 2 moves to the first inside row, and column 5 skips the "row2-" in front of the
  // letters.
  ScrollPageTo(w, 2, 5);
  EXPECT_EQ(Row(6, 1, 10), "abcdefghij");
  EXPECT_EQ(Row(8, 1, 10), "abcdefghij");
  EXPECT_EQ(PageTop(w), 2);
  ScrollPageTo(w, 2, 0);
  EXPECT_EQ(Row(8, 1, 10), "row4-abcde");
  // Scrolling stops at the last page and the last columns.
  ScrollPageTo(w, 50, 100);
  // The limits are the page less the view: 10 - 3 = 7 rows and 40 - 10 = 30 columns. Column 30
  // holds the z, after five characters of prefix and 25 letters.
  EXPECT_EQ(PageTop(w), 7);
  EXPECT_EQ(PageLeft(w), 30);
  EXPECT_EQ(Row(8, 1, 10), "z012345678");
  ScrollPageTo(w, -3, -1);
  EXPECT_EQ(PageTop(w), 0);
  EXPECT_EQ(PageLeft(w), 0);
}

TEST_F(KitCoreTest, ResizedPageKeepsItsTextAndAPageSmallerThanTheViewShowsBlanks) {
  WinHandle w = OpenBare(5, 0, 7, 9);
  WriteText(w, 0, 0, "keep");
  // Shrinking cuts the text to "kee", and the part of the view that no longer has a page under it
  // shows blanks.
  ResizePage(w, 1, 3);
  EXPECT_EQ(PageRows(w), 1);
  EXPECT_EQ(Row(5, 0, 9), "kee       ");
  ResizePage(w, 100, 79);
  EXPECT_EQ(PageCell(w, 0, 0).ch, 'k');
  EXPECT_EQ(PageCell(w, 99, 78).ch, ' ');
}

TEST_F(KitCoreTest, RecolourAndClear) {
  WinHandle w = OpenBare(5, 0, 6, 9);
  WriteText(w, 0, 0, "abc", 0x4F);
  // Changes the attribute of written and empty cells alike, and the default for later text, while
  // the characters stay.
  RecolourWindow(w, 0x17);
  EXPECT_EQ(ScreenAttr(5, 0), 0x17);
  EXPECT_EQ(ScreenAttr(6, 9), 0x17);
  EXPECT_EQ(WindowTextAttr(w), 0x17);
  EXPECT_EQ(Row(5, 0, 2), "abc");
  ClearRow(w, 0);
  EXPECT_EQ(Row(5, 0, 2), "   ");
  WriteText(w, 1, 0, "zz");
  ClearWindow(w);
  EXPECT_EQ(Row(6, 0, 1), "  ");
  // Starts at column 2 and fills three cells, so the cells on either side stay blank.
  FillRow(w, 1, 2, 3, 0xB0, 0x70);
  EXPECT_EQ(Row(6, 0, 5), "  \xB0\xB0\xB0 ");
  EXPECT_EQ(ScreenAttr(6, 3), 0x70);
}

TEST_F(KitCoreTest, StyledTextCentresAndColours) {
  WinHandle w = OpenBare(5, 0, 6, 19);
  int end = WriteStyledText(w, 0, 0,
                            "\x1bVab\x1b"
                            "A\x4E"
                            "cd",
                            0x07);
  EXPECT_EQ(Row(5, 0, 19), Repeat(' ', 8) + "abcd" + Repeat(' ', 8));
  // Four visible characters centred in 20 columns start at (20 - 4) / 2 = 8. The returned column
  // is the one after the last, 12.
  EXPECT_EQ(end, 12);
  EXPECT_EQ(ScreenAttr(5, 9), 0x07);
  EXPECT_EQ(ScreenAttr(5, 10), 0x4E);
  WriteStyledText(w, 1, 0, "x\x1bLy", 0x07);
  // ESC L sets the blink bit on the current attribute: 0x07 | 0x80 = 0x87.
  EXPECT_EQ(ScreenAttr(6, 1), 0x87);
  EXPECT_EQ(StyledTextLength("\x1bVab\x1b"
                             "A\x4E"
                             "cd\x1bL"),
            4);
}

TEST_F(KitCoreTest, LaterWindowsCoverEarlierOnesUntilActivated) {
  WinHandle a = OpenBare(5, 0, 5, 9);
  WriteText(a, 0, 0, "AAAAAAAAAA");
  WinHandle b = OpenBare(5, 5, 5, 14);
  WriteText(b, 0, 0, "BBBBBBBBBB");
  EXPECT_EQ(ActiveWindow(), b);
  EXPECT_EQ(Row(5, 0, 14), "AAAAABBBBBBBBBB");
  ActivateWindow(a);
  EXPECT_EQ(ActiveWindow(), a);
  // The windows share columns 5 to 9. Raising the first covers them, so only columns 10 to 14 of
  // the second still show.
  EXPECT_EQ(Row(5, 0, 14), "AAAAAAAAAABBBBB");
  EXPECT_EQ(WindowList(), (std::vector<WinHandle>{desktop, a, b}));
  // WindowList keeps the order of opening, while WindowStack runs from the bottom to the top and
  // so changes with the activation.
  EXPECT_EQ(WindowStack(), (std::vector<WinHandle>{desktop, b, a}));
  CloseWindow(a);
  EXPECT_FALSE(WindowExists(a));
  EXPECT_EQ(ActiveWindow(), b);
  EXPECT_EQ(Row(5, 0, 4), "\xBA    ");
}

TEST_F(KitCoreTest, OwnerDrawnListStoresOnlyTheVisibleRows) {
  constexpr int kEntries = 200000;
  WindowOptions o = Rect(2, 0, 6, 19);
  o.frame = false;
  WinHandle w = OpenWindow(o);
  int first = 199990;
  int paints = 0;
  WindowHooks hooks;
  hooks.onPaint = [&] {
    ++paints;
    for (int r = 0; r < ViewRows(w); ++r) {
      int entry = first + r;
      // The page keeps its cells between paints, so a row past the last entry would still show its
      // old text without this.
      ClearRow(w, r);
      if (entry < kEntries) WriteText(w, r, 0, "entry " + std::to_string(entry));
    }
  };
  SetWindowHooks(w, hooks);
  EXPECT_EQ(PageRows(w), 5);
  EXPECT_EQ(Row(2, 0, 11), "entry 199990");
  EXPECT_EQ(Row(6, 0, 11), "entry 199994");
  first = kEntries - 2;
  // The hook reads a variable that the kit knows nothing about, so a changed first entry needs a
  // redraw to show.
  RedrawScreen();
  EXPECT_EQ(Row(3, 0, 11), "entry 199999");
  EXPECT_EQ(Row(4, 0, 11), Repeat(' ', 12));
  EXPECT_GE(paints, 2);
  EXPECT_EQ(PageRows(w), 5);
}

TEST_F(KitCoreTest, CursorFollowsTheActiveWindowsPage) {
  WinHandle w = OpenBare(5, 10, 9, 29);
  ResizePage(w, 20, 20);
  SetWindowCursor(w, 3, 4, true);
  RedrawScreen();
  int row, col;
  bool visible;
  ScreenCursor(row, col, visible);
  EXPECT_TRUE(visible);
  // The window's origin plus the place on the page: 5 + 3 = 8 and 10 + 4 = 14.
  EXPECT_EQ(row, 8);
  EXPECT_EQ(col, 14);
  ScrollPageTo(w, 10, 0);  // the cursor row is out of view now
  RedrawScreen();
  ScreenCursor(row, col, visible);
  EXPECT_FALSE(visible);
}

TEST_F(KitCoreTest, MaximiseCommandTogglesAndReportsTheFrameChange) {
  WinHandle w = OpenBare(5, 10, 9, 29);
  int changes = 0;
  WindowHooks hooks;
  hooks.onFrameChange = [&] { ++changes; };
  SetWindowHooks(w, hooks);
  RunCommand(kCmdMaximize);
  int top, left, bottom, right;
  WindowRect(w, top, left, bottom, right);
  EXPECT_EQ(top, kDesktopTop);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(bottom, 24);
  EXPECT_EQ(right, 79);
  // Rows 1 to 24 with no frame give 24 rows of view.
  EXPECT_EQ(ViewRows(w), 24);  // a page of the inside's size follows the window
  RunCommand(kCmdMaximize);
  WindowRect(w, top, left, bottom, right);
  EXPECT_EQ(top, 5);
  EXPECT_EQ(right, 29);
  EXPECT_EQ(changes, 2);
}

TEST_F(KitCoreTest, ShadowDarkensWhatLiesBesideAndBelow) {
  WinHandle under = OpenBare(2, 0, 12, 40);
  WriteText(under, 6, 0, Repeat('x', 40), 0x1F);
  WindowOptions o = Rect(3, 5, 7, 15);
  o.shadow = true;
  OpenWindow(o);
  // The shadow below begins two columns in from the left edge: column 7 is dark and column 6 is
  // not. Beside the window it starts right after the edge, at column 16.
  EXPECT_EQ(ScreenAttr(8, 7), 0x08);
  EXPECT_EQ(ScreenAttr(8, 6), 0x1F);
  EXPECT_EQ(ScreenAttr(5, 16), 0x08);
  EXPECT_EQ(Row(8, 7, 7), "x");
}

TEST_F(KitCoreTest, HiddenWindowIsNeitherDrawnNorClickedNorReachedByF6) {
  WinHandle below = OpenBare(2, 0, 4, 79);
  WriteText(below, 0, 0, "below");
  WinHandle shown = OpenBare(2, 0, 4, 79);
  WriteText(shown, 0, 0, "on top");
  WinHandle other = OpenBare(10, 0, 12, 79);
  RedrawScreen();
  EXPECT_EQ(Row(2, 0, 5), "on top");
  SetWindowHidden(shown, true);
  RedrawScreen();
  EXPECT_EQ(Row(2, 0, 4), "below");
  EXPECT_EQ(WindowAt(2, 0), below);
  ActivateWindow(other);
  // Three visible windows take part, the desktop among them, so four steps go all the way round
  // and would meet the hidden one if it were not skipped.
  for (int i = 0; i < 4; ++i) {
    ActivateNextWindow();
    EXPECT_NE(ActiveWindow(), shown);
  }
  SetWindowHidden(shown, false);
  EXPECT_FALSE(WindowHidden(shown));
  ActivateWindow(shown);
  RedrawScreen();
  EXPECT_EQ(Row(2, 0, 5), "on top");
}

TEST_F(KitCoreTest, FloatingWindowIsDrawnOnTopButKeysStayWithTheWindowBelow) {
  WinHandle note = OpenBare(3, 0, 4, 79);
  WriteText(note, 0, 0, "note");
  WinHandle work = OpenBare(1, 0, 24, 79);
  WriteText(work, 2, 0, "work");
  RedrawScreen();
  EXPECT_EQ(Row(3, 0, 3), "work");
  SetWindowFloating(note, true);
  // Makes sure that the floating window's place on top does not come from being active.
  ActivateWindow(work);
  RedrawScreen();
  EXPECT_EQ(Row(3, 0, 3), "note");
  EXPECT_EQ(ActiveWindow(), work);
  EXPECT_EQ(WindowAt(3, 0), note);
  // A box opened over the work comes above the floating window.
  WinHandle box = OpenBare(3, 0, 3, 10);
  SetWindowModal(box, true);
  WriteText(box, 0, 0, "menu");
  RedrawScreen();
  EXPECT_EQ(Row(3, 0, 3), "menu");
  CloseWindow(box);
  // Without the flag the ordinary order counts again, and the active work window covers the note.
  SetWindowFloating(note, false);
  RedrawScreen();
  EXPECT_EQ(Row(3, 0, 3), "work");
}

TEST_F(KitCoreTest, TextInTheRightFrameColumnRunsDownIt) {
  WinHandle w = OpenWindow(Rect(2, 10, 8, 30));
  // On this edge the offset counts rows from the top corner, so 1 is screen row 3.
  WriteFrameText(w, FrameEdge::Right, 1, "\x1e#\x1f", 0x4E);
  RedrawScreen();
  EXPECT_EQ(Row(3, 30, 30), "\x1e");
  EXPECT_EQ(Row(4, 30, 30), "#");
  EXPECT_EQ(Row(5, 30, 30), "\x1f");
  EXPECT_EQ(ScreenAttr(4, 30), 0x4E);
  EXPECT_EQ(static_cast<uint8_t>(Row(6, 30, 30)[0]), 0xBA);  // the frame goes on below
}

// The windows of a session close together, the newest first, each through
// its close routine; windows of no session stay.
TEST_F(KitCoreTest, SessionWindowsCloseTogetherNewestFirst) {
  std::vector<std::string> closed;
  auto open = [&](const char* name, bool session) {
    WindowOptions o = Rect(3, 10, 6, 21);
    o.session = session;
    WinHandle w = OpenWindow(o);
    WindowHooks h;
    // The name is captured by value because the hook runs after open has returned, and closed by
    // reference so that the test sees the entries.
    h.onClose = [&closed, name] {
      closed.push_back(std::string(name) + (ClosingSessionWindows() ? "/session" : "/own"));
    };
    SetWindowHooks(w, h);
    return w;
  };
  WinHandle message = open("message", true);
  WinHandle other = open("other", false);
  WinHandle digest = open("digest", true);
  CloseWindow(digest);  // a user's own close
  // Opened again after the other window, so it is now the newest and has to close before the
  // message window.
  digest = open("digest", true);
  CloseSessionWindows();
  EXPECT_EQ(closed, (std::vector<std::string>{"digest/own", "digest/session", "message/session"}));
  EXPECT_FALSE(WindowExists(message));
  EXPECT_FALSE(WindowExists(digest));
  EXPECT_TRUE(WindowExists(other));
  EXPECT_TRUE(WindowExists(desktop));
  EXPECT_FALSE(ClosingSessionWindows());
  // Closed here because its hook writes to the local vector, which is gone once the test returns.
  CloseWindow(other);
}
