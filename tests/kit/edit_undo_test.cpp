// Undo and redo over random edit scripts, checked against a simple model:
// the list of texts after each undoable step. Undoing walks that list back
// to the start text, redoing walks it forward again.
#include <gtest/gtest.h>

#include <random>

#include "edit_fixture.h"

namespace {

// Runs random operations and typed characters on one text and keeps a list of the texts that undo
// must bring back. The list has the start text first and one entry for each undo step, so its size
// stays one above undoDone. After 200 operations the test walks the list back with Undo and
// forward with Redo, comparing the whole text at each stop.
constexpr EditOp kRandomOps[] = {
    EditOp::CharLeft,    EditOp::CharRight,  EditOp::WordLeft,     EditOp::WordRight,
    EditOp::LineUp,      EditOp::LineDown,   EditOp::LineStart,    EditOp::LineEnd,
    EditOp::TextStart,   EditOp::TextEnd,    EditOp::TabNext,      EditOp::TabPrev,
    EditOp::NewLine,     EditOp::DeleteLine, EditOp::DeleteToEol,  EditOp::DeleteToNextWord,
    EditOp::DeleteWord,  EditOp::DeleteChar, EditOp::Backspace,    EditOp::Reformat,
    EditOp::StartBlock,  EditOp::EndBlock,   EditOp::MarkWord,     EditOp::MarkToBol,
    EditOp::MarkToEol,   EditOp::CopyBlock,  EditOp::MoveBlock,    EditOp::DeleteBlock,
    EditOp::CopyToPaste, EditOp::Paste,      EditOp::ToggleInsert, EditOp::Replace,
};

class EditUndoTest : public EditTest {};

TEST_F(EditUndoTest, RandomScriptsUndoToTheStartTextAndRedoToTheEnd) {
  const std::string start =
      "Dear friend,\n  the quick brown fox jumps over the lazy dog\n\nyours, fox";
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    Open(start);
    TextBuffer& t = Text();
    t.search.find = "fox";
    t.search.replace = "cat\nand";
    t.search.noConfirm = true;
    t.search.global = seed % 2 == 0;
    std::vector<std::string> model{WholeText(t)};
    for (int step = 0; step < 200; ++step) {
      size_t done = t.undoDone;
      if (random() % 4 == 0) {
        TypeEditChar(edit, static_cast<char>("ab \x01\xE9"[random() % 5]));
      } else {
        RunEditOp(edit, kRandomOps[random() % std::size(kRandomOps)]);
      }
      if (t.undoDone > done) {
        model.push_back(WholeText(t));
      } else if (WholeText(t) != model.back()) {
        // Typing that went on in the last step.
        ASSERT_EQ(t.undoDone, done);
        model.back() = WholeText(t);
      }
      ASSERT_EQ(t.undoDone + 1, model.size()) << "seed " << seed << " step " << step;
      // The cursor and the block ends always stand inside the text.
      ASSERT_EQ(ClampPos(t, t.cursor), t.cursor) << "seed " << seed << " step " << step;
      if (t.block.startSet) {
        ASSERT_EQ(ClampPos(t, t.block.start), t.block.start);
      }
      if (t.block.endSet) {
        ASSERT_EQ(ClampPos(t, t.block.end), t.block.end);
      }
      ASSERT_EQ(WholeText(t), model.back());
    }
    for (size_t k = model.size() - 1; k > 0; --k) {
      ASSERT_TRUE(RunEditOp(edit, EditOp::Undo));
      ASSERT_EQ(ClampPos(t, t.cursor), t.cursor);
      ASSERT_EQ(WholeText(t), model[k - 1]) << "seed " << seed << " undo to " << k - 1;
    }
    EXPECT_FALSE(RunEditOp(edit, EditOp::Undo));
    EXPECT_EQ(WholeText(t), start);
    EXPECT_FALSE(TextChanged(t)) << "undoing everything leaves the text unchanged";
    for (size_t k = 1; k < model.size(); ++k) {
      ASSERT_TRUE(RunEditOp(edit, EditOp::Redo));
      ASSERT_EQ(WholeText(t), model[k]) << "seed " << seed << " redo to " << k;
    }
    EXPECT_EQ(TextChanged(t), model.size() > 1);
    CloseEditWindow(edit);
    edit = 0;
  }
}

// "x " and "y" are two steps. Undo takes back "y", typing "z" drops it from the redo list, and so
// <A-z> leaves "abx z" as it is.
TEST_F(EditUndoTest, AnEditAfterUndoDropsTheRedoSteps) {
  Open("ab|");
  Type("x y<C-z>z<A-z>");
  EXPECT_EQ(Marked(Text()), "abx z|");
  EXPECT_FALSE(RunEditOp(edit, EditOp::Redo));
}

// A file inserted as its lines gives the text, the cursor and the block
// that inserting it as one text gives, wherever it goes in, also into a
// text shorter than itself; undo takes it out again and redo puts it back.
TEST_F(EditUndoTest, InsertedLinesAreAsTheTextTheyJoinTo) {
  struct Case {
    const char* marked;
    std::vector<std::string> lines;
    bool endsWithLineEnd;
  } cases[] = {
      {"ab|cd", {"one", "two"}, false},
      {"ab|cd", {"one", "two"}, true},
      {"[x\nab|c]d\ny", {"1", "2", "3", "4", "5", "6"}, true},
      {"|", {"only"}, false},
      {"x\ny|", {"a", "", "b"}, true},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (size_t i = 0; i < c.lines.size(); ++i) joined += (i ? "\n" : "") + c.lines[i];
    if (c.endsWithLineEnd) joined += "\n";
    Open(c.marked);
    InsertAtCursor(Text(), joined);
    const std::string want = Marked(Text());
    Open(c.marked);
    const std::string before = Marked(Text());
    TextLines lines = TextLinesOf(c.lines);
    lines.endsWithLineEnd = c.endsWithLineEnd;
    ASSERT_TRUE(InsertLinesAtCursor(Text(), std::move(lines))) << c.marked;
    EXPECT_EQ(Marked(Text()), want) << c.marked;
    ASSERT_TRUE(RunEditOp(edit, EditOp::Undo));
    EXPECT_EQ(Marked(Text()), before) << c.marked;
    ASSERT_TRUE(RunEditOp(edit, EditOp::Redo));
    EXPECT_EQ(WholeText(Text()), ParseMarked(want).text) << c.marked;
  }
  Open("ab|");
  EXPECT_FALSE(InsertLinesAtCursor(
      Text(), TextLinesOf(std::vector<std::string>{""})));  // an empty file inserts nothing
}

}  // namespace
