// Text pasted into the terminal: made into the PC code page, taken whole or
// refused whole by a dialog entry, inserted whole by the edit control, and
// a notice for what had to be left out; and typed characters the code page
// has no glyph for.
#include <gtest/gtest.h>

#include "edit_fixture.h"
#include "kit/dialog.h"
#include "kit/keys.h"
#include "kit/paste_text.h"
#include "widget_fixture.h"

namespace {

TEST(PastedText, BecomesThePcCodePageAndCountsWhatIsLeftOut) {
  const struct {
    const char* utf8;
    const char* text;
    size_t leftOut;
  } cases[] = {
      {"plain text", "plain text", 0},
      {"caf\u00E9 \u00E4", "caf\x82 \x84", 0},
      {"a\r\nb\rc\nd", "a\nb\nc\nd", 0},
      {"tab\there", "tab\there", 0},
      {"\u20AC5 \u65E5\u672C", "5 ", 3},
      {"\U0001F600!", "!", 1},
      {"\u263A\x07\x1b", "", 3},  // control bytes and their glyphs
      {"x\xC3", "x", 1},          // cut short
      {"\xC0\xAF\xE9z", "z", 3},  // overlong form, stray Latin-1 byte
      {"\u2554\u2550\u00A0", "\xC9\xCD\xFF", 0},
  };
  for (const auto& c : cases) {
    PastedText p = PastedTextOf(c.utf8);
    EXPECT_EQ(p.text, c.text) << testing::PrintToString(std::string(c.utf8));
    EXPECT_EQ(p.leftOut, c.leftOut) << testing::PrintToString(std::string(c.utf8));
  }
}

TEST(PastedText, NoticesCountInTheSingularAndThePlural) {
  EXPECT_EQ(PasteLeftOutText(1),
            "1 character of the pasted text was left out:\nthe PC character set (CP437) has no "
            "sign for it.");
  EXPECT_EQ(PasteLeftOutText(3).substr(0, 41), "3 characters of the pasted text were left");
  EXPECT_EQ(PasteTooLongText(600, 511, 511),
            "The pasted text is 600 characters long;\nthis field holds 511 characters.\nNothing "
            "was pasted.");
  EXPECT_EQ(PasteTooLongText(2, 10, 1),
            "The pasted text is 2 characters long;\nthis field has room for 1 character "
            "more.\nNothing was pasted.");
}

class PasteDialogTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    DialogRes d;
    d.number = 92;
    d.title = "Paste";
    d.items = {{700, DialogItemKind::Entry, "", 1, 1, 12, 1, 10},
               {kItemAccept, DialogItemKind::Button, "&OK", 3, 1, 8, 1, 0}};
    RegisterDialog(d);
    SetDialogHandlers(92, {{kItemAccept, [this](int& phase) {
                              if (phase == kPhaseAccept) {
                                seen = DialogText(700);
                                phase = kPhaseClose;
                              }
                            }}});
    BindKey(kKeyF11, [this] { shots.push_back(ScreenText()); });
  }
  std::string seen;
  std::vector<std::string> shots;
};

// A paste that fits goes in whole; one that does not is refused whole with
// a notice and the field stays as it was; a paste's characters without a
// glyph are left out and named in a notice; a typed one only sounds a
// tone; and a paste where no text can go sounds a tone.
TEST_F(PasteDialogTest, AnEntryTakesAPasteWholeOrRefusesItWhole) {
  ScriptPaste("abc");
  ScriptPaste("0123456789");
  ScriptKeys("<F11><Enter>");
  ScriptPaste("d\u20ACe\u65E5");
  ScriptKeys("<F11><Enter><U+20AC><F11><Tab>");
  ScriptPaste("xyz");
  ScriptKeys("<Enter>");
  int beeps = BeepCount();
  EXPECT_EQ(RunDialog(92), kItemAccept);
  EXPECT_EQ(seen, "abcde");
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_NE(shots[0].find("The pasted text is 10 characters long;"), std::string::npos) << shots[0];
  EXPECT_NE(shots[0].find("this field has room for 7 characters more."), std::string::npos);
  EXPECT_NE(shots[1].find("2 characters of the pasted text were left out:"), std::string::npos)
      << shots[1];
  EXPECT_NE(shots[2].find("abcde "), std::string::npos) << shots[2];
  EXPECT_EQ(BeepCount() - beeps, 2) << "the typed euro sign and the paste onto the button";
}

// The one-line entry never sees what could run a command: pasted line ends
// join the lines with blanks, Enter is not pressed.
TEST_F(PasteDialogTest, APastedLineEndIsNoEnter) {
  ScriptPaste("ab\r\ncd\n");
  ScriptKeys("<F11>");
  EXPECT_EQ(RunDialog(92), kItemCancel);  // the script ran out with the dialog open
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NE(shots[0].find("ab cd "), std::string::npos) << shots[0];
}

class PasteEditTest : public EditTest {};

// A paste goes in at the cursor as one undo step, line ends as new lines
// and tabs as blanks to the next stop, in overwrite mode too.
TEST_F(PasteEditTest, APasteInsertsTheTextAsTypingItWould) {
  Open("ab|c");
  ScriptPaste("x\ty\r\nz\n");
  Type("");
  EXPECT_EQ(Marked(Text()), "abx y\nz\n|c");
  Type("<C-z>");
  EXPECT_EQ(Marked(Text()), "ab|c");
  Type("<Ins>");
  ScriptPaste("12");
  Type("");
  EXPECT_EQ(Marked(Text()), "ab12|c");
}

TEST_F(PasteEditTest, AReadOnlyTextTakesNoPasteAndLeftOutCharactersAreNamed) {
  EditOptions o = Options();
  o.readOnly = true;
  Open("a|b", o);
  int beeps = BeepCount();
  ScriptPaste("xyz");
  Type("");
  EXPECT_EQ(Marked(Text()), "a|b");
  EXPECT_EQ(BeepCount() - beeps, 1);
  CloseEditWindow(edit);
  Open("a|b");
  std::string shot;
  BindKey(kKeyF11, [&shot] { shot = ScreenText(); });
  ScriptPaste("\u20AC1\u65E5");
  Type("<F11><Enter><U+20AC>");
  EXPECT_EQ(Marked(Text()), "a1|b");
  EXPECT_NE(shot.find("2 characters of the pasted text were left out:"), std::string::npos) << shot;
  EXPECT_EQ(BeepCount() - beeps, 2) << "the typed euro sign";
}

}  // namespace
