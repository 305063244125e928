// The message catalogue: a text for every number the program uses, the
// default for unknown numbers, and texts that fit their roles (the printf
// conversions their users fill in, the shapes some of them must have).
#include "resources/catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string kMissing = "Error: No Default Message File Found";

struct Role {
  unsigned number;
  const char* conversions;  // the printf conversions, in order ("" for none)
};

// Every number the program uses, with the conversions its user fills in.
const std::vector<Role> kRoles = {
    {3072, ""}, {3073, ""},  {3077, ""},     {3079, ""}, {3080, "s"}, {3081, ""}, {3082, ""},
    {3083, ""}, {3084, "s"}, {3085, ""},     {3105, ""}, {3106, ""},  {3107, ""}, {3120, ""},
    {3154, ""}, {3155, ""},  {3156, "usus"}, {3157, ""}, {3158, ""},  {3159, ""}, {3160, ""},
    {3161, ""}, {3162, ""},  {3163, "us"},   {3168, ""}, {3169, ""},  {3170, ""}, {3366, ""},
    {3368, ""}, {3369, ""},  {3370, ""},     {3371, ""}, {3372, ""},
};

// The conversion letters of a printf format ("%%" is no conversion).
std::string Conversions(const std::string& format) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    ++i;
    if (i < format.size() && format[i] == '%') continue;
    while (i < format.size() &&
           std::string("-+ #0123456789.l").find(format[i]) != std::string::npos)
      ++i;
    if (i < format.size()) out += format[i];
  }
  return out;
}

TEST(MessageCatalogue, EveryUsedNumberHasATextWithItsConversions) {
  for (const Role& role : kRoles) {
    std::string text = MessageCatalogue(role.number);
    EXPECT_NE(text, kMissing) << role.number;
    EXPECT_FALSE(text.empty()) << role.number;
    EXPECT_EQ(Conversions(text), role.conversions) << role.number << ": " << text;
  }
  EXPECT_NE(std::string(MessageCatalogue(3152)), kMissing);
}

TEST(MessageCatalogue, UnknownNumbersGiveTheKitsText) {
  for (unsigned n : {0u, 3000u, 3071u, 3074u, 3153u, 3367u, 9999u})
    EXPECT_EQ(MessageCatalogue(n), kMissing) << n;
}

// Boxes and the shell banner are drawn on an 80-column screen.
TEST(MessageCatalogue, EveryLineFitsTheScreen) {
  for (const Role& role : kRoles) {
    std::string text = MessageCatalogue(role.number);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      EXPECT_LE(end - start, 70u) << role.number << ": " << text.substr(start, end - start);
      start = end + 1;
    }
  }
}

TEST(MessageCatalogue, TextsFitTheirRoles) {
  std::string fileError = MessageCatalogue(3080);
  EXPECT_EQ(fileError.back(), '\n');  // the reason starts a line of its own
  EXPECT_EQ(MessageCatalogue(3154)[0], '-');
  EXPECT_EQ(std::string(MessageCatalogue(3157)).size(), 1u);  // quoting needs one character
  // Results are written into the search dialog's area of 29 columns and 5 rows.
  for (unsigned n : {3073u, 3156u, 3163u}) {
    std::string text = MessageCatalogue(n);
    size_t lines = 1, width = 0, longest = 0;
    for (char c : text) {
      if (c == '\n') {
        ++lines;
        width = 0;
      } else {
        longest = std::max(longest, ++width);
      }
    }
    EXPECT_LE(lines, 5u) << n;
    EXPECT_LE(longest + 3, 29u) << n;  // room for the numbers filled in
  }
}

// The widest a Headerfmt line can print: literal characters plus, for each
// field, the larger of its width and its precision.
size_t FieldColumns(const std::string& line) {
  size_t columns = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '%') {
      ++columns;
      continue;
    }
    size_t j = i + 1;
    std::string spec;
    while (j < line.size() &&
           (isdigit(static_cast<unsigned char>(line[j])) || line[j] == '-' || line[j] == '.'))
      spec += line[j++];
    size_t dot = spec.find('.');
    int width = std::abs(std::atoi(spec.substr(0, dot).c_str()));
    int precision = dot == std::string::npos ? 0 : std::atoi(spec.substr(dot + 1).c_str());
    EXPECT_GT(width, 0) << "every field has a width: " << line.substr(i);
    columns += size_t(std::max(width, precision));
    // Skip the field name: a letter and, for dates, times and senders, a digit.
    i = j;
    if (i + 1 < line.size() && isdigit(static_cast<unsigned char>(line[i + 1]))) ++i;
  }
  return columns;
}

TEST(MessageCatalogue, DefaultHeaderfmtMakesTwoLinesThatFitTheList) {
  std::string format = MessageCatalogue(3152);
  EXPECT_LE(format.size(), 127u);
  size_t split = format.find("||");
  ASSERT_NE(split, std::string::npos);
  EXPECT_EQ(format.find("||", split + 2), std::string::npos) << "exactly two display lines";
  std::string first = format.substr(0, split), second = format.substr(split + 2);
  // The list is 79 columns wide; the status marks take the last eight.
  EXPECT_LE(FieldColumns(first), 79u - 8u);
  EXPECT_LE(FieldColumns(second), 79u - 8u);
  // A summary names the sender and the subject.
  EXPECT_NE(format.find("F0"), std::string::npos);
  EXPECT_NE(format.find("S"), std::string::npos);
}

TEST(MessageCatalogue, EditorKeySummaryFitsItsWindow) {
  // The key help window is 66 columns wide, frame included.
  std::string text = MessageCatalogue(3170);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    EXPECT_LE(end - start, 64u) << text.substr(start, end - start);
    start = end + 1;
  }
  EXPECT_NE(text.find("Alt-X"), std::string::npos);
  EXPECT_NE(text.find("Exit (Saves)"), std::string::npos);
}

}  // namespace
