// Resource dialogs: the phase protocol, the items and the keys.
#include "kit/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/help.h"
#include "kit/keys.h"
#include "widget_fixture.h"

namespace {

constexpr uint16_t kLoginDlg = 34;
constexpr uint16_t kName = 770;
constexpr uint16_t kPassword = 771;

// Positions and sizes count from inside the frame, and an entry's last number is its maximum
// length. The resource is returned by value, so a test can change its place, first focus or help
// topic and register it again under the same number.
DialogRes LoginDialog() {
  DialogRes d;
  d.number = kLoginDlg;
  d.name = "LoginDlg";
  d.title = "Login Prompt";
  d.rows = 7;
  d.cols = 40;
  d.items = {
      {kName, DialogItemKind::Entry, "Login Name:", 1, 2, 20, 1, 30},
      {kPassword, DialogItemKind::Password, "Password:  ", 3, 2, 20, 1, 30},
      {kItemAccept, DialogItemKind::Button, "&Accept", 5, 8},
      {kItemCancel, DialogItemKind::Button, "&Cancel", 5, 22},
  };
  return d;
}

// SetUp registers the login dialog without handlers. Tests then install their own, mostly the
// recording ones, whose results land in the members below.
class DialogTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    RegisterDialog(LoginDialog());
  }
  // Handlers: the accepting item records each phase and the fields it saw in
  // phase 2; it closes from the closeOnCall-th accept on.
  void UseRecordingHandlers(int closeOnCall = 1) {
    SetDialogHandlers(kLoginDlg, {{kItemAccept,
                                   [this, closeOnCall](int& phase) {
                                     phases.push_back(phase);
                                     if (phase == kPhaseFill) SetDialogText(kName, fill);
                                     if (phase == kPhaseAccept) {
                                       // The fields are copied while the dialog is still running,
                                       // so that the test can compare them after RunDialog has
                                       // returned.
                                       name = DialogText(kName);
                                       password = DialogText(kPassword);
                                       ++accepts;
                                       if (accepts >= closeOnCall) phase = kPhaseClose;
                                     }
                                   }},
                                  {kTableEnd, nullptr}});
  }
  std::string fill = "bob";
  std::vector<int> phases;
  std::string name, password;
  int accepts = 0;
};

// The fill phase puts "bob" into the name, End and x make it "bobx", and Tab moves on to the
// password. Enter in an entry triggers the accepting item, and the closed phase follows the
// closing accept.
TEST_F(DialogTest, FillTypeAndEnterRunThePhasesInOrder) {
  UseRecordingHandlers();
  ScriptKeys("<End>x<Tab>secret<Enter>");
  EXPECT_EQ(RunDialog(kLoginDlg), kItemAccept);
  EXPECT_EQ(phases, (std::vector<int>{kPhaseFill, kPhaseAccept, kPhaseClosed}));
  EXPECT_EQ(name, "bobx");
  EXPECT_EQ(password, "secret");
  EXPECT_FALSE(DialogActive());
}

// The first Enter is accept 1 of 2 and changes nothing, so z is added to the "bob" still in the
// entry and the second Enter reads "bobz".
TEST_F(DialogTest, AcceptWithoutCloseBitKeepsTheDialogOpen) {
  UseRecordingHandlers(2);
  ScriptKeys("<Enter>z<Enter>");
  EXPECT_EQ(RunDialog(kLoginDlg), kItemAccept);
  EXPECT_EQ(accepts, 2);
  EXPECT_EQ(name, "bobz");
}

// The first Enter leaves the dialog open, and Escape then ends it. The accepting item's handler
// still gets the closed phase although Cancel is the result, so cleanup placed there runs on both
// ways out.
TEST_F(DialogTest, EscapeReturnsCancelAndStillRunsTheClosedPhase) {
  UseRecordingHandlers(2);
  ScriptKeys("<Enter><Esc>");
  EXPECT_EQ(RunDialog(kLoginDlg), kItemCancel);
  EXPECT_EQ(phases, (std::vector<int>{kPhaseFill, kPhaseAccept, kPhaseClosed}));
}

// Three ways to the same button: its Alt key from inside an entry, three Tabs past Password and
// Accept followed by Enter, and its bare letter. The bare letter needs the focus on a button,
// because an entry would take it as text.
TEST_F(DialogTest, CancelButtonWithoutHandlerCloses) {
  UseRecordingHandlers();
  ScriptKeys("<A-c>");
  EXPECT_EQ(RunDialog(kLoginDlg), kItemCancel);
  ScriptKeys("<Tab><Tab><Tab><Enter>");
  EXPECT_EQ(RunDialog(kLoginDlg), kItemCancel);
  // With the focus on a button its letter alone chooses.
  ScriptKeys("<Tab><Tab>c");
  EXPECT_EQ(RunDialog(kLoginDlg), kItemCancel);
  EXPECT_EQ(accepts, 0);
}

// Once Cancel has a handler, Escape goes through it and no longer closes by itself: the first
// press is counted and ignored, the second writes kPhaseClose.
TEST_F(DialogTest, CancelHandlerDecidesWhetherEscapeCloses) {
  int cancels = 0;
  SetDialogHandlers(kLoginDlg, {{kItemCancel, [&](int& phase) {
                                   // The phase is tested first, so calls for other phases do not
                                   // advance the count.
                                   if (phase == kPhaseAccept && ++cancels == 2) phase = kPhaseClose;
                                 }}});
  ScriptKeys("<Esc><Esc>");
  EXPECT_EQ(RunDialog(kLoginDlg), kItemCancel);
  EXPECT_EQ(cancels, 2);
}

TEST_F(DialogTest, ShowsCentredWithTitleAndMaskedPassword) {
  UseRecordingHandlers();
  ScriptKeys("<Tab>abc");
  RunDialog(kLoginDlg);
  // 7 x 40 inside: the frame spans rows 8..16 and columns 19..60.
  int top = (25 - 9) / 2, left = (80 - 42) / 2;
  ASSERT_EQ(SeenRowWith("Login Prompt"), top);
  EXPECT_EQ(static_cast<uint8_t>(Seen()[top][left]), 0xC9);
  EXPECT_EQ(static_cast<uint8_t>(Seen()[top][left + 41]), 0xBB);
  // Item row 1 and column 2 become screen row top + 2 and column left + 3 once the frame is added.
  // The label is 11 characters long and one blank follows, so the entry's text begins at the
  // thirteenth.
  const std::string& nameRow = Seen()[top + 2];
  EXPECT_EQ(nameRow.substr(left + 3, 15), "Login Name: bob");
  const std::string& passRow = Seen()[top + 4];
  // The password label is padded to the length of the other one, which puts both entries in the
  // same column. Three typed letters show as three stars.
  EXPECT_EQ(passRow.substr(left + 3, 15), "Password:   ***");
  EXPECT_EQ(SeenRowWith("abc"), -1);
  EXPECT_NE(Seen()[top + 6].find("[ Accept ]"), std::string::npos);
}

// Each dialog opens on a 40 by 120 screen and is then shrunk to 25 by 80. The third case would
// need rows 20 to 28 and columns 70 to 111, so the 9 by 42 frame is pushed back to row 16 and
// column 38.
TEST_F(DialogTest, AResizeKeepsTheBoxCentredOrAtItsPlaceOnTheScreen) {
  struct Case {
    const char* name;
    int top, left;          // the resource's place (-1: centred)
    int seenTop, seenLeft;  // where the frame stands at 25 by 80
  } cases[] = {
      {"centred", -1, -1, (25 - 9) / 2, (80 - 42) / 2},
      {"placed, on screen", 3, 11, 3, 11},
      {"placed, pushed back from the right edge", 20, 70, 25 - 9, 80 - 42},
  };
  for (const Case& c : cases) {
    DialogRes d = LoginDialog();
    d.top = c.top;
    d.left = c.left;
    RegisterDialog(d);
    UseRecordingHandlers();
    // Reset for each case, because each one ends its own script and is then checked through
    // Seen().
    ScriptEndTaken() = false;
    ScreenResizeForTest(40, 120);
    ScriptKeys("<Resize 25 80>");
    RunDialog(kLoginDlg);
    // Confirms that the resize took effect before the rows are indexed by their place on the small
    // screen.
    ASSERT_EQ(Seen().size(), 25u) << c.name;
    EXPECT_EQ(SeenRowWith("Login Prompt"), c.seenTop) << c.name;
    EXPECT_EQ(static_cast<uint8_t>(Seen()[c.seenTop][c.seenLeft]), 0xC9) << c.name;
    // The lower right corner lies 8 rows and 41 columns from the upper left one, so this proves
    // the whole box was drawn and not cut off at the screen's edge.
    EXPECT_EQ(static_cast<uint8_t>(Seen()[c.seenTop + 8][c.seenLeft + 41]), 0xBC) << c.name;
    EXPECT_EQ(Seen()[c.seenTop + 2].substr(c.seenLeft + 3, 15), "Login Name: bob") << c.name;
  }
}

struct EditCase {
  const char* keys;
  const char* text;
};

class EntryEditTest : public DialogTest, public ::testing::WithParamInterface<EditCase> {};

// The entry starts as "hello" with the cursor behind the last letter. The keys under test are
// followed by Enter, whose accept phase copies the text out before the dialog closes.
TEST_P(EntryEditTest, KeysEditTheEntry) {
  DialogRes d;
  d.number = 90;
  d.title = "Edit";
  d.items = {{700, DialogItemKind::Entry, "", 1, 1, 10, 1, 7}};
  RegisterDialog(d);
  std::string seen;
  SetDialogHandlers(90, {{kItemAccept, [&](int& phase) {
                            if (phase == kPhaseFill) SetDialogText(700, "hello");
                            if (phase == kPhaseAccept) {
                              seen = DialogText(700);
                              phase = kPhaseClose;
                            }
                          }}});
  ScriptKeys(std::string(GetParam().keys) + "<Enter>");
  EXPECT_EQ(RunDialog(90), kItemAccept);
  EXPECT_EQ(seen, GetParam().text) << GetParam().keys;
}

// Ins switches to overwriting: from "hello", Home, Right, Ins and "ab" replace e and l, giving
// "hablo". After Ins and Left, y replaces the o and z is added past the end, giving "hellyz".
// Backspace at the start and Right at the end do nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, EntryEditTest,
    ::testing::Values(EditCase{"", "hello"}, EditCase{"!", "hello!"}, EditCase{"<Home>X", "Xhello"},
                      EditCase{"<BS><BS>", "hel"}, EditCase{"<Home><Del>", "ello"},
                      EditCase{"<Home><BS>", "hello"}, EditCase{"<Left><Left>Z", "helZlo"},
                      EditCase{"<Home><Right><Ins>ab", "hablo"},
                      EditCase{"<Ins><Left>yz", "hellyz"}, EditCase{"<End><Right>q", "helloq"},
                      // maxLength 7: the rest is refused
                      EditCase{"abcd", "helloab"}));

// The entry is 6 cells wide but holds up to 40 characters. After ten letters the cursor needs a
// cell of its own, so the view shows "fghij" and a blank. Home scrolls back to "abcdef".
TEST_F(DialogTest, LongEntryScrollsToKeepTheCursorInView) {
  DialogRes d;
  d.number = 93;
  d.title = "Scroll";
  d.cols = 20;
  d.items = {{700, DialogItemKind::Entry, "File:", 1, 1, 6, 1, 40}};
  RegisterDialog(d);
  ScriptKeys("abcdefghij");
  RunDialog(93);
  int row = SeenRowWith("File:");
  // A missing row comes back as -1, so this has to stop the test before the row is used as an
  // index.
  ASSERT_GT(row, 0);
  size_t at = Seen()[row].find("File:");
  EXPECT_EQ(Seen()[row].substr(at + 6, 6), "fghij ");
  // Both runs are read back through Seen(), so the flag is cleared between them.
  ScriptEndTaken() = false;
  ScriptKeys("abcdefghij<Home>");
  RunDialog(93);
  EXPECT_EQ(Seen()[row].substr(at + 6, 6), "abcdef");
}

// A label cannot take the focus, so its hot key passes it to the item after it, here entry 700.
// The two radio buttons belong to set 3, and the first shows the mark although nothing chose it.
TEST_F(DialogTest, GroupBoxFramesItsItemsAndLabelHotKeyFocusesTheNextItem) {
  DialogRes d;
  d.number = 94;
  d.title = "Groups";
  d.items = {{0, DialogItemKind::Group, "Search Scope", 1, 1, 26, 4},
             {655, DialogItemKind::Radio, "This Mail Message", 2, 3, 0, 1, 0, 3},
             {656, DialogItemKind::Radio, "Full Mailbox Search", 3, 3, 0, 1, 0, 3},
             {0, DialogItemKind::Label, "&Name:", 6, 1},
             {700, DialogItemKind::Entry, "", 6, 8, 10}};
  RegisterDialog(d);
  std::string typed;
  SetDialogHandlers(94, {{kItemAccept, [&](int& phase) {
                            if (phase == kPhaseAccept) {
                              typed = DialogText(700);
                              phase = kPhaseClose;
                            }
                          }}});
  ScriptKeys("<A-n>me");
  RunDialog(94);
  int row = SeenRowWith("Search Scope");
  ASSERT_GT(row, 0);
  size_t corner = Seen()[row].find('\xDA');
  ASSERT_NE(corner, std::string::npos);
  EXPECT_EQ(Seen()[row].substr(corner + 1, 14), " Search Scope ");
  // The box is 4 rows high, so its lower left corner stands 3 rows below the upper one.
  EXPECT_EQ(static_cast<uint8_t>(Seen()[row + 3][corner]), 0xC0);
  EXPECT_EQ(Seen()[row + 1].substr(corner + 2, 21), "(\x07) This Mail Message");
  EXPECT_EQ(Seen()[row + 5].substr(corner + 7, 2), "me");
  // The second run begins with an empty entry: the "me" typed before the first script ran out is
  // gone, and the accept reads just "x".
  ScriptKeys("<A-n>x<Enter>");
  RunDialog(94);
  EXPECT_EQ(typed, "x");
}

// Both presses of the button set the same label, first to a long text and then to a short one, so
// any remains of the first would show beside the second.
TEST_F(DialogTest, ResultLabelTakesEscapesAndForgetsItsOldText) {
  DialogRes d;
  d.number = 95;
  d.title = "Result";
  d.cols = 30;
  d.rows = 4;
  d.items = {{900, DialogItemKind::Label, "", 1, 0, 30},
             {kItemAccept, DialogItemKind::Button, "&Search", 3, 2}};
  RegisterDialog(d);
  int calls = 0;
  SetDialogHandlers(95, {{kItemAccept, [&](int& phase) {
                            if (phase != kPhaseAccept) return;
                            ++calls;
                            // The literal is split after \x1b because the A that follows is itself
                            // a hex digit and would be read into the escape. The byte 0x4E after
                            // it is the attribute for the "!". The escapes take no cells, which
                            // leaves the seven characters of "4 hits!".
                            SetDialogText(900, calls == 1 ? "a much longer first result"
                                                          : std::string("\x1bV4 hits\x1b"
                                                                        "A\x4E!"));
                          }}});
  ScriptKeys("<Enter><Enter>");
  RunDialog(95);
  int row = SeenRowWith("4 hits");
  ASSERT_GT(row, 0);
  size_t at = Seen()[row].find("4 hits");
  // Column 0 holds the desktop's own frame, so the search starts at 1 to find the dialog's left
  // edge.
  int left = static_cast<int>(Seen()[row].find('\xBA', 1));  // after the desktop's frame
  // Seven characters centred over 30 columns: 11 blanks before them.
  EXPECT_EQ(static_cast<int>(at), left + 1 + 11);
  EXPECT_EQ(Seen()[row].find("longer"), std::string::npos);
  // The "!" is the seventh character, six columns after the 4, and has the attribute set by the
  // escape.
  EXPECT_EQ(SeenAttr(row, static_cast<int>(at) + 6), 0x4E);
}

// No maximum length is given, and the entry of 3 cells takes three characters. The d is refused
// with the single beep counted here.
TEST_F(DialogTest, TypingPastTheLimitBeeps) {
  DialogRes d;
  d.number = 91;
  d.items = {{700, DialogItemKind::Entry, "", 1, 1, 3}};
  RegisterDialog(d);
  int before = BeepCount();
  ScriptKeys("abcd<Enter>");
  RunDialog(91);
  EXPECT_EQ(BeepCount(), before + 1);
}

// The last number of a radio button is its set: 651 and 652 form set 1, 653 and 654 set 2. Both
// sets read Yes and No, so their hot keys have to differ: Y and N for the first, e and o for the
// second.
DialogRes FindDialogRes() {
  DialogRes d;
  d.number = 21;
  d.name = "FindStrDlg";
  d.title = "String Search";
  d.items = {
      {650, DialogItemKind::Entry, "Search String:", 1, 2, 20},
      {651, DialogItemKind::Radio, "&Yes", 3, 2, 0, 1, 0, 1},
      {652, DialogItemKind::Radio, "&No", 3, 12, 0, 1, 0, 1},
      {653, DialogItemKind::Radio, "Y&es", 4, 2, 0, 1, 0, 2},
      {654, DialogItemKind::Radio, "N&o", 4, 12, 0, 1, 0, 2},
      {kItemAccept, DialogItemKind::Button, "&Search", 6, 2},
      {660, DialogItemKind::Button, "S&how", 6, 14},
      {kItemCancel, DialogItemKind::Button, "&Cancel", 6, 24},
  };
  return d;
}

// The handler reads fillSecond when the dialog runs, so a test can set it after SetUp. On accept
// the four radio states are stored in the order 651 to 654.
class RadioTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    RegisterDialog(FindDialogRes());
    SetDialogHandlers(21, {{kItemAccept, [this](int& phase) {
                              if (phase == kPhaseFill && fillSecond) SetDialogRadio(654);
                              if (phase == kPhaseAccept) {
                                for (uint16_t r : {651, 652, 653, 654})
                                  chosen.push_back(DialogRadio(r));
                                phase = kPhaseClose;
                              }
                            }}});
  }
  bool fillSecond = false;
  std::vector<bool> chosen;
};

struct RadioCase {
  bool fillSecond;
  const char* keys;
  std::vector<bool> chosen;  // 651, 652, 653, 654
};

class RadioKeysTest : public RadioTest, public ::testing::WithParamInterface<RadioCase> {};

// Whatever the keys do, exactly one button of each set must be on at the end, and a choice in one
// set must leave the other alone.
TEST_P(RadioKeysTest, EachSetKeepsOneChoice) {
  fillSecond = GetParam().fillSecond;
  ScriptKeys(GetParam().keys);
  EXPECT_EQ(RunDialog(21), kItemAccept);
  EXPECT_EQ(chosen, GetParam().chosen) << GetParam().keys;
}

// Without a choice the first button of each set is on. Down from 651 chooses 652, and a second
// Down wraps round to 651. Tab stops at each radio button, so three Tabs reach 653, where Space
// takes the choice back from 654. In the last case a bare s works as a hot key because the focus
// has left the entry.
INSTANTIATE_TEST_SUITE_P(
    Keys, RadioKeysTest,
    ::testing::Values(RadioCase{false, "<Enter>", {true, false, true, false}},
                      RadioCase{true, "<Enter>", {true, false, false, true}},
                      RadioCase{false, "<Tab><Down><Enter>", {false, true, true, false}},
                      RadioCase{false, "<Tab><Down><Down><Enter>", {true, false, true, false}},
                      RadioCase{true, "<Tab><Tab><Tab><Space><A-s>", {true, false, true, false}},
                      RadioCase{false, "<A-n><A-o><A-s>", {false, true, false, true}},
                      RadioCase{false, "<Tab><Right>s", {false, true, true, false}}));

// No keys are scripted, so this looks at the dialog as the fill phase left it: set 1 with its
// default Yes, set 2 with the No chosen by fillSecond.
TEST_F(RadioTest, ChosenRadioShowsItsMark) {
  fillSecond = true;
  RunDialog(21);
  int row = SeenRowWith("Yes");
  ASSERT_GT(row, 0);
  EXPECT_NE(Seen()[row].find("(\x07) Yes"), std::string::npos);
  EXPECT_NE(Seen()[row].find("( ) No"), std::string::npos);
  EXPECT_NE(Seen()[row + 1].find("( ) Yes"), std::string::npos);
  EXPECT_NE(Seen()[row + 1].find("(\x07) No"), std::string::npos);
}

// Alt-H must be ignored once the fill phase has switched the button off, which leaves Escape to
// end the dialog. Had the button worked, the result would be 660.
TEST_F(RadioTest, DisabledButtonCannotBeChosen) {
  int shows = 0;
  SetDialogHandlers(21, {{kItemAccept,
                          [](int& phase) {
                            if (phase == kPhaseFill) EnableDialogItem(660, false);
                          }},
                         {660, [&](int& phase) {
                            ++shows;
                            phase = kPhaseClose;
                          }}});
  ScriptKeys("<A-h><Esc>");
  EXPECT_EQ(RunDialog(21), kItemCancel);
  EXPECT_EQ(shows, 0);
}

// A hot key presses the button without moving the focus to it, so a handler can still ask which
// entry the user was in. The result is the id of the button that closed the dialog.
TEST_F(RadioTest, ButtonHotKeyKeepsTheFocusInTheEntry) {
  uint16_t focusedAtShow = 0;
  SetDialogHandlers(21, {{660, [&](int& phase) {
                            focusedAtShow = DialogCurrentItem();
                            phase = kPhaseClose;
                          }}});
  ScriptKeys("ab<A-h>");
  EXPECT_EQ(RunDialog(21), 660);
  EXPECT_EQ(focusedAtShow, 650);
}

// An event on an entry takes over its Enter, so the first Enter counts as an event and does not
// accept. After Tab the focus is on a radio button, where Enter accepts as usual.
TEST_F(RadioTest, EnterInAnEntryWithAnItemEventRunsTheEvent) {
  int events = 0, accepts = 0;
  SetDialogItemEvent(21, 650, [&] { ++events; });
  SetDialogHandlers(21, {{kItemAccept, [&](int& phase) {
                            // The comma joins the count and the close into one statement, so both
                            // depend on the phase test.
                            if (phase == kPhaseAccept) ++accepts, phase = kPhaseClose;
                          }}});
  ScriptKeys("x<Enter><Tab><Enter>");
  EXPECT_EQ(RunDialog(21), kItemAccept);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(accepts, 1);
  // The event refers to a local variable of this test, so it is removed before that variable goes
  // out of scope.
  SetDialogItemEvent(21, 650, nullptr);
}

class ListTest : public WidgetTest {
 protected:
  // Registers the dialog afresh and runs it to its end, so one test can call it several times with
  // different keys. The list shows 3 of its 5 entries at a time, which forces scrolling. The
  // members keep their earlier values when a run ends without an accept.
  void Run(DialogItemKind kind, const std::string& keys) {
    DialogRes d;
    d.number = 30;
    d.title = "Select New Mailbox";
    d.items = {{623, kind, "Mailbox Selection List", 1, 2, 24, 3},
               {kItemAccept, DialogItemKind::Button, "&Okay", 6, 2},
               {kItemCancel, DialogItemKind::Button, "&Cancel", 6, 14}};
    RegisterDialog(d);
    SetDialogHandlers(30, {{kItemAccept, [this](int& phase) {
                              if (phase == kPhaseFill)
                                SetDialogList(623, {"alpha", "bravo", "charlie", "delta", "echo"});
                              if (phase == kPhaseAccept) {
                                selection = DialogListSelection(623);
                                text = DialogText(623);
                                marks = DialogListMarks(623);
                                phase = kPhaseClose;
                              }
                            }}});
    ScriptKeys(keys);
    closedBy = RunDialog(30);
  }
  uint16_t closedBy = 0;
  // No list index can be -2, so a run that never reached the accept phase is not mistaken for a
  // choice.
  int selection = -2;
  std::string text;
  std::vector<int> marks;
};

// The selection starts at alpha, so two Downs reach index 2. Two PgDn stop at echo, the last
// entry, and Up goes back to delta. A typed letter jumps to the entry beginning with it, from the
// end of the list too.
TEST_F(ListTest, SingleChoiceMovesAndEnterAccepts) {
  Run(DialogItemKind::ListBox, "<Down><Down><Enter>");
  EXPECT_EQ(closedBy, kItemAccept);
  EXPECT_EQ(selection, 2);
  EXPECT_EQ(text, "charlie");
  Run(DialogItemKind::ListBox, "<PgDn><PgDn><Up><Enter>");
  EXPECT_EQ(text, "delta");
  Run(DialogItemKind::ListBox, "<End>d<Enter>");
  EXPECT_EQ(text, "delta");
}

// Entries start at row 10, so row 11 is the second one. The double click both selects it and
// accepts the dialog, as Enter would.
TEST_F(ListTest, DoubleClickOnAnEntryChoosesIt) {
  // The dialog is fitted to its items (8 rows by 27 columns inside) and
  // centred: the frame's top at row 7, the list's entries from row 10.
  Run(DialogItemKind::ListBox, "<Double 11 35>");
  EXPECT_EQ(closedBy, kItemAccept);
  EXPECT_EQ(text, "bravo");
}

TEST_F(ListTest, ScrollsToKeepTheSelectionInView) {
  Run(DialogItemKind::ListBox, "<End>");
  EXPECT_EQ(SeenRowWith("alpha"), -1);
  int row = SeenRowWith("echo");
  ASSERT_GT(row, 0);
  // With echo selected at the bottom of a view of three, charlie must be the top row.
  EXPECT_NE(Seen()[row - 2].find("charlie"), std::string::npos);
  // Entries above the view: an arrow up at the right end of the first row.
  size_t end = Seen()[row].find("echo") - 1 + 24 - 1;
  EXPECT_EQ(static_cast<uint8_t>(Seen()[row - 2][end]), 0x1E);
  // No arrow on the bottom row, because nothing follows echo.
  EXPECT_EQ(Seen()[row][end], ' ');
  EXPECT_EQ(closedBy, kItemCancel);  // the script ran out
}

// Space toggles: alpha and charlie are marked once, delta is marked and unmarked again. The
// selection is kept apart from the marks and stays on delta, index 3.
TEST_F(ListTest, SpaceMarksSeveralEntries) {
  Run(DialogItemKind::MarkListBox, "<Space><Down><Down><Space><Down><Space><Space><Tab><Enter>");
  EXPECT_EQ(closedBy, kItemAccept);
  EXPECT_EQ(marks, (std::vector<int>{0, 2}));
  EXPECT_EQ(selection, 3);
}

TEST_F(ListTest, MarksAreShownWithACheckGlyph) {
  Run(DialogItemKind::MarkListBox, "<Down><Space>");
  int row = SeenRowWith("bravo");
  ASSERT_GT(row, 0);
  size_t at = Seen()[row].find("bravo");
  // The mark stands two columns before the text, and an unmarked entry has a blank there.
  EXPECT_EQ(static_cast<uint8_t>(Seen()[row][at - 2]), 0xFB);
  size_t alpha = Seen()[row - 1].find("alpha");
  EXPECT_EQ(Seen()[row - 1][alpha - 2], ' ');
}

// Both dialogs read from one script: "me" and Enter go to the outer one, whose accept handler
// starts the inner one, which takes "in" and its Enter. While the inner dialog runs, item queries
// refer to it; once it has returned, the outer entry can be read again.
TEST_F(DialogTest, NestedDialogReportsItsOwnItems) {
  DialogRes inner;
  inner.number = 92;
  inner.title = "Inner";
  inner.items = {{800, DialogItemKind::Entry, "", 1, 1, 10},
                 {kItemAccept, DialogItemKind::Button, "&OK", 3, 1}};
  RegisterDialog(inner);
  uint16_t innerResult = 0, focusInside = 0;
  // Starts as true so that the test also fails if the closed phase never runs.
  bool activeInPhase4 = true;
  std::string outerName;
  SetDialogHandlers(kLoginDlg, {{kItemAccept, [&](int& phase) {
                                   if (phase == kPhaseAccept) {
                                     innerResult = RunDialog(92);
                                     outerName = DialogText(kName);
                                     phase = kPhaseClose;
                                   }
                                   // By the closed phase the dialog no longer counts as active, so
                                   // fields have to be read earlier, in the accept phase.
                                   if (phase == kPhaseClosed) activeInPhase4 = DialogActive();
                                 }}});
  SetDialogHandlers(92, {{kItemAccept, [&](int& phase) {
                            if (phase == kPhaseAccept) {
                              focusInside = DialogCurrentItem();
                              phase = kPhaseClose;
                            }
                          }}});
  ScriptKeys("me<Enter>in<Enter>");
  EXPECT_EQ(RunDialog(kLoginDlg), kItemAccept);
  EXPECT_EQ(innerResult, kItemAccept);
  EXPECT_EQ(focusInside, 800);
  EXPECT_EQ(outerName, "me");
  EXPECT_FALSE(activeInPhase4);
}

// Closing from the fill phase ends the run before any key is read. The result is Cancel, not the
// id of the item whose handler closed it.
TEST_F(DialogTest, FillPhaseCanCloseBeforeTheDialogShows) {
  bool shown = false;
  SetDialogHandlers(kLoginDlg, {{kItemAccept, [&](int& phase) {
                                   if (phase == kPhaseFill) phase = kPhaseClose;
                                   if (phase == kPhaseAccept) shown = true;
                                 }}});
  EXPECT_EQ(RunDialog(kLoginDlg), kItemCancel);
  EXPECT_FALSE(shown);
  EXPECT_EQ(ScriptRemaining(), 0u);
}

TEST_F(DialogTest, AcceptingItemCanBeAnotherButton) {
  DialogRes d;
  d.number = 12;
  d.name = "SendDlgBox";
  d.items = {{700, DialogItemKind::Entry, "To:", 1, 1, 20},
             {701, DialogItemKind::Entry, "Subject:", 2, 1, 20},
             {617, DialogItemKind::Button, "&Okay", 4, 1},
             {618, DialogItemKind::Button, "&Cancel", 4, 12},
             {619, DialogItemKind::Button, "&Alias", 4, 24}};
  RegisterDialog(d);
  // Item 617 takes the place of kItemAccept: Enter in an entry chooses it, and its handler
  // receives the fill, accept and closed phases.
  SetDialogAcceptItem(12, 617);
  std::vector<int> phases;
  uint16_t lastEntryAtAlias = 0;
  SetDialogHandlers(12, {{617,
                          [&](int& phase) {
                            phases.push_back(phase);
                            if (phase == kPhaseAccept) phase = kPhaseClose;
                          }},
                         {619, [&](int& phase) { lastEntryAtAlias = DialogLastEntry(); }}});
  // Tab onto the Alias button: the entry left last is still known there.
  ScriptKeys("<Tab><Tab><Tab><Tab><Enter><S-Tab><S-Tab><S-Tab><Enter>");
  EXPECT_EQ(RunDialog(12), 617);
  EXPECT_EQ(lastEntryAtAlias, 701);
  EXPECT_EQ(phases, (std::vector<int>{kPhaseFill, kPhaseAccept, kPhaseClosed}));
}

// With the focus starting on the password, "pw" goes there at once and the name keeps its filled
// "bob".
TEST_F(DialogTest, FirstFocusAndDisablingTheFocusedItem) {
  DialogRes d = LoginDialog();
  d.firstFocus = kPassword;
  RegisterDialog(d);
  ScriptKeys("pw<Enter>");
  UseRecordingHandlers();
  RunDialog(kLoginDlg);
  EXPECT_EQ(password, "pw");
  EXPECT_EQ(name, "bob");
  // Switching the focused entry off hands the focus to the next item.
  uint16_t focus = 0;
  SetDialogHandlers(kLoginDlg, {{kItemAccept, [&](int& phase) {
                                   if (phase == kPhaseFill) EnableDialogItem(kPassword, false);
                                   // The focus is read after the disabling, within the same fill
                                   // phase, so it must already have moved on from the password to
                                   // the Accept button.
                                   if (phase == kPhaseFill) focus = DialogCurrentItem();
                                 }}});
  RunDialog(kLoginDlg);
  EXPECT_EQ(focus, kItemAccept);
}

TEST_F(DialogTest, UnknownDialogReturnsCancel) {
  EXPECT_EQ(RunDialog(4711), kItemCancel);
}

// The resource is handed over directly, with no number and no registration. The handler table is
// empty, so pressing No simply closes the dialog with that button's id.
TEST_F(DialogTest, DialogBuiltAtRunTimeRuns) {
  DialogRes d;
  d.title = "Receive Directory";
  d.items = {{1, DialogItemKind::Label, "Create it?", 1, 2},
             {700, DialogItemKind::Button, "&Yes", 3, 2},
             {701, DialogItemKind::Button, "&No", 3, 12}};
  ScriptKeys("<A-n>");
  EXPECT_EQ(RunDialogFrom(d, {}), 701);
}

// The script ends with the help still open, so its title and text are on the screen that Seen()
// holds.
TEST_F(DialogTest, F1ShowsTheDialogsHelpTopic) {
  RegisterHelpTopics({{220, "Logging In", "Type your login name."}});
  DialogRes d = LoginDialog();
  d.helpTopic = 220;
  RegisterDialog(d);
  ScriptKeys("<F1>");
  RunDialog(kLoginDlg);
  EXPECT_GE(SeenRowWith("Type your login name."), 0);
  EXPECT_GE(SeenRowWith("Logging In"), 0);
}

// The login dialog from SetUp names no topic of its own, so F1 falls back to the item set by
// SetHelpItem.
TEST_F(DialogTest, WithoutATopicF1ShowsTheCurrentHelpItem) {
  RegisterHelpTopics({{221, "Updating", "Yes saves the mailbox."}});
  SetHelpItem(221);
  ScriptKeys("<F1>");
  RunDialog(kLoginDlg);
  EXPECT_GE(SeenRowWith("Yes saves the mailbox."), 0);
}

// A key bound outside the dialog runs its action while an entry has the focus, before and after
// typing, and the dialog goes on until Escape.
TEST_F(DialogTest, KeysBoundEverywhereStillWork) {
  int presses = 0;
  BindKey(kKeyF12, [&] { ++presses; });
  ScriptKeys("<F12>ab<F12><Esc>");
  EXPECT_EQ(RunDialog(kLoginDlg), kItemCancel);
  EXPECT_EQ(presses, 2);
}

// The frame stands at row 8 and column 19, so the click lands on row 14, column 44. That is two
// cells into the button, on the C of Cancel.
TEST_F(DialogTest, MouseClickOnAButtonChoosesIt) {
  UseRecordingHandlers();
  int top = (25 - 9) / 2, left = (80 - 42) / 2;
  // "[ Cancel ]" starts at inside column 22, row 5.
  ScriptKeys("<Click " + std::to_string(top + 1 + 5) + " " + std::to_string(left + 1 + 24) + ">");
  EXPECT_EQ(RunDialog(kLoginDlg), kItemCancel);
  EXPECT_EQ(ScriptRemaining(), 0u);
}

}  // namespace
