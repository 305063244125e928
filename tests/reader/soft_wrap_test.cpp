// Breaking long lines at the right margin, and tab expansion as the viewer
// applies it.
#include "reader/soft_wrap.h"

#include <gtest/gtest.h>

#include <string>

#include "mailbox/header_fields.h"

// Checks how a line longer than the margin is split and how tabs become spaces. SoftWrapLine puts
// line feeds into the text and returns how many, while WrapPieces reports the same breaks as start
// and length. A line exactly as long as the margin stays whole.
TEST(SoftWrap, LineWithinTheMarginIsLeftAlone) {
  std::string line(75, 'a');
  EXPECT_EQ(SoftWrapLine(line, 75), 0);
  EXPECT_EQ(line, std::string(75, 'a'));
}

TEST(SoftWrap, BreaksAtTheLastBlankUpTo20Back) {
  // The blank at 60 is 15 back from the margin. The line feed replaces it, so the length does not
  // change.
  std::string line = std::string(60, 'a') + " " + std::string(30, 'b');
  EXPECT_EQ(SoftWrapLine(line, 75), 1);
  EXPECT_EQ(line, std::string(60, 'a') + "\n" + std::string(30, 'b'));
}

TEST(SoftWrap, BlankAtTheMarginItselfIsUsed) {
  // The blank sits at index 75, just past a full row, so the row may use the whole margin.
  std::string line = std::string(75, 'a') + " bbb";
  EXPECT_EQ(SoftWrapLine(line, 75), 1);
  EXPECT_EQ(line, std::string(75, 'a') + "\nbbb");
}

TEST(SoftWrap, WithoutABlankBreaks20BeforeTheMarginKeepingEverything) {
  std::string original;
  for (int i = 0; i < 100; ++i) original += char('a' + i % 26);
  std::string line = original;
  EXPECT_EQ(SoftWrapLine(line, 75), 1);
  // Here the line feed is inserted, as there is no blank to give up.
  EXPECT_EQ(line, original.substr(0, 55) + "\n" + original.substr(55));
}

TEST(SoftWrap, BlankFurtherBackThan20IsNotUsed) {
  // The blank is 25 back, so the break falls at 55 and the blank stays in the first row.
  std::string line = std::string(50, 'a') + " " + std::string(49, 'b');  // blank at 50
  EXPECT_EQ(SoftWrapLine(line, 75), 1);
  EXPECT_EQ(line.find('\n'), 55u);
  EXPECT_EQ(line.size(), 101u);  // nothing lost, one line feed added
}

TEST(SoftWrap, LongLineBreaksSeveralTimes) {
  std::string line(250, 'x');
  EXPECT_EQ(SoftWrapLine(line, 75), 4);  // 55 + 55 + 55 + 55 + 30
  std::vector<WrapPiece> pieces;
  WrapPieces(std::string(250, 'x'), 75, pieces);
  ASSERT_EQ(pieces.size(), 5u);
  EXPECT_EQ(pieces[4].start, 220u);
  EXPECT_EQ(pieces[4].length, 30u);
}

TEST(SoftWrap, TinyMarginsStillEnd) {
  // Margins up to 20 leave no room to step back 20, yet every piece must advance or the loop would
  // not end.
  for (size_t margin : {0u, 1u, 5u, 20u, 21u}) {
    std::string line = "  " + std::string(60, 'x') + "  y ";
    std::vector<WrapPiece> pieces;
    WrapPieces(line, margin, pieces);
    size_t total = 0;
    for (const WrapPiece& p : pieces) {
      EXPECT_LE(p.length, std::max<size_t>(margin, 1));
      total += p.length;
    }
    EXPECT_LE(total, line.size());
    // A break may swallow one blank at most.
    EXPECT_GE(total + pieces.size() - 1, line.size());
  }
}

struct TabCase {
  std::string in;
  int tabs;
  std::string out;
};

TEST(TabExpansion, ColumnsWidthsAndLimits) {
  const TabCase cases[] = {
      {"\tx", 3, "   x"},
      {"abcd\tx", 3, "abcd  x"},
      {"ab\tx", 0, "ab x"},  // a width of 0 is taken as 1
      {"a\tb\r\n", 8, "a       b"},
  };
  for (const TabCase& c : cases) {
    std::string line = c.in;
    ExpandTabs(line, c.tabs);
    EXPECT_EQ(line, c.out) << c.in;
  }
  // The next stop would be column 260, beyond the 254 characters of a line, and the tab shrinks to
  // one space.
  std::string near = std::string(250, 'a') + "\tz";
  ExpandTabs(near, 10);
  EXPECT_EQ(near, std::string(250, 'a') + " z");
}
