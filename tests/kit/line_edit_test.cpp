// One-line entry editing, shared by the dialog entries and the edit control:
// a table of (marked entry, key, marked result) with '|' for the cursor.
#include "kit/line_edit.h"

#include <gtest/gtest.h>

#include "kit/dialog.h"
#include "kit/keys.h"
#include "kit/paste_buffer.h"
#include "widget_fixture.h"

namespace {

// The marked text must hold a '|'; the first one is taken out and gives the cursor, so "ab|cd"
// becomes "abcd" with the cursor at 2. A maxLength of 0 sets no limit.
LineEntry Entry(const std::string& marked, int maxLength = 0) {
  LineEntry e;
  size_t bar = marked.find('|');
  e.text = marked.substr(0, bar) + marked.substr(bar + 1);
  e.cursor = static_cast<int>(bar);
  e.maxLength = maxLength;
  return e;
}

// The reverse of Entry, so one comparison covers text and cursor together. The cursor must lie
// within the text, or substr throws.
std::string Marked(const LineEntry& e) {
  return e.text.substr(0, e.cursor) + "|" + e.text.substr(e.cursor);
}

struct LineCase {
  const char* entry;
  uint16_t key;
  const char* expected;
};

// Ctrl-Left goes to the start of the word the cursor is in, or of the one before if it already
// stands at a start. Ctrl-Right skips punctuation and blanks to the next word, or stops at the
// end. Deleting a word takes the blanks after it too: "cd " goes from "ab|cd ef".
const LineCase kLineCases[] = {
    {"one two| three", kKeyCtrlLeft, "one |two three"},
    {"one t|wo three", kKeyCtrlLeft, "one |two three"},
    {"|one two", kKeyCtrlLeft, "|one two"},
    {"o|ne, two", kKeyCtrlRight, "one, |two"},
    {"one |two", kKeyCtrlRight, "one two|"},
    {"ab|cd ef", 0x1414, "ab|ef"},  // Ctrl-T
    {"ab|cd ef", kKeyCtrlBackspace, "ab|ef"},
    {"ab|cd", 0x1519, "|"},                     // Ctrl-Y
    {"caf|\xE9s", kKeyCtrlRight, "caf\xE9s|"},  // code-page letters are word bytes
    {"a|b", kKeyShiftIns, "a|b"},               // empty paste buffer
    {"a|b", kKeyShiftDel, "a|b"},               // the keypad's '.' is no typing
};

TEST(LineEdit, KeysMoveAndDeleteByWords) {
  for (const LineCase& c : kLineCases) {
    // The paste buffer lives outside the entry, so text left by another test would change the
    // Shift-Ins row.
    ClearPasteBuffer();
    LineEntry e = Entry(c.entry);
    EditLineByKey(e, c.key);
    EXPECT_EQ(Marked(e), c.expected) << c.entry << " key " << std::hex << c.key;
  }
}

// A paste goes into a line whole or not at all: its lines joined by
// blanks, never cut to the room left.
TEST(LineEdit, APasteGoesInWholeOrNotAtAll) {
  SetPasteBuffer("pasted\nsecond line");
  LineEntry e = Entry("a|b");
  EXPECT_EQ(EditLineByKey(e, kKeyShiftIns), LineKeyResult::Changed);
  EXPECT_EQ(Marked(e), "apasted second line|b");
  // Two characters plus the 18 of the joined paste exceed 5, so nothing goes in.
  LineEntry full = Entry("ab|", 5);
  EXPECT_EQ(EditLineByKey(full, kKeyShiftIns), LineKeyResult::TooLong);
  EXPECT_EQ(Marked(full), "ab|");
  const struct {
    const char* entry;
    int maxLength;
    const char* pasted;
    LineKeyResult result;
    const char* expected;
  } cases[] = {
      {"ab|", 5, "cde", LineKeyResult::Changed, "abcde|"},
      {"ab|", 5, "cdef", LineKeyResult::TooLong, "ab|"},
      {"|", 0, "\n\none\n\ntwo\tthree\n", LineKeyResult::Changed, "one two three|"},
      {"a|b", 0, "\n\n", LineKeyResult::Moved, "a|b"},
      {"N|", 1, "Y", LineKeyResult::Changed, "Y|"},
      {"N|", 1, "Yes", LineKeyResult::TooLong, "N|"},
  };
  // Runs of line ends and tabs shrink to one blank, and those at either end vanish. A paste of
  // line ends alone has nothing left to insert and counts as Moved. In a field of one character a
  // single one replaces the old, but "Yes" is still too long.
  for (const auto& c : cases) {
    LineEntry entry = Entry(c.entry, c.maxLength);
    EXPECT_EQ(PasteIntoLine(entry, c.pasted), c.result) << c.pasted;
    EXPECT_EQ(Marked(entry), c.expected) << c.pasted;
  }
}

TEST(LineEdit, CopyPutsTheTextInThePasteBufferButNeverAPassword) {
  ClearPasteBuffer();
  LineEntry e = Entry("word|");
  EditLineByKey(e, kKeyCtrlIns);
  EXPECT_EQ(PasteBuffer(), "word");
  LineEntry secret = Entry("s3cret|");
  secret.secret = true;
  // The refused copy must also leave the buffer as it was, still holding the earlier word.
  EXPECT_EQ(EditLineByKey(secret, kKeyCtrlIns), LineKeyResult::Refused);
  EXPECT_EQ(PasteBuffer(), "word");
}

TEST_F(WidgetTest, DialogEntriesMoveByWordsAndPasteLikeTheEditWindows) {
  SetPasteBuffer("XY");
  DialogRes d;
  d.number = 91;
  d.title = "Words";
  d.items = {{700, DialogItemKind::Entry, "", 1, 1, 20, 1, 30}};
  RegisterDialog(d);
  std::string seen;
  // The fill phase supplies the text; the accept phase reads it back and then ends the dialog by
  // setting the phase to close.
  SetDialogHandlers(91, {{kItemAccept, [&](int& phase) {
                            if (phase == kPhaseFill) SetDialogText(700, "one two three");
                            if (phase == kPhaseAccept) {
                              seen = DialogText(700);
                              phase = kPhaseClose;
                            }
                          }}});
  // Step by step: two words back to "one |two three", paste to "one XY|two three", one word on to
  // "one XYtwo |three", then Ctrl-T deletes "three".
  ScriptKeys("<End><C-Left><C-Left><S-Ins><C-Right><C-t><Enter>");
  EXPECT_EQ(RunDialog(91), kItemAccept);
  EXPECT_EQ(seen, "one XYtwo ");
}

}  // namespace

namespace {

TEST(LineEdit, AOneCharacterFieldTakesTheTypedAnswerInPlaceOfItsOwn) {
  for (const char* start : {"N|", "|N"}) {
    LineEntry e = Entry(start, 1);
    EXPECT_EQ(EditLineByKey(e, CharKey('y')), LineKeyResult::Changed) << start;
    EXPECT_EQ(Marked(e), "y|") << start;
  }
  // A typed key in a full field gives Refused, where a paste that does not fit gives TooLong.
  LineEntry two = Entry("ab|", 2);  // longer fields still refuse when full
  EXPECT_EQ(EditLineByKey(two, CharKey('c')), LineKeyResult::Refused);
}

}  // namespace
