// The help window and the help index.
#include "kit/help.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/help_text.h"
#include "widget_fixture.h"

namespace {

// Sixty one-word paragraphs kept apart by blank lines, so wrapping cannot join them and the text
// is long enough to scroll.
std::string LongText() {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "Line" + std::to_string(i) + "\n\n";
  return text;
}

// Topic 168 holds a single link, to 201. The titles sort in another order than the numbers, which
// the index test relies on.
class HelpTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    RegisterHelpTopics({
        {168, "Commands",
         "The menu bar holds the commands.\nEach item shows its key.\n\nSee "
         "{{201|Reading Mail}} for more."},
        {201, "Reading Mail", "Press Enter on a message to read it."},
        {300, "Long Topic", LongText()},
    });
  }
};

// The line end inside the first paragraph wraps like a blank, so both sentences share a row. The
// empty line keeps a row of its own, which puts the link text two rows down.
TEST_F(HelpTest, ShowsTitleAndWrappedText) {
  ShowHelp(168);
  EXPECT_GE(SeenRowWith("Commands"), 0);
  int row = SeenRowWith("The menu bar holds the commands. Each item shows its key.");
  ASSERT_GT(row, 0);
  EXPECT_NE(Seen()[row + 2].find("See Reading Mail for more."), std::string::npos);
}

TEST_F(HelpTest, EscapeClosesTheWindow) {
  std::vector<std::string> before = ScreenLines();
  ScriptKeys("<Esc>");
  ShowHelp(168);
  EXPECT_EQ(ScriptRemaining(), 0u);
  EXPECT_FALSE(HelpShowing());
  EXPECT_EQ(ScreenLines(), before);
}

TEST_F(HelpTest, PageDownScrollsTheText) {
  ScriptKeys("<PgDn>");
  ShowHelp(300);
  // The blank after the number matters: a bare "Line1" would also match Line10 to Line19.
  EXPECT_EQ(SeenRowWith("Line1 "), -1);
  EXPECT_GE(SeenRowWith("Line11"), 0);
  ScriptEndTaken() = false;
  ScriptKeys("<End>");
  ShowHelp(300);
  EXPECT_GE(SeenRowWith("Line60"), 0);
  ScriptEndTaken() = false;
  // Line2 can be in view here only if Home went back to the top; Down then moves just Line1 off
  // the window.
  ScriptKeys("<End><Home><Down>");
  ShowHelp(300);
  EXPECT_EQ(SeenRowWith("Line1 "), -1);
  EXPECT_GE(SeenRowWith("Line2 "), 0);
}

TEST_F(HelpTest, TabAndEnterFollowALinkBackspaceReturns) {
  ScriptKeys("<Tab><Enter>");
  ShowHelp(168);
  EXPECT_GE(SeenRowWith("Press Enter on a message"), 0);
  ScriptEndTaken() = false;
  ScriptKeys("<Tab><Enter><BS>");
  ShowHelp(168);
  EXPECT_GE(SeenRowWith("The menu bar holds"), 0);
}

TEST_F(HelpTest, IndexListsTopicsByTitleAndOpensTheChosenOne) {
  ScriptKeys("<Down>");
  ShowHelpIndex();
  int commands = SeenRowWith("Commands"), longTopic = SeenRowWith("Long Topic"),
      reading = SeenRowWith("Reading Mail");
  ASSERT_GT(commands, 0);
  // By number, Reading Mail (201) would come before Long Topic (300); this order shows that the
  // title decides.
  EXPECT_EQ(longTopic, commands + 1);
  EXPECT_EQ(reading, commands + 2);
  ScriptEndTaken() = false;
  ScriptKeys("<Down><Down><Enter>");
  ShowHelpIndex();
  EXPECT_GE(SeenRowWith("Press Enter on a message"), 0);
}

TEST_F(HelpTest, UnknownTopicSaysSo) {
  ShowHelp(999);
  EXPECT_GE(SeenRowWith("No help is available"), 0);
}

TEST_F(HelpTest, F1ShowsTheCurrentHelpItem) {
  SetHelpItem(201);
  ScriptKeys("<F1>");
  DispatchScript();
  EXPECT_GE(SeenRowWith("Press Enter on a message"), 0);
}

// At width 10 "one two three" is too long, while "three four" fits exactly, across the line end in
// the source.
TEST(HelpTextTest, ParagraphsWrapAndListLinesStayApart) {
  HelpLayout l = LayoutHelpText("one two three\nfour\n\n- item a\n- item b\n  indented", 10);
  std::vector<std::string> expected = {"one two",  "three four", "",
                                       "- item a", "- item b",   "  indented"};
  EXPECT_EQ(l.lines, expected);
}

TEST(HelpTextTest, LinksAreFoundWhereTheyAreShown) {
  HelpLayout l = LayoutHelpText("go to {{12|the index}} now", 40);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(l.lines[0], "go to the index now");
  ASSERT_EQ(l.links.size(), 1u);
  EXPECT_EQ(l.links[0].topic, 12);
  // Links are placed by the shown text, counted from 0 without braces or topic number: "go to "
  // fills columns 0 to 5.
  EXPECT_EQ(l.links[0].col, 6);
  EXPECT_EQ(l.links[0].length, 9);
}

// Punctuation written straight after a link stays with it, as it does
// after a word: no blank comes between them, and they wrap together.
TEST(HelpTextTest, PunctuationAgainstALinkStaysAgainstIt) {
  HelpLayout l =
      LayoutHelpText("See {{100|Getting started}} and {{168|Commands}}. Then (see {{5|x}}).", 80);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(l.lines[0], "See Getting started and Commands. Then (see x).");
  ASSERT_EQ(l.links.size(), 3u);
  // "See " is 4 columns, "Getting started" 15 and " and " 5, which gives 24.
  EXPECT_EQ(l.links[1].col, 24);
  EXPECT_EQ(l.links[1].length, 8);
  EXPECT_EQ(l.links[2].col, 44);
  // Wrapped: the full stop goes to the next line with its link.
  HelpLayout wrapped = LayoutHelpText("one two {{168|Commands}}.", 16);
  // "one two Commands" would just fill the 16 columns; the full stop is the 17th, so the whole
  // link moves down with it.
  std::vector<std::string> expected = {"one two", "Commands."};
  EXPECT_EQ(wrapped.lines, expected);
  ASSERT_EQ(wrapped.links.size(), 1u);
  EXPECT_EQ(wrapped.links[0].line, 1);
  EXPECT_EQ(wrapped.links[0].col, 0);
}

}  // namespace
