// The mailbox read in pieces at once gives the index of the read in one
// piece, byte for byte in every field: on the fixtures' mailboxes, on a
// generated one split at every position, at the split points that matter
// (a separator, a long line, a line-piece boundary), with CR LF, CR-only
// and unended files, for the new-mail check, and while mail is appended.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "mailbox/mailbox_file.h"
#include "mailbox_test_support.h"
#include "platform/dos_file.h"

namespace {

// Everything a read leaves: each record's fields and text, the count, the
// recorded size, whether it may be saved from, what it said.
struct ReadResult {
  std::vector<std::string> records;
  uint32_t count = 0;
  uint64_t recordedSize = 0;
  std::string refusal;
  std::vector<std::string> notices;
  bool operator==(const ReadResult&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ReadResult& r) {
  out << r.count << " records, size " << r.recordedSize << ", refusal '" << r.refusal << "'";
  for (const std::string& n : r.notices) out << "\n  notice: " << n;
  for (size_t i = 0; i < r.records.size() && i < 8; ++i) out << "\n  " << r.records[i];
  return out;
}

std::string FixtureDir() {
  const char* src = getenv("KV_SOURCE_DIR");
  return src ? src : KV_SOURCE_DIR;
}

// A mailbox with what can go wrong at a split: long lines (over two and
// three pieces, one whose piece boundary falls on a Ctrl-A, which makes a
// separator of it), header lines that fill their piece, CR LF lines, extra
// and lone separators, a header that never ends, tabs, and no line end at
// the very end.
std::string AwkwardMailbox() {
  std::string m;
  m += Msg("From: a@x\nSubject: first\tone\nDate: Mon, 12 Dec 94 10:20 EST", "b1\nb2\n");
  m += Msg("Subject: " + std::string(600, 's') + "\nTo: t@y", std::string(700, 'L') + "\n");
  m += "\x01\x01\x01\r\nSubject: crlf\r\nFrom: J. Doe <jd@h>\r\n\r\nline\r\n";
  m += "\x01\x01\x01\n\x01\n";  // separators in a row
  m += Msg("Subject: piece", std::string(kMaxLinePiece - 1, 'p') + "\x01 inside\nafter\n");
  m += Msg("References: " + std::string(kMaxLinePiece - 12, 'r') + "\nSubject: filled");
  m += "\x01\x01\x01\nSubject: never ends\nX: y\n";
  m += Msg("Subject: " + std::string(kMaxLinePiece - 9, 'f') + "\r\nCc: c@z", "\n\n");
  m += Msg("From hub!jd Tue Dec 12 10:20:30 1994\nSubject: last", "no line end");
  return m;
}

class ParallelReadTest : public MailboxTest {
 protected:
  void SetUp() override {
    MailboxTest::SetUp();
    WriteIni("", "%I|%S|%F0|%F1|%A|%D0|%T1|%L|%l||%4I %-30.30S|");
  }

  ReadResult Snapshot() {
    ReadResult r;
    r.count = IndexCount();
    for (uint32_t i = 0; i < IndexCount(); ++i) {
      const IndexEntry* e = IndexRecordAt(i);
      r.records.push_back(std::to_string(e->offset) + " " + std::to_string(e->lines) + " " +
                          std::to_string(e->number) + " " + std::to_string(e->status) + " " +
                          std::to_string(e->hits) + " [" + IndexText(i) + "]");
    }
    r.recordedSize = gState.recordedSize;
    r.refusal = gMailboxFile.refusal;
    for (const Notice& n : notices) r.notices.push_back(n.body);
    notices.clear();
    return r;
  }

  // A full read of the mailbox, split at (near) `splits`.
  ReadResult ReadSplit(const std::vector<uint64_t>& splits, bool append = false) {
    SetMailboxReadSplits(splits);
    ReadMailbox(append);
    return Snapshot();
  }

  ReadResult ReadWhole(bool append = false) { return ReadSplit({}, append); }

  // A split at each of `at` (and, when `threes`, splits in threes along
  // them) reads as the whole file does.
  void ExpectSplitsReadAlike(const std::string& bytes, const std::vector<uint64_t>& at) {
    WriteFileBytes(mbox, bytes);
    const ReadResult whole = ReadWhole();
    for (uint64_t a : at) ASSERT_EQ(ReadSplit({a}), whole) << "split at " << a;
    for (size_t i = 0; i + 2 < at.size(); i += 3)
      ASSERT_EQ(ReadSplit({at[i], at[i + 1 + i % 2], at[i + 2]}), whole) << "splits at " << at[i];
  }

  // Every position of the file.
  void ExpectEverySplitReadsAlike(const std::string& bytes) {
    std::vector<uint64_t> at;
    for (uint64_t a = 1; a < bytes.size(); ++a) at.push_back(a);
    ExpectSplitsReadAlike(bytes, at);
  }
};

// A split moves on to the next line start, so splitting at every line
// start and just after it gives every layout of pieces there is.
std::vector<uint64_t> LineStartsAndAfter(const std::string& bytes) {
  std::vector<uint64_t> at;
  for (size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == '\n') at.insert(at.end(), {i + 1, i + 2});
  return at;
}

TEST_F(ParallelReadTest, FixtureMailboxesReadAlikeAtEverySplit) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(FixtureDir() + "/tests")) {
    std::string p = e.path().string();
    if (e.is_regular_file() &&
        (p.find("/mail/") != std::string::npos || p.find("/corpus/reader/") != std::string::npos))
      files.push_back(p);
  }
  for (const auto& e : std::filesystem::directory_iterator(FixtureDir() + "/demo/mail"))
    files.push_back(e.path().string());
  ASSERT_GE(files.size(), 8u);
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    const std::string bytes = ReadFileBytes(f);
    ExpectSplitsReadAlike(bytes, LineStartsAndAfter(bytes));
    if (HasFatalFailure()) return;
  }
}

TEST_F(ParallelReadTest, AnAwkwardMailboxReadsAlikeAtEverySplit) {
  const std::string bytes = AwkwardMailbox();
  WriteFileBytes(mbox, bytes);
  ASSERT_EQ(ReadWhole().count, 7u);  // the unended header and the lone separators give none
  ExpectEverySplitReadsAlike(bytes);
}

TEST_F(ParallelReadTest, LineEndsOfEveryKindReadAlike) {
  std::string crlf, unended = AwkwardMailbox();
  for (int i = 0; i < 20; ++i)
    crlf += "\x01\x01\x01\r\nSubject: m" + std::to_string(i) + "\r\nFrom: a@b\r\n\r\nx\r\ny\r\n";
  const std::string crOnly =
      "\x01\x01\x01\rSubject: one\r\rbody\r\x01\x01\x01\rSubject: two\r\rb\r";
  ExpectEverySplitReadsAlike(crlf);
  ExpectEverySplitReadsAlike(crOnly);
  WriteFileBytes(mbox, crOnly);
  EXPECT_NE(ReadSplit({9}).refusal.find("end in CR alone"), std::string::npos);
  unended.pop_back();
  ExpectEverySplitReadsAlike(unended);
}

// Where a wanted split ends up, and that the read is the same there.
struct SplitCase {
  const char* name;
  std::string bytes;
  uint64_t wanted;
  uint64_t split;  // the line start it moves on to (the file's length: none)
};

void PrintTo(const SplitCase& c, std::ostream* out) {
  *out << c.name;
}

class SplitPointTest : public ParallelReadTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitPointTest, MovesToTheNextLineStartAndReadsAlike) {
  const SplitCase& c = GetParam();
  WriteFileBytes(mbox, c.bytes);
  const ReadResult whole = ReadWhole();
  FdHolder fd(open(mbox.c_str(), O_RDONLY));
  SetMailboxReadSplits({c.wanted});
  std::vector<uint64_t> points = MailboxSplitPoints(fd.fd, 0, c.bytes.size(), 2);
  std::vector<uint64_t> expected{0, c.split, c.bytes.size()};
  if (c.split == c.bytes.size()) expected = {0, c.bytes.size()};
  EXPECT_EQ(points, expected);
  EXPECT_EQ(ReadSplit({c.wanted}), whole);
}

const std::string kOne = Msg("Subject: one");  // 26 bytes
const std::string kLong = Msg("Subject: two", std::string(600, 'x') + "\n");
const std::string kPieceSeparator =
    Msg("Subject: three", std::string(kMaxLinePiece, 'y') + "\x01\x01\x01 z\n");

INSTANTIATE_TEST_SUITE_P(
    Table, SplitPointTest,
    ::testing::Values(
        // Right at a separator line: the piece after starts with it.
        SplitCase{"at_separator", kOne + kOne, kOne.size(), kOne.size()},
        // Just after a separator's first byte: on to the header line.
        SplitCase{"in_separator", kOne + kOne, kOne.size() + 1, kOne.size() + 4},
        // A long line across it: on past the whole line.
        SplitCase{"long_line", kLong + kOne, 40, kLong.size()},
        // A line-piece boundary inside a long line that is no line start.
        SplitCase{"piece_boundary", kLong + kOne, 4 + 13 + 1 + kMaxLinePiece, kLong.size()},
        // A piece boundary that starts with Ctrl-A (a separator of the
        // one-piece read) inside a long line: the split goes past it.
        SplitCase{"piece_separator", kPieceSeparator + kOne, 4 + 15 + 1 + kMaxLinePiece,
                  kPieceSeparator.size()},
        // Inside the last line of the file: no split at all.
        SplitCase{"last_line", kOne + kLong, kOne.size() + 30, (kOne + kLong).size()}),
    [](const auto& info) { return std::string(info.param.name); });

// The new-mail check reads only what came after the recorded size, in
// pieces when there is much of it, and ends with the index a whole read
// gives.
TEST_F(ParallelReadTest, NewMailReadInPiecesMatchesAWholeRead) {
  std::string old;
  for (int i = 0; i < 50; ++i) old += Msg("Subject: old " + std::to_string(i));
  WriteFileBytes(mbox, old);
  ReadWhole();
  IndexSetStatusAt(3, kStatusFresh | kStatusDeleted);
  std::string added = AwkwardMailbox();
  for (int i = 0; i < 50; ++i) added += Msg("Subject: new " + std::to_string(i), "b\nc\n");
  AppendFileBytes(mbox, added);
  ReadResult appended = ReadSplit({old.size() + 100, old.size() + 900}, true);
  ReadResult fresh = ReadWhole();
  // The mark made before the new mail came stays.
  ASSERT_EQ(appended.count, fresh.count);
  EXPECT_NE(appended.records[3], fresh.records[3]);
  appended.records[3] = fresh.records[3];
  EXPECT_EQ(appended, fresh);
}

// Mail appended while the pieces are read: the read indexes exactly the
// file up to the length it took at its start, as one read of those bytes.
TEST_F(ParallelReadTest, MailAppendedDuringTheReadIsLeftForTheNextRead) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i)
    bytes += Msg("Subject: m" + std::to_string(i) + "\nFrom: a@b", std::string(i % 300, 'q'));
  WriteFileBytes(mbox, bytes);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) {
      AppendMessageRecord(mbox, MessageText{"Subject: late " + std::to_string(i) + "\n",
                                            std::string(i % 500, 'w') + "\n"});
    }
  });
  std::vector<ReadResult> reads;
  for (int i = 0; i < 5; ++i) {
    uint64_t size = ReadFileBytes(mbox).size();
    reads.push_back(ReadSplit({size / 4, size / 2, size * 3 / 4}));
  }
  stop = true;
  writer.join();
  const std::string all = ReadFileBytes(mbox);
  for (const ReadResult& r : reads) {
    WriteFileBytes(mbox, all.substr(0, r.recordedSize));
    EXPECT_EQ(ReadWhole(), r);
  }
}

}  // namespace
