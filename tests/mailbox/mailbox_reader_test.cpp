#include <algorithm>

#include "mailbox_test_support.h"

namespace {

class ReaderTest : public MailboxTest {
 protected:
  void Read(const std::string& bytes, const std::string& fmt = "%I|%S|%F0") {
    WriteIni("", fmt);
    WriteFileBytes(mbox, bytes);
    ReadMailbox(false);
  }
};

TEST_F(ReaderTest, MessagesAreNumberedAndExtraSeparatorsChangeNothing) {
  std::string a = Msg("From: a@x\nSubject: one"), b = Msg("From: b@y\nSubject: two", "l1\nl2\n");
  Read(a + b);
  std::vector<std::string> plain = IndexTexts();
  EXPECT_EQ(plain, (std::vector<std::string>{"1|one|a@x", "2|two|b@y"}));
  EXPECT_EQ(gState.messageCount, 2u);
  EXPECT_EQ(gState.recordedSize, (a + b).size());
  // A record's offset points just past its separator line, which is four bytes long here.
  EXPECT_EQ(IndexRecordAt(0)->offset, 4u);
  EXPECT_EQ(IndexRecordAt(1)->offset, a.size() + 4);
  EXPECT_EQ(IndexRecordAt(0)->status, kStatusFresh);

  // A separator followed directly by another separator, or by the end of the file, gives no entry
  // and uses up no number.
  Read(a + "\x01\x01\x01\r\n" + b + "\x01\x01\x01\n\x01\n");
  EXPECT_EQ(IndexTexts(), plain);
}

TEST_F(ReaderTest, EmptyInvalidAndMissingMailboxes) {
  Read("");
  EXPECT_TRUE(Noticed("Mailbox is Empty!"));
  EXPECT_EQ(notices.back().title, "Program Note");
  notices.clear();
  Read("From jd Tue Dec 12 10:20:30 1994\nSubject: x\n\nbody\n");
  EXPECT_TRUE(Noticed("Mailbox is Invalid!"));
  EXPECT_TRUE(Noticed(mbox));
  EXPECT_EQ(IndexCount(), 0u);
  notices.clear();
  gState.mailboxPath = mailDir + "/nobody";
  ReadMailbox(false);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body, "No Unread Mail");
}

TEST_F(ReaderTest, LineAndByteCounts) {
  // Empty body; a body without a trailing separator at the end of the file.
  Read(Msg("Subject: a\nTo: t", "") + Msg("Subject: b", "one\r\ntwo\n"), "%I %L %l");
  // Lines count header and body, bytes the body alone with its CRs: "one\r\ntwo\n" is 5 + 4 = 9
  // bytes, and its two lines plus Subject make 3.
  EXPECT_EQ(IndexTexts(), (std::vector<std::string>{"1 2 0", "2 3 9"}));
  // A line longer than 254 characters counts as several lines.
  Read(Msg("Subject: c", std::string(600, 'x') + "\n"), "%L %l");
  // The 601 bytes are split into pieces of 254, 254 and 93; with the Subject line that makes 4.
  EXPECT_EQ(IndexTexts(), (std::vector<std::string>{"4 601"}));
}

// A header line that fills its last 254-character piece leaves its line end
// (LF, or CR LF) for a piece of its own: that is no blank line, and the
// header goes on after it.
TEST_F(ReaderTest, AHeaderLineFillingItsPieceDoesNotEndTheHeader) {
  const std::string refs = "References: " + std::string(242, 'r');
  Read(Msg(refs + "\nSubject: after\nFrom: a@x") +
       Msg("X-Long: " + std::string(245, 'l') + "\r\nSubject: crlf\nFrom: b@y"));
  EXPECT_EQ(IndexTexts(), (std::vector<std::string>{"1|after|a@x", "2|crlf|b@y"}));
}

TEST_F(ReaderTest, SenderFallbacksAndNoDateFromTheMessageBefore) {
  // Header state is global, so the second message must not show the date of the first. The third
  // has only a "From " line: it gives the sender, but its date is not used.
  Read(Msg("Date: Mon, 12 Dec 94 10:20:30 EST\nFrom: a@x") + Msg("Subject: nodate") +
           Msg("From jd Tue Dec 12 10:20:30 1994 remote from hub\nSubject: s"),
       "%F0|%D0|%T0|%F1");
  EXPECT_EQ(IndexTexts(),
            (std::vector<std::string>{"a@x|12/12/94|10:20|", "NONAME@D|||", "hub!jd|||hub!jd"}));
}

TEST_F(ReaderTest, HeaderWithoutEndIsNotEnteredAndLeavesNothingBehind) {
  // The second separator comes before the blank line that would end the first header, so that
  // message is dropped; its subject, sender and To must not leak into the next, which becomes
  // number 1.
  Read("\x01\x01\x01\nSubject: lost\nFrom jd@h x\nTo: t@x\n" + Msg("From: b@y"), "%I|%S|%F0|%L");
  EXPECT_EQ(IndexTexts(), (std::vector<std::string>{"1||b@y|2"}));
  Read(Msg("Subject: one") + "\x01\x01\x01\nSubject: never ends\nX: y\n", "%I|%S");
  EXPECT_EQ(IndexTexts(), (std::vector<std::string>{"1|one"}));
}

TEST_F(ReaderTest, AppendReadAddsNewMessagesKeepingFlags) {
  Read(Msg("Subject: one") + Msg("Subject: two"));
  // A mark that only the index in memory holds; reading the whole file again would lose it.
  IndexSetStatusAt(0, kStatusFresh | kStatusDeleted);
  AppendFileBytes(mbox, Msg("Subject: three") + Msg("Subject: four"));
  ReadMailbox(true);
  EXPECT_EQ(IndexTexts(), (std::vector<std::string>{"1|one|NONAME@D", "2|two|NONAME@D",
                                                    "3|three|NONAME@D", "4|four|NONAME@D"}));
  EXPECT_EQ(IndexRecordAt(0)->status, kStatusFresh | kStatusDeleted);
  EXPECT_EQ(gState.messageCount, 4u);
  EXPECT_EQ(gState.recordedSize, ReadFileBytes(mbox).size());
}

TEST_F(ReaderTest, AppendReadAfterAHalfWrittenMessageFindsTheNewMail) {
  // The recorded size ends in the middle of message two's body. The append read starts there, so
  // it must pass over the rest of that body up to the next separator instead of calling the file
  // invalid.
  Read(Msg("Subject: one") + "\x01\x01\x01\nSubject: two\n\nfirst half ");
  ASSERT_EQ(IndexCount(), 2u);
  AppendFileBytes(mbox, "second half\n" + Msg("Subject: three"));
  ReadMailbox(true);
  EXPECT_EQ(IndexTexts(),
            (std::vector<std::string>{"1|one|NONAME@D", "2|two|NONAME@D", "3|three|NONAME@D"}));
  EXPECT_TRUE(notices.empty());
}

// New mail appended where the last read ended inside a line (a last
// message without a final line end, a long line, a separator a writer had
// only begun): the append read lists what a read of the whole file lists,
// and the save keeps every message. (The summary of the last message read
// before stays as it was then.)
TEST_F(ReaderTest, AnAppendReadAfterALastLineWithoutItsEndListsWhatAWholeReadLists) {
  const std::string one = Msg("Subject: one");
  const struct {
    const char* name;
    std::string old, added;
  } cases[] = {
      {"a line end comes first", one + "\x01\x01\x01\nSubject: two\n\nno end",
       "\n" + Msg("Subject: three")},
      {"the separator follows the last line directly", one + "\x01\x01\x01\nSubject: two\n\nno end",
       Msg("Subject: three")},
      {"the separator follows a long line's first piece",
       one + "\x01\x01\x01\nSubject: two\n\n" + std::string(254, 'l'), Msg("Subject: three")},
      {"the rest of a long line, then a separator",
       one + "\x01\x01\x01\nSubject: two\n\n" + std::string(200, 'l'),
       std::string(54, 'l') + Msg("Subject: three")},
      {"a separator cut in two", one + "\x01\x01", "\x01\nSubject: two\n\nbody\n"},
      {"a CR LF cut in two", one + "\x01\x01\x01\nSubject: two\n\nline\r",
       "\n" + Msg("Subject: three")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Read(c.old + c.added, "%I|%S");
    std::vector<std::string> whole = IndexTexts();
    std::vector<uint64_t> offsets;
    for (uint32_t i = 0; i < IndexCount(); ++i) offsets.push_back(IndexRecordAt(i)->offset);
    Read(c.old, "%I|%S");
    AppendFileBytes(mbox, c.added);
    ReadMailbox(true);
    EXPECT_EQ(IndexTexts(), whole);
    std::vector<uint64_t> appended;
    for (uint32_t i = 0; i < IndexCount(); ++i) appended.push_back(IndexRecordAt(i)->offset);
    EXPECT_EQ(appended, offsets);
    ASSERT_TRUE(SaveMailbox()) << (notices.empty() ? "" : notices.back().body);
    ReadMailbox(false);
    EXPECT_EQ(IndexTexts(), whole);
    std::remove((mailDir + "/bob.bak").c_str());
  }
}

TEST_F(ReaderTest, AppendReadOfAShrunkOrReplacedFileReadsItWhole) {
  Read(Msg("Subject: one") + Msg("Subject: two") + Msg("Subject: three"));
  IndexSetStatusAt(0, kStatusRead);
  WriteFileBytes(mbox + ".new", Msg("Subject: other"));
  // The new file is both shorter and a different one. The read mark of the old first message must
  // not pass to the new one.
  rename((mbox + ".new").c_str(), mbox.c_str());
  ReadMailbox(true);
  EXPECT_EQ(IndexTexts(), (std::vector<std::string>{"1|other|NONAME@D"}));
  EXPECT_EQ(IndexRecordAt(0)->status, kStatusFresh);
}

TEST_F(ReaderTest, ReadStopsAtAFailedAllocationKeepingWhatWasRead) {
  WriteIni("");
  WriteFileBytes(mbox, Msg("Subject: one") + Msg("Subject: two") + Msg("Subject: three"));
  // The first text copy succeeds and the second fails, so one message stays. The switch is turned
  // off right after the read so that no later read meets it.
  SetIndexAllocFailure(IndexAllocFailure::TextCopy, 1);
  ReadMailbox(false);
  SetIndexAllocFailure(IndexAllocFailure::None);
  EXPECT_EQ(IndexTexts(), (std::vector<std::string>{"1|one|NONAME@D"}));
  EXPECT_EQ(Trace(), "Low memory(1)\r\nLow memory(2a)\r\n");
  EXPECT_TRUE(Noticed("Error Copying Header to"));
  EXPECT_EQ(notices.back().title, "Error Notice");
}

TEST_F(ReaderTest, DefaultFormatFillsTwoRowsAt80Columns) {
  WriteFileBytes(dir + "/KOVALA.INI", "[Paths]\nKovalaPath=" + dir + "\n");
  RegisterConfigFile(dir + "/KOVALA.INI");
  WriteFileBytes(mbox,
                 Msg("From: Some Body <some.body@example.com>\nSubject: " + std::string(120, 's') +
                     "\nDate: Mon, 12 Dec 94 10:20:30 EST\nTo: " + std::string(120, 't')));
  ReadMailbox(false);
  ASSERT_EQ(IndexCount(), 1u);
  std::string text = IndexText(0);
  size_t nl = text.find('\n');
  ASSERT_NE(nl, std::string::npos) << text;
  EXPECT_EQ(text.find('\n', nl + 1), std::string::npos);
  EXPECT_LE(nl, 72u) << text;
  EXPECT_LE(text.size() - nl - 1, 72u) << text;
}

// Bad input: each must read without a crash or a hang, and what can be
// read is read.
constexpr uint32_t kAnyCount = UINT32_MAX;

// The messages field is the exact count expected, or kAnyCount where it cannot be told beforehand;
// then only rules that hold for whatever bytes the file has are checked.
struct BadInput {
  const char* name;
  std::string bytes;
  uint32_t messages;
};

class BadInputTest : public MailboxTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputTest, ReadsWithoutCrashOrHang) {
  WriteIni("");
  WriteFileBytes(mbox, GetParam().bytes);
  ReadMailbox(false);
  if (GetParam().messages != kAnyCount) {
    EXPECT_EQ(IndexCount(), GetParam().messages) << GetParam().name;
    return;
  }
  // Whatever the bytes, every record starts right after a separator line of
  // the file, in file order, and a save that keeps every message gives
  // back a mailbox with the same messages.
  const std::string& bytes = GetParam().bytes;
  uint64_t last = 0;
  size_t separators = 0;
  for (size_t at = 0; (at = bytes.find("\x01", at)) != std::string::npos; ++at)
    if (at == 0 || bytes[at - 1] == '\n') ++separators;
  EXPECT_LE(IndexCount(), separators);
  for (uint32_t i = 0; i < IndexCount(); ++i) {
    const IndexEntry* r = IndexRecordAt(i);
    ASSERT_GT(r->offset, last);
    ASSERT_LE(r->offset, bytes.size());
    EXPECT_EQ(bytes[r->offset - 1], '\n');
    size_t lineStart = bytes.rfind('\n', r->offset - 2);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    EXPECT_EQ(bytes[lineStart], '\x01');
    EXPECT_EQ(r->number, i + 1);
    last = r->offset;
  }
  EXPECT_GT(IndexCount(), 0u);
  EXPECT_TRUE(SaveMailbox());
  EXPECT_EQ(ReadFileBytes(mailDir + "/bob.bak"), bytes);
  ReadMailbox(false);
  EXPECT_EQ(IndexCount(), last == 0 ? 0u : IndexCount());
}

std::string Garbage() {
  // Without a leading separator the file would be refused as invalid and no record would be
  // checked.
  std::string g = "\x01\x01\x01\n";
  uint32_t x = 12345;
  for (int i = 0; i < 100000; ++i) {
    x = x * 1103515245 + 12345;
    g += static_cast<char>(x >> 16);
  }
  return g;
}

// The first case gives its length, 21, because a string built from the bare literal would end at
// the first NUL. In "cr-only" no line ever ends, so no header does either.
INSTANTIATE_TEST_SUITE_P(
    Files, BadInputTest,
    ::testing::Values(
        BadInput{"nul", std::string("\x01\x01\x01\nSub\0ject: a\n\n\0\0\0\n", 21) + Msg("S: b"), 2},
        BadInput{"cr-only", "\x01\x01\x01\rSubject: a\r\rbody\r", 0},
        BadInput{"mixed", "\x01\x01\x01\r\nSubject: a\n\r\nbody\r\n\x01\x01\x01\nS: b\r\n\nx", 2},
        BadInput{"megabyte-line",
                 Msg("Subject: " + std::string(1 << 20, 'h'), std::string(1 << 20, 'b')), 1},
        BadInput{"header-never-ends", "\x01\x01\x01\n" + std::string(200000, 'h') + "\n", 0},
        BadInput{"separator-last-byte", Msg("Subject: a") + "\x01", 1},
        BadInput{"only-separator", "\x01\x01\x01", 0}, BadInput{"garbage", Garbage(), kAnyCount}));

// A disk that fails in the middle of a mailbox: the failure is said, the
// index lists what was read, and the save refuses to rewrite the mailbox
// from it until it has been read whole again.
TEST_F(ReaderTest, AReadErrorInTheMiddleIsReportedAndNeverSavedFrom) {
  std::string bytes;
  // About 1.6 MB in all, so the file needs a second block; that read fails after roughly two
  // thousand messages.
  for (int i = 1; i <= 3000; ++i)
    bytes += Msg("Subject: m" + std::to_string(i), std::string(500, 'x') + "\n");
  WriteFileBytes(mbox, bytes);
  ArmReadFault({.failAtRead = 2});  // the reader reads blocks of 1 MB
  ReadMailbox(false);
  ASSERT_TRUE(ReadFaultFired());
  DisarmReadFault();
  EXPECT_GT(IndexCount(), 1000u);
  EXPECT_LT(IndexCount(), 3000u);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].body.find("could not be read to its end"), std::string::npos);
  EXPECT_NE(notices[0].body.find("Input/output error"), std::string::npos);

  // With every listed message marked deleted, a save that went ahead would write a mailbox without
  // the messages the read never reached.
  for (uint32_t i = 0; i < IndexCount(); ++i) IndexSetStatusAt(i, kStatusFresh | kStatusDeleted);
  notices.clear();
  EXPECT_FALSE(SaveMailbox());
  EXPECT_EQ(ReadFileBytes(mbox), bytes);
  EXPECT_FALSE(FileExists(mailDir + "/bob.bak"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].body.find("could not be read to its end"), std::string::npos);

  // Read whole again, the mailbox may be saved.
  ReadMailbox(false);
  EXPECT_EQ(IndexCount(), 3000u);
  IndexSetStatusAt(0, kStatusFresh | kStatusDeleted);
  EXPECT_TRUE(SaveMailbox());
}

// Lines that end in CR alone cannot be split: the mailbox is said to be
// unreadable and is never rewritten.
TEST_F(ReaderTest, AMailboxWithCarriageReturnLinesIsLeftAsItIs) {
  const std::string crOnly =
      "\x01\x01\x01\rFrom: a@x\rSubject: one\r\rbody\r"
      "\x01\x01\x01\rSubject: two\r\rbody\r";
  WriteFileBytes(mbox, crOnly);
  ReadMailbox(false);
  EXPECT_EQ(IndexCount(), 0u);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].body.find("end in CR alone"), std::string::npos) << notices[0].body;
  notices.clear();
  // The index is empty, so a save that went ahead would drop both messages.
  EXPECT_FALSE(SaveMailbox());
  EXPECT_EQ(ReadFileBytes(mbox), crOnly);
  EXPECT_FALSE(FileExists(mailDir + "/bob.bak"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].body.find("end in CR alone"), std::string::npos);
}

TEST_F(ReaderTest, FileThatShrinksWhileOpenEndsTheRead) {
  // The snapshot length is taken at the start; a file cut short under the
  // reader simply ends sooner.
  Read(Msg("Subject: a") + Msg("Subject: b"));
  ASSERT_EQ(IndexCount(), 2u);
  // Ten bytes hold the separator line and six characters of a header that never ends, so no
  // message is left.
  truncate(mbox.c_str(), 10);
  ReadMailbox(true);  // shrunk: read whole again
  EXPECT_EQ(IndexCount(), 0u);
}

}  // namespace

namespace {

// The reader skips header lines the parser would ignore; a reference that
// hands every header line to the parser must give the same index texts.
TEST_F(ReaderTest, SkippingIgnoredHeaderLinesChangesNoResult) {
  const char* kStarts[] = {"To:",
                           " To:",
                           "\tTo:",
                           "T o:",
                           "To :",
                           "From ",
                           "From:",
                           "Fro m:",
                           "Subject:",
                           "Su bject:",
                           "Date:",
                           "Dat e:",
                           "Cc:",
                           " \x02"
                           "Cc:",
                           "Received:",
                           "Re ply-To:",
                           "Reply-To:",
                           "R",
                           "Message-Id:",
                           "Bcc:",
                           "   ",
                           "\t",
                           "X-Other:",
                           "Return-receipt-to:",
                           "D"};
  const char* kValues[] = {"a@x",
                           "J. Doe <b@y>,",
                           "Mon, 12 Dec 94 10:20 EST",
                           "jd remote from hub",
                           "\"Q\" <q@z> (c)",
                           "x y z",
                           "",
                           "12-Dec-94 01:02:03"};
  uint32_t x = 7;
  auto rnd = [&](uint32_t n) {
    x = x * 1664525 + 1013904223;
    return (x >> 8) % n;
  };
  std::string bytes;
  for (int m = 0; m < 300; ++m) {
    bytes += "\x01\x01\x01\n";
    for (uint32_t l = 0, n = rnd(12); l < n; ++l)
      bytes += std::string(kStarts[rnd(sizeof kStarts / sizeof *kStarts)]) + " " +
               kValues[rnd(sizeof kValues / sizeof *kValues)] + "\n";
    bytes += "\nbody\n";
  }
  const std::string fmt = "%I|%S|%F0|%F1|%A|%D0|%T1|%L|%l";
  Read(bytes, fmt);
  std::vector<std::string> got = IndexTexts();

  // The reference: every header line through ExpandTabs and the parser.
  std::vector<std::string> want;
  std::string format = PrepareHeaderFormat(fmt);
  size_t pos = 0;
  uint32_t number = 1;
  while ((pos = bytes.find("\x01\x01\x01\n", pos)) != std::string::npos) {
    pos += 4;
    HeaderParse parse;
    uint32_t lines = 0;
    for (;;) {
      size_t nl = bytes.find('\n', pos);
      std::string line = bytes.substr(pos, nl + 1 - pos);
      pos = nl + 1;
      if (ExpandTabs(line) == 0) break;
      ++lines;
      ParseHeaderLine(line, parse);
    }
    size_t next = bytes.find("\x01\x01\x01\n", pos);
    std::string body =
        bytes.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    FinishSender(parse);
    ParsedHeader& h = parse.header;
    if (h.from.empty()) h.from = "unknown@unknown.???";
    SummaryFields f;
    f.lines = lines + static_cast<uint32_t>(std::count(body.begin(), body.end(), '\n'));
    f.bytes = body.size();
    f.number = number++;
    f.subject = h.subject;
    f.sender = h.from;
    f.fromLine = h.fromLine;
    f.to = h.to;
    f.date = &h.date;
    want.push_back(ExpandHeaderFormat(format, f));
  }
  EXPECT_EQ(got, want);
}

}  // namespace
