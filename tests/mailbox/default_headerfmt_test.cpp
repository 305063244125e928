// The default Headerfmt expanded by the mailbox list's own expansion: two
// display lines that leave the status marks' eight columns free on an
// 80-column screen, also for the widest values a message can bring.
#include <gtest/gtest.h>

#include <string>

#include "mailbox/header_format.h"
#include "resources/catalogue.h"

namespace {

// The list's text area is the screen width less one; the marks take eight.
constexpr size_t kSummaryColumns = 80 - 1 - 8;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

TEST(DefaultHeaderfmt, ExpandsToTwoLinesThatLeaveTheMarksFree) {
  std::string format = PrepareHeaderFormat(MessageCatalogue(kMsgDefaultHeaderfmt));
  std::string longText(600, 'x');
  MessageDate date;
  date.known = true;
  date.month = 12;
  date.day = 31;
  date.year = 125;  // 2025: three digits in the date styles
  date.monthName = "Dec";
  date.hour = 23;
  date.minute = 59;
  struct Case {
    uint32_t number, lines;
    std::string subject, sender;
  } cases[] = {
      {1, 3, "Hello", "jd@hosta"},
      {65535, 65535, longText, longText},
      {70000, 99999, "", ""},
  };
  for (const Case& c : cases) {
    SummaryFields fields;
    fields.number = c.number;
    fields.lines = c.lines;
    fields.subject = c.subject;
    fields.sender = c.sender;
    fields.date = &date;
    std::vector<std::string> lines = Lines(ExpandHeaderFormat(format, fields));
    ASSERT_EQ(lines.size(), 2u) << c.number;
    EXPECT_LE(lines[0].size(), kSummaryColumns) << lines[0];
    EXPECT_LE(lines[1].size(), kSummaryColumns) << lines[1];
  }
}

TEST(DefaultHeaderfmt, ShowsNumberDateSenderAndSubject) {
  std::string format = PrepareHeaderFormat(MessageCatalogue(kMsgDefaultHeaderfmt));
  MessageDate date;
  date.known = true;
  date.month = 12;
  date.day = 5;
  date.year = 94;
  date.monthName = "Dec";
  date.hour = 10;
  date.minute = 20;
  SummaryFields fields;
  fields.number = 7;
  fields.lines = 12;
  fields.subject = "Meeting";
  fields.sender = "jd@hosta";
  fields.date = &date;
  std::vector<std::string> lines = Lines(ExpandHeaderFormat(format, fields));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 4), "   7");
  EXPECT_NE(lines[0].find("12/05/94"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("10:20"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("jd@hosta"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("Meeting"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("12 lines"), std::string::npos) << lines[1];
}

}  // namespace
