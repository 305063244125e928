/*
 * Checks the path from raw header lines to the text of the mailbox list: tab expansion, header
 * parsing, sender choice, date reading, address lists and the expansion of header formats. The
 * header tests feed lines through Parse into one shared HeaderParse, which the fixture renews
 * before a test, and read the result through h. Sender checks need FinishSender after the last
 * line. The other tests call their functions directly, mostly from tables of input and expected
 * text. The compact summaries and the date scanner are also run on pseudo-random texts from a
 * fixed seed, so a failing round comes back on the next run.
 */
#include <cstdio>
#include <cstring>
#include <vector>

#include "mailbox_test_support.h"

namespace {

// One parse, as a message's header is parsed line after line.
HeaderParse parse;
// Bound once to the header inside parse. The fixture assigns a new value to parse instead of
// replacing the object, so this reference stays valid in every test.
const ParsedHeader& h = parse.header;

// Feeds lines in order without resetting anything, so a continuation line finds the field before
// it, and a later call goes on with the same header.
void Parse(std::initializer_list<const char*> lines) {
  for (const char* l : lines) {
    // ExpandTabs works in place, so the literal is copied first. It has to run before the parse: a
    // continuation that begins with a tab then begins with blanks.
    std::string s = l;
    ExpandTabs(s);
    ParseHeaderLine(s, parse);
  }
}

class HeaderParserTest : public MailboxTest {
 protected:
  void SetUp() override {
    MailboxTest::SetUp();
    // The parse state is global; without this, addresses collected by one test would still stand
    // in the next.
    parse = HeaderParse{};
  }
};

TEST_F(HeaderParserTest, FieldsAndTheirLimits) {
  Parse({"Subject:Hello"});
  EXPECT_EQ(h.subject, "");  // no space: ignored
  // A second To: line is joined to the first with a comma, while the two spellings of Message-Id
  // and of Reply-To leave one value, not a list. The subject loses its blanks at both ends.
  Parse({"To: a@x", "To: b@y", "Subject:  Hi there  ", "Message-ID: <x>", "Message-Id: <id@h>",
         "reply-to: r@x", "Reply-To: rt@x", "Return-receipt-to: rr@x", "Bcc: bb@x"});
  EXPECT_EQ(h.to, "a@x,b@y");
  EXPECT_EQ(h.subject, "Hi there");
  EXPECT_EQ(h.messageId, "<id@h>");
  EXPECT_EQ(h.replyTo, "rt@x");
  EXPECT_EQ(h.returnReceiptTo, "rr@x");
  EXPECT_EQ(h.bcc, "bb@x");

  // This must empty the To list as well. If the seven characters of "a@x,b@y" were still there,
  // only four of the long addresses below would fit, as a fifth would bring the list to 512.
  ResetSender(parse);
  std::string longValue(200, 's');
  Parse({("Subject: " + longValue).c_str()});
  EXPECT_EQ(h.subject.size(), kMaxValueChars);
  // To holds at most 511 characters; a line that would pass it is dropped.
  std::string addr(100, 'a');
  // Five addresses and four commas make 504 characters. The sixth would need 101 more, 605 in all,
  // so its whole line is dropped and the list stays as it was.
  for (int i = 0; i < 6; ++i) Parse({("To: " + addr).c_str()});
  EXPECT_EQ(h.to.size(), 5 * 100 + 4u);
}

// A line contributes its first 128 characters; in an address list the
// address that cut goes through is dropped, never kept in part, for every
// field a reply takes its recipients from.
TEST_F(HeaderParserTest, AnAddressListCutAtTheLineLimitKeepsWholeAddressesOnly) {
  // "<eve@far.do" ends the first 128 characters of the value.
  const std::string head = "bob, Carol <carol@far.dom>, ";
  const std::string value =
      head + std::string(kMaxValueChars - head.size() - 12, 'E') + " <eve@far.dominion.example>";
  ASSERT_EQ(value.substr(kMaxValueChars - 10, 10), "eve@far.do");
  // The line after To: is a continuation. It must still reach the list although the line before it
  // was cut.
  Parse({("To: " + value).c_str(), "  dan@far.dom", ("Cc: " + value).c_str(),
         ("Bcc: " + value).c_str()});
  // Dropping the cut address leaves the comma before it, and the continuation goes straight behind
  // that comma without a second one.
  EXPECT_EQ(h.to, "bob, Carol <carol@far.dom>,dan@far.dom");
  // With nothing following, the comma stays at the end of the list; only the blank after it goes.
  EXPECT_EQ(h.cc, head.substr(0, head.size() - 1));
  EXPECT_EQ(h.bcc, h.cc);
  // One address longer than the limit leaves nothing; a cut just before a
  // comma keeps the address before it.
  const std::string longOne = std::string(kMaxValueChars, 'r') + "@far.dom";
  // The cut falls inside the only address, so there is no earlier comma to fall back to and the
  // field ends up empty.
  Parse({("Reply-To: " + longOne).c_str(), ("Return-receipt-to: " + longOne).c_str()});
  EXPECT_EQ(h.replyTo, "");
  EXPECT_EQ(h.returnReceiptTo, "");
  ResetSender(parse);
  // 124 letters and "@x.y" fill the 128 characters exactly, so the comma is the first character
  // past the limit. The address is complete and must not be taken for a cut one.
  const std::string exact = std::string(kMaxValueChars - 4, 'a') + "@x.y";
  Parse({("To: " + exact + ", b@far.dom").c_str()});
  EXPECT_EQ(h.to, exact + ",");
  // Other fields are cut as they were.
  Parse({("Subject: " + value).c_str()});
  EXPECT_EQ(h.subject, value.substr(0, kMaxValueChars));
}

TEST_F(HeaderParserTest, ContinuationLinesJoinAddressListsOnly) {
  // The comma that ends the first line is not doubled. The continuation gives its bare address
  // without the name, whereas a name on the field's first line is kept, as Carol's is in the test
  // above. A subject ignores its continuation.
  Parse({"To: a@x,", "   J. Doe <b@y>", "Subject: s", "   more"});
  EXPECT_EQ(h.to, "a@x,b@y");
  EXPECT_EQ(h.subject, "s");
  Parse({"Cc: c@x,", "\t\"Ann\" <d@y>"});
  EXPECT_EQ(h.cc, "c@x,d@y");
}

struct SenderCase {
  std::vector<const char*> lines;
  std::string sender;
};

// Takes the parser fixture as its base, so each parameter starts from a fresh parse as the plain
// tests do.
class SenderTest : public HeaderParserTest, public ::testing::WithParamInterface<SenderCase> {};

TEST_P(SenderTest, SenderAddress) {
  ResetSender(parse);
  parse.header.fromLine.clear();
  for (const char* l : GetParam().lines) Parse({l});
  // Has to come after the last line, since a "From " line counts only as long as no "From:" line
  // follows, and a header with no lines must still get a sender.
  FinishSender(parse);
  EXPECT_EQ(h.from, GetParam().sender);
}

// Angle brackets reduce the sender to the address, but a comment in parentheses stays. A bare name
// gets "@D", while one with a "!" is complete already. A "From " line serves if it names a host,
// either in the address or after "remote from"; otherwise the sender is NONAME@D.
INSTANTIATE_TEST_SUITE_P(
    Forms, SenderTest,
    ::testing::Values(SenderCase{{"From: jd@hosta"}, "jd@hosta"},
                      SenderCase{{"From: J. Doe <jd@hosta>"}, "jd@hosta"},
                      SenderCase{{"From: \"J. Doe\" <jd@hosta>"}, "jd@hosta"},
                      SenderCase{{"From: jd@hosta (J. Doe)"}, "jd@hosta (J. Doe)"},
                      SenderCase{{"From: hub!jd"}, "hub!jd"}, SenderCase{{"From: jd"}, "jd@D"},
                      SenderCase{{}, "NONAME@D"},
                      SenderCase{{"From jd Tue Dec 12 10:20:30 1994 remote from hub"}, "hub!jd"},
                      SenderCase{{"From jd Tue Dec 12 10:20:30 1994"}, "NONAME@D"},
                      SenderCase{{"From jd@h Tue Dec 12 10:20:30 1994", "From: x@y"}, "x@y"},
                      SenderCase{{"From jd@h Tue Dec 12 10:20:30 1994"}, "jd@h"}));

struct DateCase {
  const char* value;
  int style;
  const char* date;
  int timeStyle;
  const char* time;
};

class DateTest : public ::testing::TestWithParam<DateCase> {};

// Date styles 0 to 3 give month/day/year, year/month/day, "Dec 12, 1994" and "12 Dec 1994". Time
// styles 0 and 1 use the 24-hour clock, 2 and 3 add AM or PM; 1 and 3 show seconds.
TEST_P(DateTest, ParsesAndPrints) {
  MessageDate d;
  ParseDate(GetParam().value, d);
  EXPECT_EQ(DateText(GetParam().style, d), GetParam().date);
  EXPECT_EQ(TimeText(GetParam().timeStyle, d), GetParam().time);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DateTest,
    ::testing::Values(DateCase{"Mon, 12 Dec 94 10:20 EST", 0, "12/12/94", 1, "10:20:00"},
                      DateCase{"12-Dec-1994 22:05:00 GMT", 1, "94/12/12", 3, "10:05:00PM"},
                      DateCase{"Tue Dec 12 10:20:30 1994", 3, "12 Dec 1994", 0, "10:20"},
                      DateCase{"Mon, 12 December 94 10:20:30 EST", 2, "Dec 12, 1994", 2, "10:20AM"},
                      DateCase{"12 December 94 10:20:30", 0, "12/12/00", 1, "00:00:00"},
                      DateCase{"12 dec 94 10:20:30", 2, "??? 12, 1994", 3, "10:20:30AM"},
                      DateCase{"Sat, 5 Jan 2001 00:07:09 +0100", 0, "01/05/01", 2, "00:07AM"},
                      DateCase{"Mon, 21 Dec 2026 10:00:00 +0000", 2, "Dec 21, 2026", 0, "10:00"},
                      DateCase{"Mon, 21 Dec 26 10:00:00 +0000", 3, "21 Dec 2026", 0, "10:00"},
                      DateCase{"Sat, 5 Jan 2001 12:00:00 +0100", 3, "05 Jan 2001", 2, "12:00PM"},
                      DateCase{"", 0, "13/00/00", 0, "00:00"},
                      DateCase{"1", 0, "13/01/00", 0, "00:00"}));

// Two digits are a minimum, not a limit: 123 seconds print in full, and -5 becomes -05 with the
// sign extra. Years count from 1900, so 101 shows as 01 or 2001. A style past 3 gives an empty
// text.
TEST(DateTextTest, FieldsPrintAsPercent02Point2d) {
  MessageDate d;
  d.known = true;
  d.month = 5;
  d.day = -5;
  d.year = 101;
  d.monthName = "May";
  d.hour = 0;
  d.minute = 7;
  d.second = 123;
  EXPECT_EQ(DateText(0, d), "05/-05/01");
  EXPECT_EQ(DateText(1, d), "01/05/-05");
  EXPECT_EQ(DateText(2, d), "May -05, 2001");
  EXPECT_EQ(DateText(3, d), "-05 May 2001");
  EXPECT_EQ(TimeText(1, d), "00:07:123");
  EXPECT_EQ(TimeText(3, d), "00:07:123AM");
  EXPECT_EQ(DateText(4, d), "");
}

// A date never parsed differs from an empty one that was: ParseDate on "" marks the date as known,
// and it prints as 13/00/00.
TEST(DateTextTest, UnknownDateShowsNothing) {
  MessageDate d;
  EXPECT_EQ(DateText(0, d), "");
  EXPECT_EQ(TimeText(1, d), "");
}

// Names and comments go, and a comma inside a comment does not split the list. A quote that never
// closes takes in the rest of the text, so no address is left.
TEST(NormalizeAddressListTest, BareAddresses) {
  std::string s = "J. Doe <jd@hosta>, \"Ann\" <ann@hostb>, bob (Bob)";
  NormalizeAddressList(s);
  EXPECT_EQ(s, "jd@hosta,ann@hostb,bob");
  s = "\"unterminated <x@y>";
  NormalizeAddressList(s);
  EXPECT_EQ(s, "");
  s = "a@b (a, comment), c@d";
  NormalizeAddressList(s);
  EXPECT_EQ(s, "a@b,c@d");
}

// A quoted local part is the address's own and stays whole, its blank with
// it; a group's name is no address, and an empty group adds nothing.
TEST(NormalizeAddressListTest, QuotedLocalPartsAndGroups) {
  const struct {
    const char* list;
    const char* bare;
  } cases[] = {
      {"\"joe smith\"@host", "\"joe smith\"@host"},
      {"Joe <\"joe smith\"@host>, ann@b", "\"joe smith\"@host,ann@b"},
      {"\"Joe Smith\" joe@host", "joe@host"},  // a quoted name before the address goes
      {"everyone: ;", ""},
      {"everyone: ;,alice", "alice"},
      {"alice, everyone: ;", "alice"},
      {"team: a@b, \"C\" <c@d>;, e@f", "a@b,c@d,e@f"},
      {"Undisclosed recipients:;", ""},
      {"K:\\kovala\\everyone.lst,alice", "K:\\kovala\\everyone.lst,alice"},  // no group
  };
  // A group contributes its members without its name, so "team: a@b, "C" <c@d>;, e@f" gives three
  // addresses. An empty group must not leave a stray comma behind, whether it stands first or
  // last.
  for (const auto& c : cases) {
    std::string s = c.list;
    NormalizeAddressList(s);
    EXPECT_EQ(s, c.bare) << c.list;
  }
}

TEST(ExpandTabsTest, TabStopsTrimAndTheLengthLimit) {
  std::string s = "\tab\tc \r\n";
  // At width 4 the first tab fills columns 0 to 3, "ab" takes 4 and 5, the second tab fills up to
  // 8 and "c" makes the length 9. The blank and the line end after it are trimmed.
  EXPECT_EQ(ExpandTabs(s, 4), 9u);
  EXPECT_EQ(s, "    ab  c");
  s = "a\tb";
  ExpandTabs(s, 3);
  EXPECT_EQ(s, "a  b");
  s = "\x01\x01\x01\r\n";
  EXPECT_EQ(ExpandTabs(s, 3), 5u);  // a separator keeps its line end
  s = " \t\x02\r\n";
  EXPECT_EQ(ExpandTabs(s, 3), 0u);
  s = std::string(250, 'x') + "\t\ty";
  ExpandTabs(s, 8);
  EXPECT_EQ(s, std::string(250, 'x') + "  y");  // no room for full stops
  s = "\tx";
  ExpandTabs(s, 0);  // a zero width counts as one
  EXPECT_EQ(s, " x");
}

struct FormatCase {
  const char* format;
  const char* expected;
};

class HeaderFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(HeaderFormatTest, Expands) {
  MessageDate d;
  ParseDate("Mon, 12 Dec 94 22:20:30 EST", d);
  SummaryFields f;
  f.lines = 12;
  f.bytes = 345;
  f.number = 7;
  f.subject = "Hello";
  f.sender = "jd@hosta";
  f.fromLine = "hub!jd";
  f.to = "bob@D";
  f.date = &d;
  EXPECT_EQ(ExpandHeaderFormat(PrepareHeaderFormat(GetParam().format), f), GetParam().expected);
}

// A doubled bar becomes a line break, a single one stays. A letter or style that is no field
// prints without its percent sign, as "%Q" and "%D4" do. In "%5-.3.2%S" the width, the minus and
// the first precision count and the rest is skipped: three letters in five columns.
INSTANTIATE_TEST_SUITE_P(
    Fields, HeaderFormatTest,
    ::testing::Values(FormatCase{"%-5I||%S", "7    \nHello"}, FormatCase{"%Q", "Q"},
                      FormatCase{"100%%", "100"}, FormatCase{"%-8S|", "Hello   |"},
                      FormatCase{"%8S|", "   Hello|"}, FormatCase{"%.3S", "Hel"},
                      FormatCase{"%L %l %03I", "12 345 007"},
                      FormatCase{"%D0 %d1 %D2 %D3", "12/12/94 94/12/12 Dec 12, 1994 12 Dec 1994"},
                      FormatCase{"%T0 %T1 %T2 %T3 %t0 %t1",
                                 "22:20 22:20:30 10:20PM 10:20:30PM 22:20 22:20:30"},
                      FormatCase{"%t2", "t2"}, FormatCase{"%D4", "D4"},
                      FormatCase{"%F0 %F1 %A %N", "jd@hosta hub!jd bob@D jd@hosta"},
                      FormatCase{"%-12D0|", "12/12/94    |"}, FormatCase{"a|b", "a|b"},
                      FormatCase{"%5-.3.2%S", "Hel  "}));

TEST(HeaderFormatEdgeTest, EmptyFieldsAndTheLengthLimit) {
  SummaryFields f;
  EXPECT_EQ(ExpandHeaderFormat("%-20S|%F0", f), std::string(20, ' ') + "|unknown@unknown.???");
  EXPECT_EQ(ExpandHeaderFormat("%D0%T1", f), "");
  std::string wide = ExpandHeaderFormat("%200S%200S", f);
  EXPECT_EQ(wide.size(), kMaxIndexText);
  EXPECT_EQ(PrepareHeaderFormat(std::string(200, 'x')).size(), kMaxHeaderFormat);
  f.subject = "Hello";
  // A huge width must neither overflow nor push the value out: it is held to the 255 characters of
  // the text, 250 blanks and the five letters.
  EXPECT_EQ(ExpandHeaderFormat("%999999999999S", f), std::string(250, ' ') + "Hello");
  // The number comes in last (the index keeps the text without it): it
  // fills the text to its limit or is cut there like any field.
  f.number = 7;
  // The subject takes 250 columns and the number five, which makes 255, so the bar after it no
  // longer fits. With 252 columns in the next check only three blanks of the number's field fit
  // and its digit is lost.
  EXPECT_EQ(ExpandHeaderFormat("%-250S%5I|", f), "Hello" + std::string(249, ' ') + "7");
  EXPECT_EQ(ExpandHeaderFormat("%-252S%5I", f), "Hello" + std::string(250, ' '));
  EXPECT_EQ(ExpandHeaderFormat("%255S%I", f), std::string(250, ' ') + "Hello");
  EXPECT_EQ(ExpandHeaderFormat("%.0I|%.3I|%-4I|%04I", f), "7|007|7   |0007");
}

// The compact form the index keeps gives back every byte: NULs, blank runs
// of any length, escapes of its own.
TEST(HeaderFormatEdgeTest, CompactSummariesGiveBackTheirText) {
  const std::string texts[] = {std::string("a\0b\0\0", 6), std::string(255, ' '),
                               "  x   y" + std::string(200, ' ') + "\n" + std::string(3, '\0'),
                               std::string("\0\x02\x07\x03 ", 5), std::string(300, 'z')};
  for (const std::string& text : texts) {
    std::string compact;
    CompactSummaryText(text, compact);
    EXPECT_EQ(ExpandCompactSummary(compact, 1), text.substr(0, kMaxIndexText));
  }
  std::string compact;
  CompactSummaryText(std::string(200, ' '), compact);
  // Blank runs are stored as a count, not one by one; 200 blanks must fit in three bytes or fewer.
  EXPECT_LT(compact.size(), 4u);
  // Texts of blanks, NULs, escape-like bytes and letters in any order, in
  // one piece and in two (as the fields of a format come).
  uint32_t x = 11;
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    // Lengths run from 0 to 511, so many texts pass the index limit and the cut is tested too. The
    // bits above the lowest eight are used because the low bits of such a generator repeat after
    // short cycles.
    for (size_t n = (x = x * 1103515245 + 12345) >> 8 & 511; n > 0; --n)
      text += " \0\x02a \n\x03 "[((x = x * 1103515245 + 12345) >> 8) % 8];
    compact.clear();
    CompactSummaryText(text, compact);
    ASSERT_EQ(ExpandCompactSummary(compact, 1), text.substr(0, kMaxIndexText)) << round;
    const size_t cut = text.size() / 3;
    SummaryFields f;
    // The subject is a view into text, which must outlive the expansion below.
    f.subject = std::string_view(text).substr(cut);
    // The first third of the text, at most 60 characters, stands as literal format text and the
    // rest comes in through "%S", so a blank run can cross the border between the two pieces.
    const std::string format = std::string(text, 0, std::min<size_t>(cut, 60)) + "%S";
    std::string expected = format.substr(0, format.size() - 2) + std::string(f.subject);
    if (format.find('%') != format.size() - 2) continue;  // the text held a '%' of its own
    ASSERT_EQ(ExpandHeaderFormat(format, f), expected.substr(0, kMaxIndexText)) << round;
  }
}

// A count of one reads in the singular: the word after it drops its 's'
// (a blank takes its place where more follows, so columns stay put).
TEST(HeaderFormatEdgeTest, OneLineAndOneByteReadInTheSingular) {
  struct Case {
    uint32_t lines;
    uint64_t bytes;
    const char* format;
    const char* expected;
  };
  // The blank that replaces the "s" appears only where a blank follows: "1 line  2 bytes" has two.
  // Before a comma, a line break or the end there is none. Only the whole words "lines" and
  // "bytes" change, so "linesman" and "items" stay.
  const Case cases[] = {
      {1, 9, "%5L lines||x", "    1 line\nx"},
      {2, 9, "%5L lines||x", "    2 lines\nx"},
      {1, 1, "%L Lines, %l bytes", "1 Line, 1 byte"},
      {1, 2, "%L lines %l bytes", "1 line  2 bytes"},
      {0, 0, "%L lines %l bytes", "0 lines 0 bytes"},
      {1, 1, "%L linesman %l bytesize", "1 linesman 1 bytesize"},
      {1, 1, "%L items", "1 items"},
      {11, 1, "%L lines", "11 lines"},
  };
  for (const Case& c : cases) {
    SummaryFields f;
    f.lines = c.lines;
    f.bytes = c.bytes;
    EXPECT_EQ(ExpandHeaderFormat(PrepareHeaderFormat(c.format), f), c.expected) << c.format;
  }
}

// The date forms as the C library's sscanf reads them: the reader's own
// scanner must give the same fields for any text.
void ReferenceParseDate(std::string value, MessageDate& d) {
  d = MessageDate();
  d.known = true;
  size_t colon = value.find(':');
  // Exactly one colon means a time without seconds. "10:20 EST" becomes "10:20:00 EST"; otherwise
  // the scan would stop at the missing colon and never reach the zone. This has to precede
  // c_str(), since the insertion may move the text.
  if (colon != std::string::npos && value.find(':', colon + 1) == std::string::npos)
    value.insert(std::min(colon + 3, value.size()), ":00");
  char month[64] = "";
  char zone[64] = "";
  const char* v = value.c_str();
  int year = 0;
  size_t comma = value.find(',');
  if (comma != std::string::npos) {
    const char* p = v + comma + 1;
    while (*p == ' ' || *p == '\t') ++p;
    std::sscanf(p, "%d %63s %d %d:%d:%d %63s", &d.day, month, &year, &d.hour, &d.minute, &d.second,
                zone);
  } else {
    int n = 0;
    bool digit = v[0] >= '0' && v[0] <= '9';
    int yearPos = 3;
    // A dash anywhere after the first character selects this form, even one in the zone: "21 Dec
    // 94 22:20 -0500" then yields only its day.
    if (digit && value.size() > 1 && std::strchr(v + 1, '-')) {
      n = std::sscanf(v, "%d-%3s-%d %d:%d:%d %63s", &d.day, month, &year, &d.hour, &d.minute,
                      &d.second, zone);
    } else if (digit) {
      n = std::sscanf(v, "%d %3s %d %d:%d:%d %63s", &d.day, month, &year, &d.hour, &d.minute,
                      &d.second, zone);
    } else {
      // Skips the weekday and its blank. A text of four characters or fewer is scanned from its
      // end, so it sets no field.
      const char* p = value.size() > 4 ? v + 4 : v + value.size();
      n = std::sscanf(p, "%63s %d %d:%d:%d %63s %d", month, &d.day, &d.hour, &d.minute, &d.second,
                      zone, &year);
      yearPos = 7;
    }
    // Matters for the weekday form, where the year comes after the zone. In "Tue Dec 12 10:20:30
    // 1994" no zone is given, so 1994 lands in zone, six fields are read instead of seven, and the
    // year is taken from there.
    if (n < yearPos && zone[0]) year = std::atoi(zone);
  }
  static const char* kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  d.month = 13;
  d.monthName = "???";
  for (int m = 0; m < 12; ++m) {
    if (std::strncmp(month, kNames[m], 3) == 0 && std::strlen(month) >= 3) {
      d.month = m + 1;
      d.monthName = kNames[m];
      break;
    }
  }
  // Brings four-digit years to the count from 1900: 2026 becomes 126 and 1994 becomes 94, while a
  // two-digit 26 stays as it is.
  if (year > 1900) year -= 1900;
  d.year = year;
}

TEST(DateScan, ReadsEveryTextAsSscanfDoes) {
  const std::vector<std::string> seeds = {"Mon, 21 Dec 2026 10:00:00 +0000",
                                          "21-Dec-26 10:00:00 GMT",
                                          "21 Dec 94 22:20 EST",
                                          "Mon Dec 21 10:00:00 EST 2026",
                                          "Mon, 12 Dec 94 22:20:30 EST",
                                          "Thu, 1 Jan 1970",
                                          "-5 Dec -2 1:2:3 x",
                                          "  ,  7\t\tFeb\n99 +1:-2:+3 zz",
                                          "Tue Feb 30 99999999999:0:0",
                                          "1-December-2026 1:1:1 a",
                                          ", 3 Mar",
                                          "x"};
  uint32_t x = 7;
  auto rnd = [&](uint32_t n) {
    x = x * 1103515245 + 12345;
    return (x >> 8) % n;
  };
  const std::string alphabet = "0123456789 :-,+\tJanFebDecMonEST\x01\xff";
  for (int round = 0; round < 20000; ++round) {
    std::string text = seeds[rnd(static_cast<uint32_t>(seeds.size()))];
    // Up to four edits replace, delete or insert characters. An erased text ends the loop, because
    // rnd(0) would divide by zero.
    for (int edits = static_cast<int>(rnd(5)); edits > 0 && !text.empty(); --edits) {
      size_t at = rnd(static_cast<uint32_t>(text.size()));
      switch (rnd(3)) {
        case 0:
          text[at] = alphabet[rnd(static_cast<uint32_t>(alphabet.size()))];
          break;
        case 1:
          text.erase(at, 1 + rnd(3));
          break;
        default:
          text.insert(at, 1, alphabet[rnd(static_cast<uint32_t>(alphabet.size()))]);
      }
    }
    MessageDate got, want;
    ParseDate(text, got);
    ReferenceParseDate(text, want);
    ASSERT_EQ(got.day, want.day) << text;
    ASSERT_EQ(got.month, want.month) << text;
    ASSERT_EQ(got.monthName, want.monthName) << text;
    ASSERT_EQ(got.year, want.year) << text;
    ASSERT_EQ(got.hour, want.hour) << text;
    ASSERT_EQ(got.minute, want.minute) << text;
    ASSERT_EQ(got.second, want.second) << text;
  }
}

}  // namespace
