// Message boxes: layout of the text, the escapes, the buttons and their keys.
#include "kit/msgbox.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/box_text.h"
#include "kit/help.h"
#include "widget_fixture.h"

namespace {

// FindFrame returns void because the ASSERT macros need it, and hands its results back through
// references. A failed ASSERT there ends the helper, not the test that called it.
class MessageBoxTest : public WidgetTest {
 protected:
  // Frame columns of the box on the seen screen, found on its title row.
  void FindFrame(const std::string& title, int& row, int& left, int& right) {
    row = SeenRowWith(title);
    ASSERT_GE(row, 0);
    const std::string& line = Seen()[row];
    // 0xC9 and 0xBB are the upper corners of a double frame in code page 437. A missing corner
    // turns into -1 by the cast, which the checks below catch.
    left = static_cast<int>(line.find('\xC9'));
    right = static_cast<int>(line.find('\xBB'));
    ASSERT_GE(left, 0);
    ASSERT_GT(right, left);
  }
};

TEST_F(MessageBoxTest, CentredLinesAreCentredInTheBox) {
  MessageBoxRequest r;
  r.title = "LogOut";
  r.body = Centred("Do you want to Update\nthe Message File?");
  r.buttons = ButtonSet::YesNoCancel;
  ShowMessageBox(r);
  int row, left, right;
  FindFrame("LogOut", row, left, right);
  int box = right - left + 1;
  // The screen is 80 columns wide here; the integer division puts an odd spare column on the
  // right.
  EXPECT_EQ(left, (80 - box) / 2);
  const std::string& first = Seen()[row + 2];
  const std::string& second = Seen()[row + 3];
  int a = static_cast<int>(first.find("Do you want to Update"));
  int b = static_cast<int>(second.find("the Message File?"));
  ASSERT_GT(a, left);
  ASSERT_GT(b, a);
  // Both lines have the same middle (within the one column of rounding).
  EXPECT_LE(std::abs((a + 21 / 2) - (b + 17 / 2)), 1);
  EXPECT_NE(Seen()[row + 5].find("[ Yes ]  [ No ]  [ Cancel ]"), std::string::npos);
}

// The box opens on a screen of 40 rows by 120 columns and must move when the script shrinks it to
// 25 by 80. With one line of text the box is six rows high, so its title row is (25 - 6) / 2 = 9.
TEST_F(MessageBoxTest, AResizeKeepsTheBoxInTheMiddleOfTheScreen) {
  ScreenResizeForTest(40, 120);
  ScriptKeys("<Resize 25 80>");
  MessageBoxRequest r;
  r.title = "LogOut";
  r.body = "Do you want to Update the Message File?";
  r.buttons = ButtonSet::YesNoCancel;
  ShowMessageBox(r);
  ASSERT_EQ(Seen().size(), 25u);
  int row, left, right;
  FindFrame("LogOut", row, left, right);
  EXPECT_EQ(left, (80 - (right - left + 1)) / 2);
  EXPECT_EQ(row, (25 - 6) / 2);
  EXPECT_NE(Seen()[row + 4].find("[ Yes ]  [ No ]  [ Cancel ]"), std::string::npos);
}

TEST_F(MessageBoxTest, BoxIsAsWideAsItsLongestLine) {
  MessageBoxRequest r;
  r.title = "Note";
  r.body = "short\na rather longer line of text\nmid";
  ShowMessageBox(r);
  int row, left, right;
  FindFrame("Note", row, left, right);
  // The line with one blank either side, inside the frame.
  EXPECT_EQ(right - left - 1, 28 + 2);
  // The frame is at left and the blank at left + 1, so text starts at left + 2. Without Centred,
  // the shorter lines stay at that edge.
  EXPECT_EQ(Seen()[row + 2].substr(left + 2, 5), "short");
}

TEST_F(MessageBoxTest, SymbolMakesTheBoxFourColumnsWider) {
  MessageBoxRequest r;
  r.title = "Plain";
  r.body = "a line of some thirty characters";
  ShowMessageBox(r);
  int row, left, right;
  FindFrame("Plain", row, left, right);
  int plain = right - left;
  ScriptEndTaken() = false;
  // The same request is shown again, and the new title is still shorter than the body, so the
  // symbol alone accounts for the change in width.
  r.title = "Error Notice";
  r.symbol = true;
  r.symbolKind = 1;
  ShowMessageBox(r);
  FindFrame("Error Notice", row, left, right);
  EXPECT_EQ(right - left, plain + 4);
  EXPECT_EQ(Seen()[row + 2].substr(left + 2, 3), " X ");
  // The symbol takes three columns and a blank follows it, which moves the text from left + 2 to
  // left + 6.
  EXPECT_EQ(Seen()[row + 2].substr(left + 6, 6), "a line");
}

TEST_F(MessageBoxTest, AttributeAndBlinkEscapesColourTheText) {
  MessageBoxRequest r;
  r.title = "Colours";
  // The literal is cut into pieces because a hex escape takes in every hex digit after it: "\x1bA"
  // and "\x4Ecd" would each be read as one number. ESC A takes the next byte as the attribute; ESC
  // L adds the blink bit 0x80 to the attribute in force.
  r.body = std::string(
      "ab\x1b"
      "A\x4E"
      "cd\x1bLef");
  ShowMessageBox(r);
  // Finding the letters side by side shows that the escapes take up no columns.
  int row = SeenRowWith("abcdef");
  ASSERT_GT(row, 0);
  int col = static_cast<int>(Seen()[row].find("abcdef"));
  uint8_t plain = SeenAttr(row, col);
  EXPECT_NE(plain, 0x4E);
  EXPECT_EQ(SeenAttr(row, col + 2), 0x4E);
  EXPECT_EQ(SeenAttr(row, col + 3), 0x4E);
  EXPECT_EQ(SeenAttr(row, col + 4), 0x4E | 0x80);
}

TEST_F(MessageBoxTest, BeepRingsWhenAsked) {
  MessageBoxRequest r;
  r.body = "x";
  int before = BeepCount();
  ScriptKeys("<Enter>");
  ShowMessageBox(r);
  EXPECT_EQ(BeepCount(), before);
  r.beep = true;
  ScriptKeys("<Enter>");
  ShowMessageBox(r);
  EXPECT_EQ(BeepCount(), before + 1);
}

// One row of the answer table; defaultButton counts from 0, so 2 in a Yes/No/Cancel box is Cancel.
struct AnswerCase {
  ButtonSet set;
  int defaultButton;
  const char* keys;
  BoxAnswer answer;
};

class AnswerTest : public MessageBoxTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, KeysGiveTheAnswer) {
  MessageBoxRequest r;
  r.title = "Question";
  r.body = "Restore just this message's status?";
  r.buttons = GetParam().set;
  r.defaultButton = GetParam().defaultButton;
  ScriptKeys(GetParam().keys);
  EXPECT_EQ(ShowMessageBox(r), GetParam().answer) << GetParam().keys;
  // Keys left over would mean that the box closed before the script was through.
  EXPECT_EQ(ScriptRemaining(), 0u);
}

// Esc gives Cancel where the box has that button, and otherwise the default button: in a Yes/No
// box it answers No with default 1 and Yes with default 0. Left from the first button wraps round
// to the last. A button's letter works in either case and also with Alt.
INSTANTIATE_TEST_SUITE_P(
    Keys, AnswerTest,
    ::testing::Values(AnswerCase{ButtonSet::Ok, 0, "<Enter>", BoxAnswer::Ok},
                      AnswerCase{ButtonSet::Ok, 0, "<Esc>", BoxAnswer::Ok},
                      AnswerCase{ButtonSet::Ok, 0, "o", BoxAnswer::Ok},
                      AnswerCase{ButtonSet::YesNoCancel, 0, "<Enter>", BoxAnswer::Yes},
                      AnswerCase{ButtonSet::YesNoCancel, 0, "n", BoxAnswer::No},
                      AnswerCase{ButtonSet::YesNoCancel, 0, "<A-y>", BoxAnswer::Yes},
                      AnswerCase{ButtonSet::YesNoCancel, 0, "C", BoxAnswer::Cancel},
                      AnswerCase{ButtonSet::YesNoCancel, 0, "<Esc>", BoxAnswer::Cancel},
                      AnswerCase{ButtonSet::YesNoCancel, 0, "<Tab><Enter>", BoxAnswer::No},
                      AnswerCase{ButtonSet::YesNoCancel, 0, "<Left><Enter>", BoxAnswer::Cancel},
                      AnswerCase{ButtonSet::YesNoCancel, 2, "<Enter>", BoxAnswer::Cancel},
                      AnswerCase{ButtonSet::YesNo, 1, "<Esc>", BoxAnswer::No},
                      AnswerCase{ButtonSet::YesNo, 0, "<Esc>", BoxAnswer::Yes},
                      AnswerCase{ButtonSet::OkCancel, 0, "<Esc>", BoxAnswer::Cancel},
                      AnswerCase{ButtonSet::RetryCancel, 0, "r", BoxAnswer::Retry},
                      AnswerCase{ButtonSet::AbortRetryIgnore, 0, "i", BoxAnswer::Ignore},
                      AnswerCase{ButtonSet::AbortRetryIgnore, 1, "<Esc>", BoxAnswer::Retry}));

TEST_F(MessageBoxTest, OtherKeysLeaveTheBoxOpen) {
  MessageBoxRequest r;
  r.buttons = ButtonSet::YesNo;
  r.body = "Overwrite?";
  // None of x, q and F3 belongs to a Yes/No box; had one of them closed it, the answer would not
  // come from the final n.
  ScriptKeys("xq<F3>n");
  EXPECT_EQ(ShowMessageBox(r), BoxAnswer::No);
}

TEST_F(MessageBoxTest, F1ShowsTheCurrentHelpItem) {
  RegisterHelpTopics({{221, "Updating", "Yes saves the mailbox."}});
  SetHelpItem(221);
  MessageBoxRequest r;
  r.buttons = ButtonSet::YesNoCancel;
  r.body = "Do you want to Update";
  // The script ends while the help is open, so the screen looked at below shows the help text.
  ScriptKeys("<F1>");
  ShowMessageBox(r);
  EXPECT_GE(SeenRowWith("Yes saves the mailbox."), 0);
}

TEST_F(MessageBoxTest, ClickOnAButtonAnswers) {
  MessageBoxRequest r;
  r.title = "Clicks";
  r.buttons = ButtonSet::YesNo;
  r.body = "Create the directory?";
  // The first showing serves to find the button. The same request puts the box in the same place
  // again, so the position read from it holds for the click.
  ShowMessageBox(r);
  int row = SeenRowWith("[ No ]");
  ASSERT_GT(row, 0);
  // Two columns in from the bracket is the N of "[ No ]", well inside the button.
  int col = static_cast<int>(Seen()[row].find("[ No ]")) + 2;
  ScriptKeys("<Click " + std::to_string(row) + " " + std::to_string(col) + ">");
  EXPECT_EQ(ShowMessageBox(r), BoxAnswer::No);
}

// A box with buttons of its own: each answers by its index, Esc with -1;
// a width wraps the text into the box.
TEST_F(MessageBoxTest, ChoiceBoxAnswersByTheButtonChosen) {
  MessageBoxRequest r;
  r.title = "Import";
  r.body = "How shall the message come in? Quoted, with or without its header?";
  r.width = 40;
  // The character after '&' is the button's key and the mark itself is not shown: m chooses "[
  // MsgOnly ]".
  const std::vector<std::string> buttons = {"&Yes", "&MsgOnly", "&No", "&Cancel"};
  struct Case {
    const char* keys;
    int chosen;
  } cases[] = {{"<Enter>", 0}, {"m", 1}, {"<Tab><Tab><Enter>", 2}, {"c", 3}, {"<Esc>", -1}};
  for (const Case& c : cases) {
    ScriptKeys(c.keys);
    EXPECT_EQ(ShowChoiceBox(r, buttons), c.chosen) << c.keys;
  }
  ShowChoiceBox(r, buttons);
  int row, left, right;
  FindFrame("Import", row, left, right);
  // The four buttons take 7 + 11 + 6 + 10 columns and three gaps of 2, which makes 40; a blank and
  // a frame column on either side bring it to 44.
  EXPECT_EQ(right - left + 1, 44);  // the buttons need more than 40 columns
  EXPECT_GE(SeenRowWith("[ MsgOnly ]"), 0);
  EXPECT_LT(SeenRowWith("header?"), SeenRowWith("[ MsgOnly ]"));
  EXPECT_LT(SeenRowWith("How shall"), SeenRowWith("header?"));  // wrapped
}

TEST(BoxTextTest, LongLinesWrapAtABlank) {
  // With 9 columns "one two" fits, but "three four" needs 10 and is split. ESC V at the start
  // centres the text, and the flag must carry over to the lines made by wrapping, which is why the
  // last one is checked.
  std::vector<BoxLine> lines = LayoutBoxText("\x1bVone two three four", 0x1F, 9);
  ASSERT_EQ(lines.size(), 3u);
  auto text = [](const BoxLine& l) {
    std::string s;
    for (const Cell& c : l.cells) s += static_cast<char>(c.ch);
    return s;
  };
  EXPECT_EQ(text(lines[0]), "one two");
  EXPECT_EQ(text(lines[1]), "three");
  EXPECT_EQ(text(lines[2]), "four");
  EXPECT_TRUE(lines[2].centred);
}

}  // namespace
