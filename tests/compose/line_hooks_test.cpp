// The line-in and line-out hooks of the editing window.
#include "compose/line_hooks.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Checks the hook that expands tabs and breaks long lines, the question that tells whether it
// would change a line, and the hook that turns blanks back into tabs. Expand is the tests' own tab
// expansion, used to undo RetabLine: with t = 3 a tab at column 4 adds 3 - 4 % 3 = 2 blanks, and t
// must not be 0. The break text outlives a call, so the tests that break lines clear it with
// ForgetBreakText.
std::string Expand(const std::string& s, int t) {
  std::string out;
  for (char c : s) {
    if (c == '\t') {
      out.append(size_t(t) - out.size() % size_t(t), ' ');
    } else {
      out += c;
    }
  }
  return out;
}

struct BreakCase {
  const char* name;
  std::string in;
  // A line may hold margin - 1 characters: 74 for a margin of 75.
  int tabs, margin;
  std::string out;
};

TEST(ExpandAndBreakLine, TabsAndBreaks) {
  const std::string a74(74, 'a'), a26(26, 'a');
  // These 84 characters exceed the 74 that fit, and the blank at 70 is near enough to break there.
  // It is kept, so three blanks of indent plus this one precede xyz.
  const std::string words = std::string(70, 'w') + " xyz" + std::string(10, 'v');  // blank at 70
  const BreakCase cases[] = {
      {"short line unchanged", "hello", 3, 75, "hello"},
      {"tab at offset 0 and 4", "\tab\tc", 3, 75, "   ab c"},
      {"tab on a stop gives full width", "abc\td", 3, 75, "abc   d"},
      {"exactly margin-1 stays", std::string(74, 'x'), 3, 75, std::string(74, 'x')},
      {"100 without blanks broken after 74", a74 + a26, 3, 75, a74 + "\n   " + a26},
      {"break at the blank, blank starts the continuation", words, 3, 75,
       std::string(70, 'w') + "\n    xyz" + std::string(10, 'v')},
      {"blank further back than ten is not used", "ab " + std::string(80, 'c'), 3, 75,
       "ab " + std::string(71, 'c') + "\n   " + std::string(9, 'c')},
      {"tabs expanded before the break", "\t" + std::string(80, 'y'), 3, 75,
       "   " + std::string(71, 'y') + "\n   " + std::string(9, 'y')},
      {"a long line becomes lines that fit", std::string(200, 'z'), 3, 75,
       std::string(74, 'z') + "\n   " + std::string(71, 'z') + "\n   " + std::string(55, 'z')},
  };
  for (const BreakCase& c : cases) {
    // Without this the indent would keep the tab width of an earlier call.
    ForgetBreakText();
    EXPECT_EQ(ExpandAndBreakLine(c.in, c.tabs, c.margin), c.out) << c.name;
  }
}

// The question asked before the hook: a line it says needs nothing comes
// out of the hook unchanged, and every line the hook changes is one it says
// needs something.
TEST(ExpandAndBreakLine, TheLinesItChangesAreTheLinesItSaysItChanges) {
  const std::string lines[] = {"",
                               "hello",
                               "\t",
                               "a\tb",
                               std::string(73, 'x'),
                               std::string(74, 'x'),
                               std::string(75, 'x'),
                               std::string(74, 'x') + "\t",
                               std::string(200, 'z'),
                               std::string(74, ' '),
                               "trailing blanks    "};
  for (int margin : {0, 1, 2, 10, 75, 76}) {
    for (const std::string& line : lines) {
      ForgetBreakText();
      const bool changed = ExpandAndBreakLine(line, 3, margin) != line;
      const bool tabbed = line.find('\t') != std::string::npos;
      // The question is given no tab width, so a tab alone must make it answer yes, whatever the
      // margin.
      EXPECT_EQ(ExpandAndBreakChanges(line, margin), changed || tabbed)
          << "margin " << margin << ", " << line.size() << " bytes";
      if (!ExpandAndBreakChanges(line, margin)) {
        EXPECT_FALSE(changed);
      }
    }
  }
  ForgetBreakText();
}

TEST(ExpandAndBreakLine, BreakTextKeepsTheTabWidthOfItsFirstUse) {
  ForgetBreakText();
  // Ten characters fit. The first line takes 10, the next has 4 blanks of indent and 6 more, and
  // the last 4 remain.
  EXPECT_EQ(ExpandAndBreakLine(std::string(20, 'q'), 4, 11), "qqqqqqqqqq\n    qqqqqq\n    qqqq");
  // Tabs changed to 2 later in the run: tabs follow it, the indent does not.
  EXPECT_EQ(ExpandAndBreakLine("\t" + std::string(30, 'q'), 2, 21),
            "  " + std::string(18, 'q') + "\n    " + std::string(12, 'q'));
  ForgetBreakText();
}

TEST(ExpandAndBreakLine, MarginNarrowerThanTheIndentEndsWithoutLooping) {
  ForgetBreakText();
  // Two characters fit on the first line, but the indent of three already fills the next, so the
  // rest stays there in one piece.
  EXPECT_EQ(ExpandAndBreakLine("abcdefgh", 3, 3), "ab\n   cdefgh");
  EXPECT_EQ(ExpandAndBreakLine("abcdefgh", 3, 0), "abcdefgh");
  ForgetBreakText();
}

struct RetabCase {
  const char* name;
  std::string in;
  int tabs;
  std::string out;
};

// A tab replaces blanks only up to a stop inside the run; blanks past the last stop remain. With
// width 4, a run from column 2 to 7 becomes a tab to 4 and three blanks.
TEST(RetabLine, RunsOfFourOrMoreBlanksGiveTabsOnTheStops) {
  const RetabCase cases[] = {
      {"no blanks", "abc", 3, "abc"},
      {"three blanks stay", "a   b", 3, "a   b"},
      {"indent of three at line start stays (run too short)", "   x", 3, "   x"},
      {"indent of six", "      x", 3, "\t\tx"},
      {"run from col 1 to 7: stops 3 and 6, one blank left", "a      b", 3, "a\t\t b"},
      {"stop exactly at the run's end", "ab    c", 3, "ab\t\tc"},
      {"run ending on a stop of width 4", "abcd    e", 4, "abcd\te"},
      {"run past the last stop keeps blanks", "ab     e", 4, "ab\t   e"},
      {"trailing blanks", "x     ", 3, "x\t\t"},
      {"existing tab counts to its stop", "\t     y", 3, "\t\t  y"},
  };
  for (const RetabCase& c : cases) EXPECT_EQ(RetabLine(c.in, c.tabs), c.out) << c.name;
}

TEST(RetabLine, ExpandingTheResultGivesTheLineBack) {
  // The fixed seed gives the same lines in each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int n = 0; n < 2000; ++n) {
    std::string line;
    int len = int(rng() % 60);
    // Two characters in three are blanks, which makes runs long enough for tabs common. No tab is
    // put in, since it would come back as blanks and never match.
    for (int i = 0; i < len; ++i) line += rng() % 3 ? ' ' : char('a' + rng() % 26);
    for (int t : {1, 3, 8, 10}) {
      std::string back = Expand(RetabLine(line, t), t);
      ASSERT_EQ(back, line) << "tabs " << t << " line [" << line << "]";
    }
  }
}

TEST(LineHooks, RetabOfAnExpandedLineIsStable) {
  ForgetBreakText();
  std::string in = "\tone\t\ttwo    three";
  std::string expanded = ExpandAndBreakLine(in, 3, 75);
  // The texts may differ in tabs, so the columns are compared. Here the three leading blanks stay,
  // the six from column 6 become two tabs, and the four from column 15 become a tab to 18 and one
  // blank.
  EXPECT_EQ(Expand(RetabLine(expanded, 3), 3), expanded);
  ForgetBreakText();
}

}  // namespace
