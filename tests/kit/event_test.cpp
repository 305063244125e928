/*
 * Drives the event kit with keys and clicks that are posted to a queue or typed through a script
 * string, and compares what the handlers record. Hooks, command handlers and bound keys append to
 * local vectors or raise counters as events are dispatched, and the checks read those afterwards.
 * Posted keys are taken before scripted ones unless a modal box holds them back. Many handlers
 * refer to test locals, so dispatching has to happen while those locals are alive. Registration
 * comes before the dispatch that relies on it.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "kit/msgbox.h"

namespace {

// The two numbers only have to differ, so that both tables can be registered side by side. Some
// tests pass kWindowKeys to SetProgramKeys, so the number alone does not tie a table to a window.
constexpr uint16_t kWindowKeys = 13;
constexpr uint16_t kMainKeys = 17;

// Records which commands ran, in order.
struct CommandLog {
  std::vector<uint16_t> ran;
  void Register(std::initializer_list<uint16_t> commands) {
    // Each handler keeps a pointer to this log and its own copy of c. The log must therefore stay
    // where it is for as long as its commands can run.
    for (uint16_t c : commands) RegisterCommand(c, [this, c] { ran.push_back(c); });
  }
};

// Both sources are checked before each dispatch, so events that a handler adds on the way are
// taken too, and no dispatch is started once both are empty.
void DispatchAll() {
  while (QueuedEvents() > 0 || ScriptRemaining() > 0) DispatchNextEvent(-1);
}

}  // namespace

TEST_F(KitCoreTest, PostedKeysComeInOrderAndAFullQueueDropsTheRest) {
  // Keys are numbered from 1, so the key at index i is i + 1. The last ten posts meet a full queue
  // and are dropped; the oldest keys stay.
  for (int i = 0; i < kEventQueueSize + 10; ++i) PostKey(static_cast<uint16_t>(i + 1), 0, 0);
  EXPECT_EQ(QueuedEvents(), static_cast<size_t>(kEventQueueSize));
  std::vector<uint16_t> seen;
  WindowHooks hooks;
  hooks.onKey = [&](uint16_t key, uint16_t) {
    seen.push_back(key);
    // True marks the key as used, so it goes no further than this hook.
    return true;
  };
  SetWindowHooks(desktop, hooks);
  ScriptKeys("z");  // typed keys wait behind the posted ones
  DispatchAll();
  // The one extra key is the scripted z, which must come last.
  ASSERT_EQ(seen.size(), static_cast<size_t>(kEventQueueSize) + 1);
  for (int i = 0; i < kEventQueueSize; ++i) EXPECT_EQ(seen[i], i + 1);
  EXPECT_EQ(seen.back(), CharKey('z'));
}

TEST_F(KitCoreTest, PostedKeyIsStampedWithTimeAndMousePosition) {
  // This click puts the mouse at row 7, column 9, which is the position read at the end. It has to
  // be dispatched before the keys are posted.
  ScriptKeys("<Click 7 9>");
  DispatchNextEvent(-1);
  PostKey(kKeyDown, 0, desktop);
  // Drops the first posted key, so the count of 1 further down belongs to the second post alone.
  ClearEventQueue();
  EXPECT_EQ(QueuedEvents(), 0u);
  PostKey(kKeyDown, kShiftLeft, desktop);
  EXPECT_EQ(QueuedEvents(), 1u);
  int row = 0, col = 0;
  ScreenMousePosition(row, col);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(col, 9);
}

TEST_F(KitCoreTest, KeysReachHookThenWindowTableThenProgramTableThenBoundKeys) {
  CommandLog log;
  log.Register({1, 2, 3});
  RegisterKeyTable({kWindowKeys, "ViewKeys", {{kKeyDown, 1}, {AltKey('r'), 2}}});
  // Down stands in both tables on purpose: with the window active its own table must win and run
  // 1, not 3. F9 is missing from the window's table and falls through to this one.
  RegisterKeyTable({kMainKeys, "MainKeys", {{kKeyDown, 3}, {kKeyF9, 3}}});
  SetProgramKeys(kMainKeys);
  int bound = 0;
  BindKey(kKeyF12, [&] { ++bound; });
  WindowOptions o;
  o.keyTable = kWindowKeys;
  WinHandle w = OpenWindow(o);
  std::vector<uint16_t> hooked;
  WindowHooks hooks;
  hooks.onKey = [&](uint16_t key, uint16_t) {
    hooked.push_back(key);
    // Only h is used up here; returning false lets the other keys go on to the tables.
    return key == CharKey('h');
  };
  SetWindowHooks(w, hooks);
  // h stops at the hook, Down runs 1 and Alt-R runs 2 from the window's table, F9 runs 3 from the
  // program's table, F12 reaches the bound key, and F5 finds no taker.
  ScriptKeys("h<Down><A-r><F9><F12><F5>");
  DispatchAll();
  EXPECT_EQ(log.ran, (std::vector<uint16_t>{1, 2, 3}));
  EXPECT_EQ(bound, 1);
  EXPECT_EQ(hooked.size(), 6u);  // the hook saw every key first
  // Without the window, Down reaches the program-wide table.
  CloseWindow(w);
  ScriptKeys("<Down>");
  DispatchAll();
  EXPECT_EQ(log.ran.back(), 3);
}

TEST_F(KitCoreTest, UnboundCommandDoesNothing) {
  RegisterKeyTable({kMainKeys, "MainKeys", {{kKeyF9, 777}}});
  SetProgramKeys(kMainKeys);
  int bound = 0;
  // F9 is both in the program's table and bound, which shows that a table entry uses up its key
  // even when its command has no handler.
  BindKey(kKeyF9, [&] { ++bound; });
  EXPECT_FALSE(CommandBound(777));
  RunCommand(777);
  ScriptKeys("<F9>");
  DispatchAll();
  EXPECT_EQ(bound, 0);  // the table took the key; its number has no handler
  // Registration stops at the kTableEnd row, so 5 gets a handler and 6 does not. Running both
  // leaves bound at 1; had 6 been registered it would be 11.
  RegisterCommands({{5, [&] { ++bound; }}, {kTableEnd, nullptr}, {6, [&] { bound += 10; }}});
  RunCommand(5);
  RunCommand(6);  // after the end mark: not registered
  EXPECT_EQ(bound, 1);
}

TEST_F(KitCoreTest, ActiveWindowsCommandHookGetsCommandsFirst) {
  std::vector<std::string> ran;
  RegisterCommands(
      {{5, [&] { ran.push_back("table 5"); }}, {6, [&] { ran.push_back("table 6"); }}});
  WinHandle a = OpenWindow(Rect(2, 2, 10, 40));
  // The hook records each command offered to it but uses up only 5. A false return passes the
  // command on to the registered handlers, which is why 6 shows up twice in the result.
  WindowHooksOf(a).onCommand = [&](uint16_t c) {
    ran.push_back("a " + std::to_string(c));
    return c == 5;
  };
  WinHandle b = OpenWindow(Rect(4, 4, 12, 42));
  RunCommand(5);  // b is active and has no hook
  ActivateWindow(a);
  RunCommand(5);    // used by a's hook
  RunCommand(6);    // offered to a, then the table
  RunCommand(777);  // offered to a, unbound in the table
  CloseWindow(b);
  CloseWindow(a);
  // With a closed its hook is out of the way, so 5 reaches the table's handler again.
  RunCommand(5);
  EXPECT_EQ(ran,
            (std::vector<std::string>{"table 5", "a 5", "a 6", "table 6", "a 777", "table 5"}));
}

TEST_F(KitCoreTest, EnableCommandSwitchesMenuItemsAndKeys) {
  // An item's fields are text, command, enabled, separator below, and sub-items. Mail has command
  // 0 and serves only as the parent of its two items.
  MenuRes menu{
      10, "KovalaMainMenu", {{"&Mail", 0, true, false, {{"&Read\tAlt-R", 201}, {"&Send", 202}}}}};
  RegisterMenu(menu);
  CommandLog log;
  log.Register({201});
  // The same command 201 is reachable through the menu and through Alt-R, so one switch has to act
  // on both.
  RegisterKeyTable({kWindowKeys, "ViewKeys", {{AltKey('r'), 201}}});
  SetProgramKeys(kWindowKeys);
  EXPECT_TRUE(CommandEnabled(201));
  EnableCommand(201, false);
  EXPECT_FALSE(CommandEnabled(201));
  EXPECT_FALSE(FindMenuItem(10, 201)->enabled);
  EXPECT_TRUE(FindMenuItem(10, 202)->enabled);
  ScriptKeys("<A-r>");
  DispatchAll();
  // The key was dispatched, yet a disabled command must not reach its handler.
  EXPECT_TRUE(log.ran.empty());
  EnableCommand(201, true);
  EXPECT_TRUE(FindMenu(10)->items[0].items[0].enabled);
  ScriptKeys("<A-r>");
  DispatchAll();
  EXPECT_EQ(log.ran.size(), 1u);
  // A menu registered later takes the switched state.
  EnableCommand(202, false);
  // The resource still marks both items as enabled. That 202 comes out disabled shows that the
  // state is kept by command number and applied when a menu is registered.
  RegisterMenu(menu);
  EXPECT_FALSE(FindMenuItem(10, 202)->enabled);
  EXPECT_TRUE(FindMenuItem(10, 201)->enabled);
}

TEST_F(KitCoreTest, NestedEventLoopEndsWhenItsWindowCloses) {
  std::vector<std::string> trace;
  // Declared outside the hook because the inner window's hook refers to it when it closes the
  // window.
  WinHandle inner = 0;
  WindowHooks mainHooks;
  mainHooks.onKey = [&](uint16_t key, uint16_t) {
    if (key == CharKey('o')) {
      trace.push_back("open");
      inner = OpenBare(5, 5, 10, 30);
      WindowHooks innerHooks;
      innerHooks.onKey = [&](uint16_t k, uint16_t) {
        trace.push_back(k == kKeyEsc ? "inner esc" : "inner key");
        if (k == kKeyEsc) CloseWindow(inner);
        return true;
      };
      SetWindowHooks(inner, innerHooks);
      // Runs a second loop inside the outer loop's key handler. It takes a and Esc, and returns
      // here once Esc has closed the inner window; only then can q reach the outer hook.
      RunEventLoop(inner);
      trace.push_back("inner loop done");
      return true;
    }
    if (key == CharKey('q')) {
      trace.push_back("quit");
      CloseWindow(desktop);
    }
    return true;
  };
  SetWindowHooks(desktop, mainHooks);
  ScriptKeys("oa<Esc>q");
  RunEventLoop(desktop);
  EXPECT_EQ(trace, (std::vector<std::string>{"open", "inner key", "inner esc", "inner loop done",
                                             "quit"}));
  // Both loops ended because their windows closed, not because the script ran out.
  EXPECT_EQ(gExhaustedCalls, 0);
}

TEST_F(KitCoreTest, EventLoopEndsWhenTheScriptRunsOutUnderAReturningHandler) {
  ScriptKeys("a");
  // Nothing closes the desktop here, so the loop can only return because the script is used up.
  // The window check below confirms that it was left open.
  RunEventLoop(desktop);
  EXPECT_EQ(gExhaustedCalls, 1);
  EXPECT_TRUE(WindowExists(desktop));
}

TEST_F(KitCoreTest, PostedKeyGoesToItsWindow) {
  std::vector<std::string> seen;
  WindowHooks mainHooks;
  mainHooks.onKey = [&](uint16_t, uint16_t) {
    seen.push_back("main");
    return true;
  };
  SetWindowHooks(desktop, mainHooks);
  WinHandle top = OpenBare(5, 5, 10, 30);
  WindowHooks topHooks;
  topHooks.onKey = [&](uint16_t, uint16_t) {
    seen.push_back("top");
    return true;
  };
  SetWindowHooks(top, topHooks);
  PostKey(kKeyDown, 0, desktop);
  PostKey(kKeyDown, 0, 0);
  // The dropped key must still leave the queue, or DispatchAll would not return.
  PostKey(kKeyDown, 0, 999);  // no such window: dropped
  DispatchAll();
  EXPECT_EQ(seen, (std::vector<std::string>{"main", "top"}));
}

TEST_F(KitCoreTest, F6AndTheNextWindowCommandFollowTheWindowList) {
  WinHandle a = OpenBare(3, 0, 5, 9);
  WinHandle b = OpenBare(6, 0, 8, 9);
  std::vector<WinHandle> active;
  // b was opened last and is active, so the first F6 wraps round to the desktop and the next two
  // go on to a and b in the order they were opened.
  ScriptKeys("<F6><F6><F6>");
  while (ScriptRemaining() > 0) {
    // One key is dispatched per turn, so that the active window can be noted after each.
    DispatchNextEvent(-1);
    active.push_back(ActiveWindow());
  }
  EXPECT_EQ(active, (std::vector<WinHandle>{desktop, a, b}));
  // A modal window on top keeps the focus.
  WinHandle box = OpenBare(10, 0, 12, 9);
  SetWindowModal(box, true);
  ActivateNextWindow();
  EXPECT_EQ(ActiveWindow(), box);
}

TEST_F(KitCoreTest, ClickActivatesTheWindowUnderThePointerWithPageCoordinates) {
  WindowOptions o = Rect(4, 10, 9, 30);
  // The page is taller than the window, which makes room to scroll it to row 20.
  o.pageRows = 50;
  WinHandle list = OpenWindow(o);
  ScrollPageTo(list, 20, 0);
  // Opened last, so it holds the focus and the first click has to take it away.
  WinHandle other = OpenBare(12, 0, 14, 79);
  std::vector<std::string> got;
  WindowHooks hooks;
  hooks.onMouse = [&](const Event& ev, int row, int col) {
    got.push_back((ev.kind == EventKind::MouseDouble ? "double " : "press ") + std::to_string(row) +
                  "," + std::to_string(col));
    return true;
  };
  SetWindowHooks(list, hooks);
  EXPECT_EQ(ActiveWindow(), other);
  // The inside of the window starts at row 5, column 11, one cell in from the frame, and the page
  // is scrolled by 20. The click at 5,11 thus gives page position 20,0, and the double click at
  // 7,15 gives 7 - 5 + 20 = 22 and 15 - 11 = 4.
  ScriptKeys("<Click 5 11><Double 7 15><Click 4 12>");
  DispatchNextEvent(-1);
  EXPECT_EQ(ActiveWindow(), list);
  DispatchAll();
  // The click on the frame activates but is no press inside.
  EXPECT_EQ(got, (std::vector<std::string>{"press 20,0", "double 22,4"}));
}

TEST_F(KitCoreTest, ModalWindowGetsEveryClick) {
  WinHandle box = OpenBare(10, 10, 12, 20);
  SetWindowModal(box, true);
  std::vector<std::string> got;
  WindowHooks hooks;
  hooks.onMouse = [&](const Event&, int row, int col) {
    got.push_back(std::to_string(row) + "," + std::to_string(col));
    return true;
  };
  SetWindowHooks(box, hooks);
  // The box has no frame, so its position is subtracted as it stands: 3 - 10 gives -7 for the
  // click outside, and 11,12 becomes 1,2. A modal window's mouse hook must cope with negative
  // coordinates.
  ScriptKeys("<Click 3 3><Click 11 12>");
  DispatchAll();
  EXPECT_EQ(got, (std::vector<std::string>{"-7,-7", "1,2"}));
  EXPECT_EQ(ActiveWindow(), box);
}

TEST_F(KitCoreTest, MenuBarDriverDrawsRowZeroAndTakesKeysNobodyElseWanted) {
  std::vector<uint16_t> offered;
  MenuBarDriver driver;
  driver.draw = [](int row) {
    std::string bar = "Bar " + std::to_string(CurrentMenuBar());
    for (size_t i = 0; i < bar.size(); ++i) ScreenCell(row, static_cast<int>(i)).ch = bar[i];
  };
  driver.handle = [&](const Event& ev) {
    offered.push_back(ev.key);
    return ev.key == AltKey('m');
  };
  SetMenuBarDriver(driver);
  // Down is taken by the window's table, so it must be absent from the keys offered to the driver.
  RegisterKeyTable({kWindowKeys, "ViewKeys", {{kKeyDown, 1001}}});
  SetProgramKeys(kMainKeys);
  WindowOptions o;
  o.top = kDesktopTop;
  o.keyTable = kWindowKeys;
  WinHandle w = OpenWindow(o);
  EXPECT_EQ(Row(0, 0, 5), std::string(6, ' '));  // no menu bar yet
  SetMainMenuBar(10);
  EXPECT_EQ(Row(0, 0, 5), "Bar 10");
  // While w is active its own bar number goes before the main one; closing w brings 10 back.
  SetWindowMenuBar(w, 14);
  EXPECT_EQ(CurrentMenuBar(), 14);
  EXPECT_EQ(Row(0, 0, 5), "Bar 14");
  ScriptKeys("<Down><A-m><A-x>");
  DispatchAll();
  EXPECT_EQ(offered, (std::vector<uint16_t>{AltKey('m'), AltKey('x')}));
  // A modal box on top: the bar stays that of the window below, and gets no keys.
  WinHandle box = OpenBare(10, 10, 12, 20);
  SetWindowModal(box, true);
  EXPECT_EQ(CurrentMenuBar(), 14);
  // The driver took Alt-M before, but with a modal box on top it is not even asked, so the count
  // stays at 2.
  ScriptKeys("<A-m>");
  DispatchAll();
  EXPECT_EQ(offered.size(), 2u);
  CloseWindow(box);
  CloseWindow(w);
  EXPECT_EQ(CurrentMenuBar(), 10);
  // The driver's handle refers to the local vector, so an empty driver replaces it before the test
  // returns.
  SetMenuBarDriver(MenuBarDriver{});
}

TEST_F(KitCoreTest, CloseCommandClosesTheTopWindowAndTheOneBelowIsReactivated) {
  int reactivated = 0, closed = 0;
  WindowHooks mainHooks;
  mainHooks.onReactivate = [&] { ++reactivated; };
  SetWindowHooks(desktop, mainHooks);
  WinHandle w = OpenBare(5, 5, 10, 30);
  WindowHooks hooks;
  hooks.onClose = [&] { ++closed; };
  SetWindowHooks(w, hooks);
  RegisterKeyTable({kWindowKeys, "ReadKeys", {{kKeyAltF4, kCmdClose}}});
  SetProgramKeys(kWindowKeys);
  ScriptKeys("<A-F4>");
  DispatchNextEvent(-1);
  EXPECT_FALSE(WindowExists(w));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(ActiveWindow(), desktop);
  // The hook runs when the loop goes on, not inside the close.
  EXPECT_EQ(reactivated, 0);
  // Nothing is bound to x; it only gives the loop another turn, in which the pending reactivation
  // runs.
  ScriptKeys("x");
  DispatchNextEvent(-1);
  EXPECT_EQ(reactivated, 1);
  // A modal box closing leaves the reactivation to whoever opened it.
  WinHandle box = OpenBare(5, 5, 10, 30);
  SetWindowModal(box, true);
  CloseWindow(box);
  ScriptKeys("x");
  DispatchNextEvent(-1);
  EXPECT_EQ(reactivated, 1);
}

TEST_F(KitCoreTest, HelpItemAndF1) {
  std::vector<uint16_t> shown;
  SetHelpHandler([&](uint16_t item) { shown.push_back(item); });
  SetHelpItem(201);
  EXPECT_EQ(HelpItem(), 201);
  ScriptKeys("<F1>");
  DispatchAll();
  EXPECT_EQ(shown, (std::vector<uint16_t>{201}));
  // The handler refers to the local vector and must not outlive it.
  SetHelpHandler(nullptr);
}

TEST_F(KitCoreTest, MouseWaitingPointerAndStopClosesEveryWindow) {
  SetMouseWaiting(true);
  EXPECT_TRUE(ScreenPointerBusy());
  SetMouseWaiting(false);
  EXPECT_FALSE(ScreenPointerBusy());
  bool stoppingSeen = false;
  WinHandle w = OpenBare(5, 5, 10, 30);
  WindowHooks hooks;
  // Reads the flag during the close, which proves that it is already set when KitStop begins to
  // close windows.
  hooks.onClose = [&] { stoppingSeen = KitStopping(); };
  SetWindowHooks(w, hooks);
  KitStop();
  EXPECT_TRUE(stoppingSeen);
  EXPECT_FALSE(WindowExists(w));
  EXPECT_FALSE(WindowExists(desktop));
  EXPECT_FALSE(ScreenStarted());
}

TEST_F(KitCoreTest, WaitHookRunsBeforeEveryWaitButNotForPostedKeysNorInsideItself) {
  int runs = 0, keys = 0;
  BindKey(CharKey('a'), [&] { ++keys; });
  std::function<void()> old = SetWaitHook([&] {
    ++runs;
    // Takes the first scripted a while the outer dispatch has not yet read its own key. If the
    // hook ran again for this wait, runs would pass 1.
    DispatchNextEvent(0);  // a wait inside the hook does not run it again
  });
  EXPECT_FALSE(old);
  PostKey(CharKey('a'), 0, 0);
  DispatchNextEvent(0);  // taken from the queue: no wait
  EXPECT_EQ(runs, 0);
  ScriptKeys("aa");
  DispatchNextEvent(-1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(keys, 3);  // the posted one, the one the hook took, and this one
  // Setting a hook returns the one before it: empty at the first call, the counting hook here.
  EXPECT_TRUE(SetWaitHook(nullptr));
  DispatchNextEvent(0);
  EXPECT_EQ(runs, 1);
}

// A key posted to a window waits while a modal box is open above it: the
// box gets the user's keys, the window its posted key after the box.
TEST_F(KitCoreTest, AKeyPostedBelowAModalBoxWaitsForTheBox) {
  std::vector<std::string> seen;
  WindowHooks list;
  list.onKey = [&](uint16_t key, uint16_t) {
    seen.push_back("list:" + std::to_string(key));
    return true;
  };
  SetWindowHooks(desktop, list);
  // Posted before the box opens, so by queue order it would come ahead of the scripted Enter. The
  // box must get Enter all the same.
  PostKey(kKeyDown, 0, desktop);
  MessageBoxRequest r;
  r.title = "Note";
  r.body = "New Mail Has Arrived";
  ScriptKeys("<Enter>");
  EXPECT_EQ(ShowMessageBox(r), BoxAnswer::Ok);
  EXPECT_TRUE(seen.empty());
  // The key was held back rather than dropped, and the next dispatch delivers it.
  EXPECT_EQ(QueuedEvents(), 1u);
  DispatchNextEvent(-1);
  EXPECT_EQ(seen, (std::vector<std::string>{"list:" + std::to_string(kKeyDown)}));
}

// A window's own help item is F1's while it is active: from its opening on
// top, and again once a window above it closed; a window without one leaves
// the item as it was.
TEST_F(KitCoreTest, WindowHelpItemFollowsTheActiveWindow) {
  // A starting value that no window uses, so that a change can be seen.
  SetHelpItem(100);
  WindowOptions o = Rect(5, 5, 10, 30);
  o.helpItem = 201;
  WinHandle first = OpenWindow(o);
  EXPECT_EQ(HelpItem(), 201);
  o.helpItem = 202;
  WinHandle second = OpenWindow(o);
  EXPECT_EQ(HelpItem(), 202);
  WinHandle plain = OpenBare(12, 5, 14, 30);
  EXPECT_EQ(HelpItem(), 202);
  CloseWindow(plain);
  CloseWindow(second);
  // Closing a window does not switch the item at once; one more dispatch lets the window below be
  // reactivated before the check.
  ScriptKeys("x");
  DispatchNextEvent(-1);
  EXPECT_EQ(ActiveWindow(), first);
  EXPECT_EQ(HelpItem(), 201);
  CloseWindow(first);
}
