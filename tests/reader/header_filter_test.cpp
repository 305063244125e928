// Header hiding and highlighting as the message window and the search apply
// them.
#include "reader/header_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Which of the lines (a message from its first header line) are shown.
std::vector<std::string> Shown(const HeaderFilterSettings& s,
                               const std::vector<std::string>& lines) {
  HeaderLineFilter f(s);
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (!f.Hide(l)) out.push_back(l);
  return out;
}

HeaderFilterSettings Hide(const std::string& hideLines) {
  HeaderFilterSettings s;
  s.hideLines = hideLines;
  s.highlights = ";From:;To:;Subject:;";
  return s;
}

const std::vector<std::string> kMessage = {
    "Received: from a by b;",
    "   id 12; Tue, 12 Dec 94",
    "\tfor <bob@x>",
    "From: joe@x",
    "Received: again",
    "  cont",
    "Subject: hi",
    "",
    "Received: in the body",
    "  indented body",
};

}  // namespace

TEST(HeaderFilter, HiddenFieldTakesItsContinuationLinesAlong) {
  EXPECT_EQ(Shown(Hide("Received:;"), kMessage),
            (std::vector<std::string>{"From: joe@x", "Subject: hi", "", "Received: in the body",
                                      "  indented body"}));
}

TEST(HeaderFilter, KeyFoundInsideALongerSettingHidesToo) {
  // 'Received:;' occurs inside 'X-Received:;'.
  std::vector<std::string> shown = Shown(Hide("X-Received:;"), kMessage);
  EXPECT_EQ(shown.front(), "From: joe@x");
  EXPECT_EQ(shown.size(), 5u);
}

TEST(HeaderFilter, CaseDoesNotCountInHideLines) {
  EXPECT_EQ(Shown(Hide("RECEIVED:;"), kMessage).size(), 5u);
}

TEST(HeaderFilter, EmptyHideLinesShowsEverythingEvenWithHideAll) {
  HeaderFilterSettings s = Hide("");
  s.hideAll = true;
  EXPECT_EQ(Shown(s, kMessage), kMessage);
}

TEST(HeaderFilter, HideAllKeepsOnlyHighlightedFields) {
  HeaderFilterSettings s = Hide("Nothing:;");
  s.hideAll = true;
  EXPECT_EQ(Shown(s, kMessage),
            (std::vector<std::string>{"From: joe@x", "Subject: hi", "", "Received: in the body",
                                      "  indented body"}));
  // A highlighted field named in HideLines is hidden all the same.
  s.hideLines = "Subject:;";
  EXPECT_EQ(Shown(s, kMessage).size(), 4u);
}

TEST(HeaderFilter, ShowAllHeadersHidesNothing) {
  HeaderFilterSettings s = Hide("Received:;");
  s.showAll = true;
  EXPECT_EQ(Shown(s, kMessage), kMessage);
}

TEST(HeaderFilter, ShortContinuationOfAHiddenFieldDoesNotEndTheHeader) {
  // " x" is 2 characters but hidden, so the header goes on and To: is hidden.
  HeaderFilterSettings s = Hide("Received:;To:;");
  EXPECT_EQ(Shown(s, {"Received: a", " x", "To: bob", "Subject: s", "", "To: body"}),
            (std::vector<std::string>{"Subject: s", "", "To: body"}));
}

TEST(HeaderFilter, FieldKeyIsCutAfterTheFirstColonWithin63Characters) {
  EXPECT_EQ(FieldKey("Received: from x"), "Received:;");
  EXPECT_EQ(FieldKey("From joe"), "From joe;");
  EXPECT_EQ(FieldKey("a:b:c"), "a:;");
  std::string longLine(80, 'x');
  EXPECT_EQ(FieldKey(longLine), std::string(63, 'x') + ";");
  EXPECT_EQ(FieldKey(std::string(70, 'x') + ":"), std::string(63, 'x') + ";");
}

TEST(HeaderFilter, HighlightColoursTheFieldNameAndColon) {
  std::string h = "From:;To:;Subject:;";
  PrepareHighlights(h);
  EXPECT_EQ(h, ";From:;To:;Subject:;");
  PrepareHighlights(h);
  EXPECT_EQ(h, ";From:;To:;Subject:;");
  EXPECT_EQ(HighlightLength("Subject: test", h), 8u);  // in the body as well
  EXPECT_EQ(HighlightLength("subject: test", h), 8u);
  EXPECT_EQ(HighlightLength("To: bob", h), 3u);
  EXPECT_EQ(HighlightLength("From joe", h), 0u);   // no colon: never an entry
  EXPECT_EQ(HighlightLength("X-To: bob", h), 0u);  // ';X-To:;' is not in it
  EXPECT_EQ(HighlightLength("", h), 0u);
}
