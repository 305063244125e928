#include "support/option_words.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

TEST(ExpandOptionWords, SplitsFirstThenPutsEachValueIntoItsOneWord) {
  struct Case {
    const char* text;
    Words values;
    Words want;
  } cases[] = {
      // The defaults of the installation.
      {" -x %s %s",
       {"C:\\My Files\\a b.zip", "$$$$.uue"},
       {"-x", "C:\\My Files\\a b.zip", "$$$$.uue"}},
      {"-fea %s",
       {"Bob Lindqvist <bob@kovala.example>"},
       {"-fea", "Bob Lindqvist <bob@kovala.example>"}},
      {" -i", {}, {"-i"}},
      // A value never splits, nor adds options of its own.
      {"-fea %s +bat", {"bob -o /etc/passwd"}, {"-fea", "bob -o /etc/passwd", "+bat"}},
      {"-z%s", {"open  sesame 'now'"}, {"-zopen  sesame 'now'"}},
      // Blank or empty option texts give no argument at all.
      {"", {}, {}},
      {" ", {}, {}},
      {" \t  ", {"x"}, {}},
      // Tabs and runs of blanks separate like one blank.
      {"-f\t\t+bat   -l", {}, {"-f", "+bat", "-l"}},
      // "%%" is a plain '%', other conversions stay, missing values are empty.
      {"100%% %d %s%s", {"a"}, {"100%", "%d", "a"}},
      {"%s", {"%s"}, {"%s"}},  // a value is never read as a template again
      {"x%", {}, {"x%"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandOptionWords(c.text, c.values), c.want) << c.text;
}

TEST(HoldsPlaceholder, FindsPercentSButNotAnEscapedPercent) {
  EXPECT_TRUE(HoldsPlaceholder("-z%s"));
  EXPECT_TRUE(HoldsPlaceholder("%%%s"));
  EXPECT_FALSE(HoldsPlaceholder("%%s"));
  EXPECT_FALSE(HoldsPlaceholder("+bat"));
  EXPECT_FALSE(HoldsPlaceholder("%"));
}

}  // namespace
