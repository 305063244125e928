// Where the edit control keeps its lines: loaded and inserted lines share
// blocks until they are edited, and every edit, undo, redo and write sees
// the same text as if each line were a string of its own; the splitter makes
// the same lines from bytes however they are cut into pieces.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "edit_fixture.h"
#include "kit/line_splitter.h"
#include "kit/line_store.h"
#include "kit/page_readier.h"
#include "scratch_dir.h"

namespace {

std::vector<std::string> Lines(const LineStore& s) {
  std::vector<std::string> out;
  for (int i = 0; i < s.Count(); ++i) out.emplace_back(s.At(i));
  return out;
}

TEST(LineStoreTest, AnEditedLineGetsItsOwnBytesAndABlockGoesWithItsLastLine) {
  LineStore s;
  s.Assign(TextLinesOf(std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(s.BlocksHeld(), 1u);
  s.Own(1).append("!");
  s.Insert(3, TextLinesOf("four\nfive"));
  EXPECT_EQ(Lines(s), (std::vector<std::string>{"one", "two!", "three", "four", "five"}));
  EXPECT_EQ(s.BlocksHeld(), 2u);
  // The other lines of the first block still hold it: edited, it goes.
  s.Own(0).clear();
  EXPECT_EQ(s.BlocksHeld(), 2u);
  s.Erase(2, 1);
  EXPECT_EQ(s.BlocksHeld(), 1u);
  // A block whose lines all went is free for the next one.
  s.Erase(2, 2);
  EXPECT_EQ(s.BlocksHeld(), 0u);
  s.Insert(0, TextLinesOf("six\nseven"));
  EXPECT_EQ(Lines(s), (std::vector<std::string>{"six", "seven", "", "two!"}));
  EXPECT_EQ(s.BlocksHeld(), 1u);
}

// Lines, line end at the end and longest line of the input, fed whole, one
// byte at a time and in pieces of three.
TEST(LineSplitterTest, PiecesOfAnySizeGiveTheSameLines) {
  struct Case {
    std::string in;
    std::vector<std::string> lines;
    bool endsWithLineEnd;
    size_t longest;
  } cases[] = {
      {"", {""}, false, 0},
      {"\n", {""}, true, 1},
      {"ab\r\ncd\n", {"ab", "cd"}, true, 3},
      {"lone\rcr\nlast\r", {"lone\rcr", "last\r"}, false, 8},
      {"a\tb\n\t\tc", {"a b", "    c"}, false, 4},
      {std::string("n\0l\r\n", 5), {std::string("n\0l", 3)}, true, 4},
  };
  for (const Case& c : cases) {
    for (size_t piece : {c.in.size() + 1, size_t{1}, size_t{3}}) {
      LineInRule rule;
      rule.tabWidth = 2;
      LineSplitter splitter(rule);
      for (size_t at = 0; at < c.in.size(); at += piece) splitter.Feed(c.in.substr(at, piece));
      EXPECT_EQ(splitter.LongestLine(), c.longest) << c.in << " in pieces of " << piece;
      LineStore s;
      TextLines lines = splitter.Finish();
      EXPECT_EQ(lines.endsWithLineEnd, c.endsWithLineEnd) << c.in << " in pieces of " << piece;
      s.Assign(std::move(lines));
      EXPECT_EQ(Lines(s), c.lines) << c.in << " in pieces of " << piece;
    }
  }
}

TEST(LineSplitterTest, TheHookSeesEachLineOnceAndMayBreakIt) {
  LineInRule rule;
  std::vector<std::string> seen;
  rule.hook = [&](std::string& line) {
    seen.push_back(line);
    if (line.size() > 4) line.insert(4, "\n  ");
  };
  LineSplitter splitter(rule);
  splitter.Feed("sh\tort\nlonger li");
  splitter.Feed("ne\n");
  LineStore s;
  s.Assign(splitter.Finish());
  EXPECT_EQ(seen, (std::vector<std::string>{"sh\tort", "longer line"}));
  EXPECT_EQ(Lines(s), (std::vector<std::string>{"sh\to", "  rt", "long", "  er line"}));
}

// With the hook's question, a line that needs nothing goes in as it is and
// never reaches the hook; the others pass it as before.
TEST(LineSplitterTest, ALineTheHookLeavesAloneDoesNotPassIt) {
  LineInRule rule;
  std::vector<std::string> seen;
  rule.hook = [&](std::string& line) {
    seen.push_back(line);
    line = "<" + line + ">";
  };
  rule.hookChanges = [](std::string_view line) { return line.find('x') != std::string::npos; };
  LineSplitter splitter(rule);
  splitter.Feed("plain\nwith x\n\nlast x");
  LineStore s;
  s.Assign(splitter.Finish());
  EXPECT_EQ(seen, (std::vector<std::string>{"with x", "last x"}));
  EXPECT_EQ(Lines(s), (std::vector<std::string>{"plain", "<with x>", "", "<last x>"}));
}

// A text of megabytes is split on the splitter's own thread: the same lines,
// in the same order through the hook, as the rule gives each line alone,
// with lines longer than a piece handed to the thread and CR LF cut
// between two pieces.
TEST(LineSplitterTest, ALargeTextSplitOnItsThreadHasEveryLineInOrder) {
  std::string in;
  std::vector<std::string> want;
  for (int i = 0; in.size() < (size_t{6} << 20); ++i) {
    std::string line = i % 1000 == 7 ? std::string(300000 + i, 'L') : "\tline " + std::to_string(i);
    if (i % 3 == 0) line += "\tend";
    in += line + (i % 2 ? "\r\n" : "\n");
    want.push_back(line);
  }
  LineInRule rule;
  size_t calls = 0;
  bool inOrder = true;
  rule.hook = [&](std::string& line) {
    inOrder = inOrder && line == want[calls];
    ++calls;
    line.insert(0, "> ");
  };
  LineSplitter splitter(rule);
  for (size_t at = 0, piece = 1; at < in.size(); at += piece, piece = piece * 7 % 400009 + 1)
    splitter.Feed(std::string_view(in).substr(at, piece));
  LineStore s;
  s.Assign(splitter.Finish());
  EXPECT_TRUE(inOrder);
  ASSERT_EQ(calls, want.size());
  ASSERT_EQ(static_cast<size_t>(s.Count()), want.size());
  for (size_t i = 0; i < want.size(); ++i)
    ASSERT_EQ(s.At(static_cast<int>(i)), "> " + want[i]) << i;
}

// What the fill wrote while the helpers made its pages stays, to the last
// byte before the fill's end (in the middle of a page); the pages they made
// past it are given back.
TEST(PageReadierTest, TheFillKeepsItsBytesAndThePagesPastItGoBack) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t size = size_t{24} << 20, fill = (size_t{9} << 20) + page / 2 + 3;
  void* block = nullptr;
  ASSERT_EQ(posix_memalign(&block, page, size), 0);
  std::unique_ptr<char, decltype(&free)> hold(static_cast<char*>(block), &free);
  char* bytes = hold.get();
  PageReadier readier;
  readier.Start(bytes, size);
  for (size_t at = 0; at < fill; ++at) {
    bytes[at] = static_cast<char>(at * 31 % 251 + 1);
    if (at % 4096 == 0) readier.Reached(bytes + at);
  }
  readier.Stop(bytes + fill);
  size_t wrong = 0;
  for (size_t at = 0; at < fill; ++at) wrong += bytes[at] != static_cast<char>(at * 31 % 251 + 1);
  EXPECT_EQ(wrong, 0u);
  // Past the fill's last page nothing is held (kept pages would show).
  const size_t past = (fill + page - 1) / page * page;
  std::vector<unsigned char> resident((size - past) / page);
  ASSERT_EQ(mincore(bytes + past, size - past, resident.data()), 0);
  size_t held = 0;
  for (unsigned char r : resident) held += r & 1;
  EXPECT_EQ(held, 0u);
}

class EditStoreTest : public EditTest {
 protected:
  ScratchDir dir;
};

// Edits of lines that lie in the loaded block (typing, joins, splits, a
// block copied and moved, a reformat, a replace), undone to the loaded text
// and redone, then written back: the same text, marks and file as the same
// keys give on a typed text, whose lines are each a string of their own.
TEST_F(EditStoreTest, EditsOfLoadedLinesAreAsEditsOfTypedOnes) {
  const std::string keys =
      "<Down>x<End><Del><Down><Home><Right><Enter><C-PgUp><F4><Down><Right><C-F4><C-PgDn>"
      "<C-F7><C-PgUp><Down><C-F8><C-PgUp><C-b><C-z><Down><Down>y";
  struct Outcome {
    std::string edited, undone, redone, file;
  } outcome[2];
  for (int typed = 0; typed < 2; ++typed) {
    dir.Write("body", typed ? "" : "alpha one\nbeta two\ngamma\ndelta four five\n");
    edit = OpenEditWindow(Options());
    SetEditSourceFile(edit, dir / "body");
    LoadEditText(edit);
    if (typed) {
      Type("alpha one<Enter>beta two<Enter>gamma<Enter>delta four five<C-PgUp>");
      SetTextChanged(Text(), false);
      Text().steps.clear();
      Text().undoDone = 0;
      Text().cleanStep = 0;
    }
    Type(keys);
    Outcome& o = outcome[typed];
    o.edited = Marked(Text());
    while (RunEditOp(edit, EditOp::Undo)) {
    }
    o.undone = Marked(Text());
    while (RunEditOp(edit, EditOp::Redo)) {
    }
    o.redone = Marked(Text());
    EXPECT_TRUE(WriteEditText(edit));
    o.file = dir.Read("body");
    CloseEditWindow(edit);
    edit = 0;
  }
  EXPECT_EQ(outcome[0].undone, "alpha one\n|beta two\ngamma\ndelta four five");
  EXPECT_NE(outcome[0].edited, outcome[0].undone);
  EXPECT_EQ(outcome[0].edited, outcome[1].edited);
  EXPECT_EQ(outcome[0].undone, outcome[1].undone);
  EXPECT_EQ(outcome[0].redone, outcome[1].redone);
  EXPECT_EQ(outcome[0].file, outcome[1].file);
}

// A file of many lines inserted inside a line, one of its lines edited, the
// text saved; undo takes the edit and the insert back, redo brings them
// again.
TEST_F(EditStoreTest, AHugeInsertEditedAndSaved) {
  std::string big;
  for (int i = 0; i < 200000; ++i) big += "line " + std::to_string(i) + "\n";
  dir.Write("big", big);
  dir.Write("body", "head|tail\n");
  edit = OpenEditWindow(Options());
  SetEditSourceFile(edit, dir / "body");
  LoadEditText(edit);
  Text().cursor = TextPos{0, 5};
  EditHooksOf(edit).beforeInsert = [&](EditHandle h) { EditNameBuffer(h) = dir / "big"; };
  ASSERT_TRUE(InsertEditFile(edit));
  EXPECT_EQ(Text().cursor, (TextPos{200000, 0}));
  Text().cursor = TextPos{100000, 0};
  ASSERT_TRUE(TypeEditChar(edit, '*'));
  std::string want = "head|" + big + "tail\n";
  want.insert(want.find("line 99999\n") + 11, "*");
  ASSERT_TRUE(WriteEditText(edit));
  EXPECT_EQ(dir.Read("body"), want);
  ASSERT_TRUE(RunEditOp(edit, EditOp::Undo));
  ASSERT_TRUE(RunEditOp(edit, EditOp::Undo));
  EXPECT_EQ(WholeText(Text()), "head|tail");
  ASSERT_TRUE(RunEditOp(edit, EditOp::Redo));
  ASSERT_TRUE(RunEditOp(edit, EditOp::Redo));
  EXPECT_EQ(WholeText(Text()) + "\n", want);
}

}  // namespace
