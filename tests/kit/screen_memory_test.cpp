/*
 * Exercises the memory screen on which the other tests rely: text written to windows is read back
 * as lines of bytes, and scripted input comes out as events. When a wait without a time limit
 * finds the script empty, the exhausted handler runs, and the tests count its calls. A start on
 * the terminal backend is also tried where there is no terminal.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "core_fixture.h"

TEST_F(KitCoreTest, ScreenLinesShowCellsAsBytesWithTrailingBlanks) {
  WinHandle w = OpenBare(0, 0, 24, 79);
  WriteText(w, 0, 0, "Hello");
  WriteText(w, 2, 75, "edge!");
  std::vector<std::string> lines = ScreenLines();
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "Hello" + std::string(75, ' '));
  EXPECT_EQ(lines[2].substr(70), "     edge!");
  // The 25 rows of 80 bytes are joined by 24 separators, with none after the last row.
  EXPECT_EQ(ScreenText().size(), 25u * 80 + 24);
  EXPECT_EQ(ScreenText().substr(0, 5), "Hello");
}

TEST_F(KitCoreTest, ScriptedEventsComeInOrderAndTimedWaitsNeverBlock) {
  ScriptKeys("a<Enter>");
  EXPECT_EQ(ScriptRemaining(), 2u);
  Event ev;
  ASSERT_TRUE(ScreenReadEvent(ev, -1));
  EXPECT_EQ(ev.key, CharKey('a'));
  ASSERT_TRUE(ScreenReadEvent(ev, -1));
  EXPECT_EQ(ev.key, kKeyEnter);
  EXPECT_EQ(ScriptRemaining(), 0u);
  EXPECT_FALSE(ScreenReadEvent(ev, 100));  // a timed wait just times out
  EXPECT_EQ(gExhaustedCalls, 0);
  EXPECT_FALSE(ScriptExhausted());
}

TEST_F(KitCoreTest, WaitingWithTheScriptUsedUpCallsTheHandler) {
  ScriptKeys("x");
  EXPECT_EQ(WaitForKey(), CharKey('x'));
  EXPECT_EQ(gExhaustedCalls, 0);
  // With nothing left to read the wait reports 0 instead of a key, after calling the handler once.
  EXPECT_EQ(WaitForKey(), 0);
  EXPECT_EQ(gExhaustedCalls, 1);
  EXPECT_TRUE(ScriptExhausted());
  ScriptKeys("y");
  // Adding keys makes the script usable again and clears the exhausted state.
  EXPECT_FALSE(ScriptExhausted());
}

TEST_F(KitCoreTest, WaitForKeyAnswersClicksToo) {
  ScriptKeys("<Click 3 4><A-x>");
  EXPECT_EQ(WaitForKey(), kKeyClick);
  EXPECT_EQ(WaitForKey(), AltKey('x'));
}

TEST_F(KitCoreTest, BellRingsAreCounted) {
  EXPECT_EQ(BeepCount(), 0);
  ScreenBeep();
  ScreenBeep();
  EXPECT_EQ(BeepCount(), 2);
}

TEST_F(KitCoreTest, ScriptedResizeChangesTheGridAndTheDesktop) {
  int calls = 0;
  WindowHooks hooks;
  hooks.onResize = [&] { ++calls; };
  SetWindowHooks(desktop, hooks);
  ScriptKeys("<Resize 30 100>");
  EXPECT_TRUE(DispatchNextEvent(-1));
  EXPECT_EQ(ScreenRows(), 30);
  EXPECT_EQ(ScreenCols(), 100);
  EXPECT_EQ(calls, 1);
  int top, left, bottom, right;
  WindowRect(desktop, top, left, bottom, right);
  EXPECT_EQ(top, kDesktopTop);
  // Edges are inclusive and count from 0, so 30 rows by 100 columns end at 29 and 99.
  EXPECT_EQ(bottom, 29);
  EXPECT_EQ(right, 99);
}

using KitCoreDeathTest = KitCoreTest;

TEST_F(KitCoreDeathTest, DefaultHandlerPrintsTheScreenAndAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A null handler brings back the default one, which prints the screen and aborts.
  SetScriptExhaustedHandler(nullptr);
  WinHandle w = OpenBare(5, 0, 5, 79);
  WriteText(w, 0, 0, "where the test stood");
  EXPECT_DEATH(WaitForKey(), "where the test stood");
}

TEST(KitStartTerminal, RefusesWithoutATerminal) {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) GTEST_SKIP() << "running on a terminal";
  KitStartOptions options;
  options.backend = BackendKind::Terminal;
  EXPECT_EQ(KitStart(options), 0);
  EXPECT_FALSE(ScreenStarted());
}
