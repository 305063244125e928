// The save copies each message without a Ctrl-A byte inside as one stretch
// (and long stretches in the kernel); it must write exactly the files the
// walk over every line writes. And the scan that finds the Ctrl-A bytes on
// all cores must find what a plain byte-by-byte look finds, wherever the
// pieces are split.
#include <fcntl.h>

#include <functional>

#include "mailbox/ctrl_a_runs.h"
#include "mailbox_test_support.h"
#include "platform/cores.h"

namespace {

// Saves the same mailbox bytes with the same marks twice, once by the line walk and once by the
// block copy, and compares the files that result. The Save helper puts the files back to a known
// start, reads the mailbox, sets the marks and only then saves, so the two runs differ in nothing
// but the method. The scan for Ctrl-A runs is checked apart from the save, against a simple loop
// in the test. The choice of method and the piece count outlast a single call, so TearDown resets
// both.
const std::string kCrLfSep = "\x01\x01\x01\r\n";

std::string LfMessage(int i, const std::string& body) {
  return Msg("From: a@x\nSubject: m" + std::to_string(i), body);
}

// The body brings its own line ends, so a message may also stop without one, as the mixed case
// needs.
std::string CrLfMessage(int i, const std::string& body) {
  return kCrLfSep + "From: a@x\r\nSubject: m" + std::to_string(i) + "\r\n\r\n" + body;
}

// Subjects count from 1 while marks count from 0: a mark on message 17 hits the one with subject
// m18.
std::string Messages(int n, const std::function<std::string(int)>& one) {
  std::string out;
  for (int i = 1; i <= n; ++i) out += one(i);
  return out;
}

// The mailbox is a function, so the megabytes of the larger cases are built only when their turn
// comes.
struct BlockCase {
  const char* name;
  std::function<std::string()> mailbox;
  std::vector<std::pair<uint32_t, uint8_t>> marks;  // message, status bits
  std::string during;                               // appended while the save runs
};

// The defaulted comparison covers the saved flag and all four files, so one EXPECT_EQ can compare
// two whole runs.
struct SavedFiles {
  std::string mailbox, readFile, second, backup;
  bool saved = false;
  friend bool operator==(const SavedFiles&, const SavedFiles&) = default;
};

class BlockSaveTest : public MailboxTest {
 protected:
  // Without this, a test that stops at a failed ASSERT would pass its line walk or piece count on
  // to the next test.
  void TearDown() override {
    SetSaveWalkAllLines(false);
    SetPieceCountForTests(0);
    MailboxTest::TearDown();
  }

  // Runs one save from a fixed start and returns what it left; allLines selects the line walk,
  // which serves as the reference.
  SavedFiles Save(const BlockCase& c, const std::string& bytes, bool allLines) {
    const std::string readFile = userDir + "/bob/MSGFILE.ML";
    const std::string second = mailDir + "/bob.2nd";
    const std::string backup = mailDir + "/bob.bak";
    WriteFileBytes(mbox, bytes);
    // The read file starts with a line of its own, so a save that overwrites it instead of
    // appending is noticed.
    WriteFileBytes(readFile, "earlier\r\n");
    // Files left by the previous run would otherwise pass for output of this one.
    std::remove(second.c_str());
    std::remove(backup.c_str());
    ReadMailbox(false);
    // The marks address positions in the index, so they can be set only after ReadMailbox has read
    // the new file.
    for (auto [i, bits] : c.marks) IndexSetStatusAt(i, kStatusFresh | bits);
    SetSaveWalkAllLines(allLines);
    if (!c.during.empty()) SetSaveBeforeReplaceHook([&] { AppendFileBytes(mbox, c.during); });
    SavedFiles f;
    f.saved = SaveMailbox();
    // Cleared at once, since a case without during sets no hook and would otherwise get this
    // case's mail appended.
    SetSaveBeforeReplaceHook(nullptr);
    f.mailbox = ReadFileBytes(mbox);
    f.readFile = ReadFileBytes(readFile);
    f.second = ReadFileBytes(second);
    f.backup = ReadFileBytes(backup);
    return f;
  }
};

TEST_F(BlockSaveTest, GivesTheFilesOfTheLineWalk) {
  const std::string longLine = std::string(300, 'x') + "\n";
  const std::vector<BlockCase> cases = {
      {"unchanged, LF", [] { return Messages(40, [](int i) { return LfMessage(i, "body\n"); }); }},
      {"unchanged, CR LF",
       [] { return Messages(40, [](int i) { return CrLfMessage(i, "body\r\n"); }); }},
      {"one read message",
       [] { return Messages(40, [](int i) { return LfMessage(i, "body\n"); }); },
       {{17, kStatusRead}}},
      {"deleted, moved, saved and read ones, the first and the last among them",
       [] { return Messages(30, [](int i) { return CrLfMessage(i, "text\r\n\r\n"); }); },
       {{0, kStatusDeleted},
        {3, kStatusMoved},
        {4, kStatusMoved | kStatusRead},
        {9, kStatusSaved},
        {10, kStatusDeleted},
        {11, kStatusRead},
        {29, kStatusDeleted}}},
      {"Ctrl-A inside lines, at line starts, after a long line, in four-byte runs",
       [&] {
         // In the third message 254 filler bytes put the run at bytes 255 to 257 of its line. The
         // run of four has the length of no separator, and the fifth message has lines of 301
         // bytes.
         return LfMessage(1, "a\x01 b\n") + LfMessage(2, "\x01 binary\nmore\n") +
                LfMessage(3, std::string(254, 'y') + "\x01\x01\x01\nz\n") +
                "\x01\x01\x01\x01\nFrom: q@x\nSubject: four\n\nbody\n" +
                LfMessage(5, longLine + longLine) + LfMessage(6, "\x01\n");
       },
       {{1, kStatusRead}, {4, kStatusDeleted}}},
      {"separators with CR CR LF and with trailing blanks",
       [] {
         return LfMessage(1, "x\n") + "\x01\x01\x01\r\r\nSubject: m2\n\nb\n" +
                "\x01\x01\x01 \nSubject: m3\n\nb\n" + LfMessage(4, "y\n");
       },
       {{0, kStatusRead}}},
      {"mixed line ends and no line end at the end",
       [] { return CrLfMessage(1, "a\r\n") + LfMessage(2, "b\n") + CrLfMessage(3, "no line end"); },
       {{1, kStatusMoved}}},
      {"a chunk the index does not know, and blank lines before a separator",
       [] {
         // The headers of the second chunk meet the next separator without a blank line to end
         // them, so chunks in the file and entries in the index no longer correspond one to one.
         return LfMessage(1, "a\n") + "\x01\x01\x01\nSubject: never ended\nX: y\n" +
                LfMessage(3, "b\n\n\n") + "\x01\x01\x01\n\n\n" + LfMessage(4, "c\n");
       },
       {{0, kStatusDeleted}}},
      {"mail appended during the save",
       [] { return Messages(20, [](int i) { return CrLfMessage(i, "body\r\n"); }); },
       {{2, kStatusRead}, {19, kStatusDeleted}},
       Msg("Subject: during") + "\x01\x01\x01\r\nSubject: and\r\n\r\nmore"},
      {"long stretches copied by the kernel, a few messages changed",
       [] {
         // The line has 46 bytes, so the loop stops after 1425 of them at 65550 bytes, and the 60
         // messages make almost 4 MB with long unmarked stretches between the marks.
         std::string body;
         while (body.size() < 64 * 1024) body += "The quick brown fox jumps over the lazy dog.\r\n";
         return Messages(60, [&](int i) { return CrLfMessage(i, body); });
       },
       {{5, kStatusRead}, {30, kStatusDeleted}, {31, kStatusMoved}},
       CrLfMessage(99, "late\r\n")},
      {"a run of read messages over a megabyte, into the read file opened to append",
       [] {
         // Messages 2 to 20 are 19 neighbours of at least 65536 bytes each, together over 1.2
         // million bytes in one unbroken stretch; the moved messages 21 and 22 follow it directly.
         std::string body;
         while (body.size() < 64 * 1024) body += "Line of a long message, read and kept.\r\n";
         return Messages(40, [&](int i) { return CrLfMessage(i, body); });
       },
       {{2, kStatusRead},  {3, kStatusRead},  {4, kStatusRead},  {5, kStatusRead},
        {6, kStatusRead},  {7, kStatusRead},  {8, kStatusRead},  {9, kStatusRead},
        {10, kStatusRead}, {11, kStatusRead}, {12, kStatusRead}, {13, kStatusRead},
        {14, kStatusRead}, {15, kStatusRead}, {16, kStatusRead}, {17, kStatusRead},
        {18, kStatusRead}, {19, kStatusRead}, {20, kStatusRead}, {21, kStatusMoved},
        {22, kStatusMoved}}},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.mailbox();
    SavedFiles lines = Save(c, bytes, true);
    SavedFiles blocks = Save(c, bytes, false);
    // If both saves failed, the comparisons below could agree and prove nothing, so the reference
    // must have succeeded.
    ASSERT_TRUE(lines.saved);
    EXPECT_EQ(blocks.saved, lines.saved);
    EXPECT_EQ(blocks.mailbox, lines.mailbox);
    EXPECT_EQ(blocks.readFile, lines.readFile);
    EXPECT_EQ(blocks.second, lines.second);
    // The backup is held against the input itself, not just the other run, and must include mail
    // that arrived during the save.
    EXPECT_EQ(blocks.backup, bytes + c.during);
    EXPECT_EQ(lines.backup, bytes + c.during);
  }
}

// An unchanged CR LF mailbox is written back byte for byte.
TEST_F(BlockSaveTest, AnUnchangedCrLfMailboxComesBackAsItWas) {
  std::string bytes = Messages(200, [](int i) { return CrLfMessage(i, "line\r\nline\r\n"); });
  // Save takes the bytes as an argument and does not call the mailbox function, so it can be null
  // here.
  BlockCase c{"unchanged", nullptr};
  SavedFiles f = Save(c, bytes, false);
  ASSERT_TRUE(f.saved);
  EXPECT_EQ(f.mailbox, bytes);
  // No message is marked read, so the read file must still hold just the line Save put there.
  EXPECT_EQ(f.readFile, "earlier\r\n");
}

// The runs found over pieces split at every place of a small file: a run
// across a split, a run at the first and last byte, its form read past the
// split.
TEST_F(BlockSaveTest, TheCtrlARunsAreTheSameHoweverTheFileIsSplit) {
  // The literal is broken between \x01 and d because a hex escape takes every hex digit that
  // follows: \x01d would be the single byte 0x1d.
  const std::string bytes = std::string("\x01\x01\x01\r\nab\n\x01\x01\x01\nc\x01") +
                            "d\n\x01\x01\x01\x01\n\n\x01\x01\x01\r\n" + "e\x01\x01\x01\nf\n\x01";
  WriteFileBytes(mbox, bytes);
  std::vector<CtrlARun> expected;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Only the first byte of a run counts; later ones have a Ctrl-A before them and are passed
    // over.
    if (bytes[i] != '\x01' || (i > 0 && bytes[i - 1] == '\x01')) continue;
    CtrlARun run;
    run.offset = i;
    // Form and line start are independent: the run at offset 28 follows an e, so it has the LF
    // separator form but is not at a line start.
    run.lineStart = i == 0 || bytes[i - 1] == '\n';
    // The byte after the third Ctrl-A decides. In the run of four at offset 16 that is another
    // Ctrl-A, so neither form matches and the default stays.
    if (bytes.compare(i, 5, "\x01\x01\x01\r\n") == 0)
      run.form = CtrlARun::kSeparatorCrLf;
    else if (bytes.compare(i, 4, "\x01\x01\x01\n") == 0)
      run.form = CtrlARun::kSeparatorLf;
    expected.push_back(run);
  }
  // The runs start at offsets 0, 8, 13, 16, 22, 28 and 34; the count guards the reference loop
  // itself.
  ASSERT_EQ(expected.size(), 7u);
  FdHolder fd(DosOpenFd(mbox, O_RDONLY));
  // The text has 35 bytes, so the loop goes up to 37 pieces, two more than there are bytes to
  // share out.
  for (int pieces = 1; pieces <= int(bytes.size()) + 2; ++pieces) {
    SCOPED_TRACE(pieces);
    SetPieceCountForTests(pieces);
    std::vector<CtrlARun> found;
    ASSERT_TRUE(FindCtrlARuns(fd.fd, bytes.size(), found));
    // A shorter result has to stop the test here, as the loop below indexes found and expected
    // together.
    ASSERT_EQ(found.size(), expected.size());
    for (size_t k = 0; k < found.size(); ++k) {
      EXPECT_EQ(found[k].offset, expected[k].offset) << k;
      EXPECT_EQ(found[k].form, expected[k].form) << k;
      EXPECT_EQ(found[k].lineStart, expected[k].lineStart) << k;
    }
  }
}

// Split into many pieces, the save still writes what the line walk writes.
TEST_F(BlockSaveTest, ASaveOverManyPiecesGivesTheFilesOfTheLineWalk) {
  BlockCase c{"pieces",
              [] { return Messages(50, [](int i) { return LfMessage(i, "x\x01y\nbody\n"); }); },
              {{3, kStatusRead}, {4, kStatusDeleted}}};
  // Every third message has CR LF line ends and a Ctrl-A inside a line, the others are plain LF;
  // the marks 3 and 4 fall on m4 and m5, both LF.
  const std::string bytes = Messages(
      50, [](int i) { return i % 3 ? LfMessage(i, "body\n") : CrLfMessage(i, "a\x01 b\r\n"); });
  c.mailbox = [&] { return bytes; };
  SavedFiles lines = Save(c, bytes, true);
  // Set only after the reference save, so that just the block copy works with seven pieces.
  SetPieceCountForTests(7);
  SavedFiles blocks = Save(c, bytes, false);
  ASSERT_TRUE(lines.saved);
  EXPECT_EQ(blocks, lines);
}

}  // namespace
