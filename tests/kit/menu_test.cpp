// The menu bar, its pull-downs and the window menus on the memory screen.
#include "kit/menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/event.h"
#include "kit/help.h"
#include "kit/keys.h"
#include "kit/screen.h"
#include "widget_fixture.h"

namespace {

constexpr uint16_t kBar = 10;
constexpr uint16_t kSysMenu = 20;

// Builds a bar with one example of each special case: Save starts disabled, Dos Shell has a
// separator below it, Install is a command without a pull-down, and the \a before Help sends it to
// the right end.
MenuRes SampleBar() {
  MenuRes bar;
  bar.number = kBar;
  bar.name = "KovalaMainMenu";
  MenuItemRes file{"&File"};
  file.items = {
      {"&Save", 106, false}, {"&Restore", 102}, {"&Dos Shell", 105, true, true}, {"E&xit", 104}};
  MenuItemRes mail{"&Mail"};
  mail.items = {{"&Read\tAlt-R", 201}, {"&Send", 202}};
  MenuItemRes help{"\a&Help"};
  help.items = {{"&Index\tF1", 901}, {"&About...", 999}};
  bar.items = {file, mail, {"&Install", 501}, help};
  return bar;
}

class MenuTest : public WidgetTest {
 protected:
  // The menu is registered before it becomes the main bar, and the redraw comes last so that tests
  // can read the bar at once. Each command in the sample menus just records its number.
  void SetUp() override {
    WidgetTest::SetUp();
    RegisterMenu(SampleBar());
    SetMainMenuBar(kBar);
    for (uint16_t c : {102, 104, 105, 106, 201, 202, 501, 901, 999})
      RegisterCommand(c, [this, c] { ran.push_back(c); });
    RedrawScreen();
  }
  std::vector<uint16_t> ran;
};

TEST_F(MenuTest, BarShowsTitlesWithHelpAtTheRightEnd) {
  std::string row = ScreenLines()[0];
  // Column 0 stays blank and each title has a space on both sides, which puts the F of File in
  // column 2.
  EXPECT_EQ(row.substr(0, 22), "  File  Mail  Install ");
  EXPECT_EQ(row.substr(72), "  Help  ");
  EXPECT_EQ(row.size(), 80u);
  // The hot letters stand out from the rest of their title.
  EXPECT_NE(ScreenAttr(0, 2), ScreenAttr(0, 3));    // F of File
  EXPECT_NE(ScreenAttr(0, 74), ScreenAttr(0, 75));  // H of Help
}

TEST_F(MenuTest, LayoutPutsEachTitleAfterTheOther) {
  std::vector<MenuBarSlot> slots = LayoutMenuBar(SampleBar(), 80);
  ASSERT_EQ(slots.size(), 4u);
  EXPECT_EQ(slots[0].col, 1);
  // File takes six columns with its two spaces, so Mail starts at 1 + 6 = 7 and Install at 13.
  EXPECT_EQ(slots[1].col, 7);
  EXPECT_EQ(slots[2].col, 13);
  // Help is placed from the right, with the last column left free.
  EXPECT_EQ(slots[3].col + slots[3].width, 79);
}

TEST_F(MenuTest, AltHotKeyOpensThatPullDown) {
  ScriptKeys("<A-m>");
  DispatchScript();
  // The Mail pull-down stands below its title (column 7), key names at the right.
  int row = SeenRowWith("Read");
  // The bar is row 0 and the pull-down's frame row 1, so the first item stands in row 2.
  ASSERT_EQ(row, 2);
  EXPECT_EQ(static_cast<uint8_t>(Seen()[1][7]), 0xDA);
  EXPECT_NE(Seen()[2].find("Alt-R"), std::string::npos);
  EXPECT_GT(Seen()[2].find("Alt-R"), Seen()[2].find("Read"));
  EXPECT_NE(Seen()[3].find("Send"), std::string::npos);
  EXPECT_EQ(SeenRowWith("Restore"), -1);
  EXPECT_TRUE(ran.empty());
}

TEST_F(MenuTest, SeparatorIsDrawnBelowItsItem) {
  ScriptKeys("<A-f>");
  DispatchScript();
  int row = SeenRowWith("Dos Shell");
  ASSERT_GT(row, 0);
  // The separator takes a row of its own, which puts Exit two rows below Dos Shell.
  const std::string& sep = Seen()[row + 1];
  EXPECT_EQ(static_cast<uint8_t>(sep[1]), 0xC3);
  EXPECT_EQ(static_cast<uint8_t>(sep[2]), 0xC4);
  EXPECT_NE(Seen()[row + 2].find("Exit"), std::string::npos);
}

TEST_F(MenuTest, DisabledItemIsGreyed) {
  ScriptKeys("<A-f>");
  DispatchScript();
  // Compare the last letters of "Save" (disabled) and "Restore" (not selected).
  int save = SeenRowWith("Save"), restore = SeenRowWith("Restore");
  ASSERT_GT(save, 0);
  ASSERT_GT(restore, 0);
  std::string dos = "Dos Shell";
  int dosRow = SeenRowWith(dos);
  // Two columns in is past the hot letter, which has a colour of its own. Item texts start in the
  // same column, so one column serves both rows.
  int col = static_cast<int>(Seen()[dosRow].find(dos)) + 2;
  EXPECT_NE(SeenAttr(save, col), SeenAttr(dosRow, col));
  // The high four bits hold the background: only the text colour may differ, so that the row does
  // not look selected.
  EXPECT_EQ(SeenAttr(save, col) & 0xF0, SeenAttr(dosRow, col) & 0xF0);
}

struct MenuCase {
  const char* keys;
  std::vector<uint16_t> ran;
};

class MenuKeysTest : public MenuTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuKeysTest, KeysChooseTheRightCommand) {
  ScriptKeys(GetParam().keys);
  DispatchScript();
  EXPECT_EQ(ran, GetParam().ran) << GetParam().keys;
  // Whether a command was chosen or the menu was left, it must be closed when the script ends.
  EXPECT_FALSE(MenuActive());
}

// The three Downs go from Restore to Dos Shell, to Exit, then past the top and over Save back to
// Restore. Right from Mail skips Install and lands on Help, and Left from File wraps round to
// Help, where Down reaches About.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeysTest,
    ::testing::Values(
        // The selection starts on the first enabled item (Save is off).
        MenuCase{"<A-f><Enter>", {102}}, MenuCase{"<A-f><Down><Enter>", {105}},
        MenuCase{"<A-f><Down><Down><Down><Enter>", {102}},  // wraps over Save
        MenuCase{"<A-f><End><Enter>", {104}}, MenuCase{"<A-f><End><Home><Enter>", {102}},
        MenuCase{"<A-f>x", {104}}, MenuCase{"<A-f><A-x>", {104}},
        MenuCase{"<A-f>s<Esc>", {}},  // a disabled item cannot be chosen
        MenuCase{"<A-f><Esc>", {}}, MenuCase{"<A-f><Right><Enter>", {201}},
        MenuCase{"<A-f><Right><Right><Enter>", {901}},  // Install has no pull-down
        MenuCase{"<A-f><Left><Down><Enter>", {999}}, MenuCase{"<A-m><A-f><Enter>", {102}},
        MenuCase{"<F10><Enter>", {102}}, MenuCase{"<A-i>", {501}}, MenuCase{"<A-h>a", {999}},
        MenuCase{"<Click 0 8><Down><Enter>", {202}}, MenuCase{"<A-m><Click 0 3><Enter>", {102}},
        MenuCase{"<A-m><Click 12 60>", {}}));

TEST_F(MenuTest, EnablingACommandMakesItsItemChoosable) {
  EnableCommand(106, true);
  ScriptKeys("<A-f>s");
  DispatchScript();
  EXPECT_EQ(ran, std::vector<uint16_t>{106});
  EnableCommand(104, false);
  ran.clear();
  // The x is refused and leaves the pull-down open, so Esc is needed to close it.
  ScriptKeys("<A-f>x<Esc>");
  DispatchScript();
  EXPECT_TRUE(ran.empty());
}

TEST_F(MenuTest, ChosenCommandRunsAfterThePullDownHasGone) {
  std::vector<std::string> screenAtRun;
  // Replaces the recording handler from the set-up with one that copies the screen at the moment
  // the command runs.
  RegisterCommand(202, [&] { screenAtRun = ScreenLines(); });
  ScriptKeys("<A-m>s");
  DispatchScript();
  ASSERT_FALSE(screenAtRun.empty());
  // Row 3 is where Send stood while the pull-down was open.
  EXPECT_EQ(screenAtRun[3].find("Send"), std::string::npos);
}

TEST_F(MenuTest, DisabledBarItemDoesNotRun) {
  // Install sits on the bar itself, so this covers the path that runs a command without opening a
  // pull-down.
  EnableCommand(501, false);
  ScriptKeys("<A-i>");
  DispatchScript();
  EXPECT_TRUE(ran.empty());
}

TEST_F(MenuTest, F1ShowsTheHelpTopicOfTheHighlightedItem) {
  RegisterHelpTopics({{202, "Sending Mail", "Write a new message."}});
  // Each row pairs a command with its help topic, and the 0xFFFF row ends the map.
  RegisterHelpCommandMap({{202, 202}, {0xFFFF, 0}});
  ScriptKeys("<A-m><Down><F1>");
  DispatchScript();
  EXPECT_GE(SeenRowWith("Write a new message."), 0);
  // Asking for help must not choose the highlighted item.
  EXPECT_TRUE(ran.empty());
}

class WindowMenuTest : public MenuTest {
 protected:
  // Adds a framed child window with a window menu on top of the menu bar set-up. The menu is
  // registered before the window that names it is opened.
  void SetUp() override {
    MenuTest::SetUp();
    MenuRes sys;
    sys.number = kSysMenu;
    sys.name = "KovalaSysMenu";
    sys.items = {{"Ma&ximize", kCmdMaximize}, {"&Close\tAlt+F4", kCmdClose}};
    RegisterMenu(sys);
    WindowOptions o;
    o.top = 5;
    o.left = 10;
    o.bottom = 15;
    o.right = 50;
    o.windowMenu = kSysMenu;
    o.title = "Child";
    child = OpenWindow(o);
    ActivateWindow(child);
    RedrawScreen();
  }
  void AltSpace() {
    Event ev;
    ev.kind = EventKind::Key;
    ev.key = kKeySpace;
    // The key code is that of a plain space, so the shift state alone makes this Alt-Space.
    ev.shift = 8;
    ScriptEvent(ev);
  }
  WinHandle child = 0;
};

TEST_F(WindowMenuTest, AltSpaceOpensItAtTheWindowCorner) {
  AltSpace();
  DispatchScript();
  int row = SeenRowWith("Maximize");
  // The window's top is row 5. The menu's frame starts in the row below it, at the window's left
  // column, and the first item follows in row 7.
  EXPECT_EQ(row, 7);
  EXPECT_EQ(static_cast<uint8_t>(Seen()[6][10]), 0xDA);
}

TEST_F(WindowMenuTest, MaximizeAndCloseActOnTheWindow) {
  AltSpace();
  // The hot letter is the x of Maximize, not its first letter.
  ScriptKeys("x");
  DispatchScript();
  int top, left, bottom, right;
  WindowRect(child, top, left, bottom, right);
  EXPECT_EQ(top, kDesktopTop);
  EXPECT_EQ(right, 79);
  AltSpace();
  ScriptKeys("<Down><Enter>");
  DispatchScript();
  EXPECT_FALSE(WindowExists(child));
}

TEST_F(WindowMenuTest, PostedAltSpaceOpensItToo) {
  // Here the shift state is 0, so the key code itself has to be recognised as Alt-Space.
  PostKey(0x3900, 0, child);
  ScriptKeys("c");
  // A single dispatch is enough: the posted key opens the menu, which reads the scripted c itself
  // and runs Close before the dispatch returns.
  DispatchNextEvent(-1);
  EXPECT_FALSE(WindowExists(child));
}

TEST_F(WindowMenuTest, EscapeLeavesTheWindowAsItWas) {
  AltSpace();
  ScriptKeys("<Esc>");
  DispatchScript();
  int top, left, bottom, right;
  WindowRect(child, top, left, bottom, right);
  EXPECT_EQ(top, 5);
  EXPECT_EQ(ActiveWindow(), child);
}

TEST_F(WindowMenuTest, ClickOnTheFrameCornerOpensIt) {
  // Row 5, column 10 is the top left cell of the window's frame; c then picks Close.
  ScriptKeys("<Click 5 10>c");
  DispatchScript();
  EXPECT_FALSE(WindowExists(child));
}

}  // namespace

namespace {

TEST_F(MenuTest, ItemTextFollowsItsCommandInEveryMenu) {
  SetMenuItemText(202, "S&top");
  ScriptKeys("<A-m>");
  DispatchScript();
  EXPECT_GT(SeenRowWith("Stop"), 0);
  EXPECT_EQ(SeenRowWith("Send"), -1);
  // The stored text keeps its & mark, while the screen shows the word without it.
  EXPECT_EQ(FindMenuItem(kBar, 202)->text, "S&top");
}

}  // namespace
