#include "reader/section_assembly.h"

#include <gtest/gtest.h>

#include "decoding_fixture.h"
#include "reader/begin_line.h"
#include "reader/binary_bytes.h"

namespace {

// A message holding one section of a file.
std::string SectionMsg(int k, const std::string& file, const std::string& body,
                       const std::string& of = "of uuencode 5.25") {
  return Msg("From: kari@nordhub\nSubject: " + file + " part " + std::to_string(k),
             "Here it comes.\n\nsection " + std::to_string(k) + " " + of + " of file " + file +
                 "    by R.E.M.\n\n" + body + "\n\nsum -r/size 1/2 section\n");
}

TEST(SectionLines, NumberTotalAndFileName) {
  struct Case {
    const char* line;
    bool section;
    uint32_t number, total;
    const char* file;
  } cases[] = {
      {"section 1 of uuencode 5.25 of file kvtools.tgz    by R.E.M.\n", true, 1, 0, "kvtools.tgz"},
      {"section 2 of 3 of file f.zip\n", true, 2, 3, "f.zip"},
      {"SECTION 3 OF 3 of file f.zip\r\n", true, 3, 3, "f.zip"},  // CR LF: the same name
      {"Section 12 of 40 of file big.tar\tnext", true, 12, 40, "big.tar"},
      {"section 4 of 3.5 of file x", true, 4, 0, "x"},
      {"section 0 of file x\n", false, 0, 0, ""},
      {"section x of file x\n", false, 0, 0, ""},
      {"sections 1 of file x\n", false, 0, 0, ""},
      {"section 99999999999 of file x\n", false, 0, 0, ""},  // no number that big
  };
  for (const Case& c : cases) {
    std::optional<SectionLine> s = ParseSectionLine(c.line);
    ASSERT_EQ(s.has_value(), c.section) << c.line;
    if (!s) continue;
    EXPECT_EQ(s->number, c.number) << c.line;
    EXPECT_EQ(s->total, c.total) << c.line;
    EXPECT_EQ(s->fileName, c.file) << c.line;
  }
  EXPECT_TRUE(StartsWholeFile("begin 644 a.zip"));
  EXPECT_FALSE(StartsWholeFile("Begin 644 a.zip"));
  EXPECT_FALSE(StartsWholeFile("section 1 of uuencode 5.25 of file a.zip"));
}

class Sections : public ReaderFixture {};

// Sections 3, 1, 2 stand in the mailbox in that order, among other mail and
// a section of another file; they come out as 1, 2, 3 without their
// "section" lines and the line after, from the messages that hold them.
// One was stored with CR LF: its lines read as the others.
TEST_F(Sections, FoundInNumberOrderFromTheirMessagesOtherFilesNotMixedIn) {
  std::string mailbox = Msg("Subject: hello") + SectionMsg(3, "f.zip", "M333\n`\nend") +
                        SectionMsg(1, "g.zip", "begin 644 g.zip\nMggg") +
                        WithCrLf(SectionMsg(1, "f.zip", "begin 644 f.zip\nM111")) +
                        SectionMsg(2, "f.zip", "M222");
  Load(mailbox);
  OpenMailbox box(dir, "bob", mailbox);
  SectionScan scan = ScanSections(box.fd, box.size, "f.zip");
  ASSERT_TRUE(scan.Complete());
  ASSERT_EQ(scan.sections.size(), 3u);
  EXPECT_EQ(scan.count, 3u);
  uint32_t messages[] = {4, 5, 2};
  for (int i = 0; i < 3; ++i) {
    const SectionPlace& s = scan.sections[i];
    EXPECT_EQ(s.number, uint32_t(i + 1));
    EXPECT_EQ(s.messageNumber, messages[i]);
    // The message is the index record that starts there.
    MessageRef ref;
    ASSERT_TRUE(MessageRefAt(messages[i] - 1, ref));
    EXPECT_EQ(ref.record.offset, s.messageOffset);
  }
  TempFile out;
  ASSERT_TRUE(WriteSections(box.fd, box.size, scan, out.f));
  EXPECT_EQ(out.Text(), "begin 644 f.zip\nM111\nM222\nM333\n`\nend\n");
}

TEST_F(Sections, AMissingMiddleAndAMissingLastSectionAreFound) {
  std::string middle = SectionMsg(1, "f.zip", "M1") + SectionMsg(3, "f.zip", "M3\nend");
  OpenMailbox a(dir, "a", middle);
  SectionScan scan = ScanSections(a.fd, a.size, "f.zip");
  EXPECT_FALSE(scan.Complete());
  EXPECT_EQ(scan.missing, 2u);
  EXPECT_EQ(MissingSectionText(scan), "Missing section: 2 of 3\n");

  // The last one is missing: only lines that carry their total tell.
  std::string last = SectionMsg(1, "f.zip", "M1", "of 3") + SectionMsg(2, "f.zip", "M2", "of 3");
  OpenMailbox b(dir, "b", last);
  scan = ScanSections(b.fd, b.size, "f.zip");
  EXPECT_FALSE(scan.Complete());
  EXPECT_EQ(MissingSectionText(scan), "Missing section: 3 of 3\n");

  OpenMailbox c(dir, "c", Msg("Subject: none"));
  scan = ScanSections(c.fd, c.size, "f.zip");
  EXPECT_FALSE(scan.Complete());
  EXPECT_TRUE(scan.sections.empty());
}

// A body ends at an empty line (with LF or CR LF), at a message separator,
// or after its "end" line; a line holding one character is kept. Of two
// lines with one number the later counts.
TEST_F(Sections, BodiesEndAtAnEmptyLineASeparatorOrEnd) {
  std::string mailbox = SectionMsg(1, "f.zip", "begin 644 f.zip\nMold") +
                        SectionMsg(1, "f.zip", "begin 644 f.zip\nM1\r\n\r\nnot this") +
                        "\x01\x01\x01\nSubject: 2\n\nsection 2 of file f.zip\n\nM2\n`\n" +
                        SectionMsg(3, "f.zip", "M3\nend\nafter end");
  OpenMailbox box(dir, "bob", mailbox);
  SectionScan scan = ScanSections(box.fd, box.size, "f.zip");
  ASSERT_TRUE(scan.Complete());
  TempFile out;
  ASSERT_TRUE(WriteSections(box.fd, box.size, scan, out.f));
  EXPECT_EQ(out.Text(), "begin 644 f.zip\nM1\nM2\n`\nM3\nend\n");
}

// The line after a "section" line is passed over only when it is the empty
// line encoders put there: from a splitter that writes none, the first
// data line (the "begin" line of section 1) is the file's, and dropping it
// would lose the file or cut a line out of it unnoticed.
TEST_F(Sections, ADataLineRightAfterTheSectionLineIsKept) {
  std::string mailbox =
      "\x01\x01\x01\nSubject: 1\n\nsection 1 of 2 of file g.zip\nbegin 644 g.zip\nM1\n" +
      std::string("\x01\x01\x01\nSubject: 2\n\nsection 2 of 2 of file g.zip\r\n\r\nM2\nend\n") +
      "\x01\x01\x01\nSubject: 3\n\nsection 1 of file h.zip\nM3\nend\n";
  OpenMailbox box(dir, "bob", mailbox);
  for (const char* name : {"g.zip", "h.zip"}) {
    SectionScan scan = ScanSections(box.fd, box.size, name);
    ASSERT_TRUE(scan.Complete()) << name;
    TempFile out;
    ASSERT_TRUE(WriteSections(box.fd, box.size, scan, out.f));
    EXPECT_EQ(out.Text(),
              std::string(name) == "g.zip" ? "begin 644 g.zip\nM1\nM2\nend\n" : "M3\nend\n");
  }
}

// The decoder gets the "begin" line in its safe form: a bare name and no
// set-id bit.
TEST_F(Sections, TheBeginLineIsHandedOnInItsSafeForm) {
  std::string mailbox = SectionMsg(1, "x", "begin 4777 ../../bin/x\nM1\nend");
  OpenMailbox box(dir, "bob", mailbox);
  SectionScan scan = ScanSections(box.fd, box.size, "x");
  TempFile out;
  ASSERT_TRUE(WriteSections(box.fd, box.size, scan, out.f));
  EXPECT_EQ(out.Text(), "begin 755 x\nM1\nend\n");
}

// The real tools: a file split by the splitting uuencoder into more parts
// than the DOS program's table held, mailed in shuffled order with CR LF
// for some, decodes to the same bytes.
TEST_F(Sections, ManyShuffledSectionsDecodeToTheOriginalBytes) {
  std::string original;
  for (int i = 0; i < 30000; ++i) original += char((i * 7919) >> 3);
  dir.Write("data.bin", original);
  ASSERT_EQ(system(("'" + FixtureTool("uuencode") + "' -x '" + (dir / "data.bin") + "' '" +
                    (dir / "out.uue") + "' 30")
                       .c_str()),
            0);
  std::vector<std::string> parts;
  for (int k = 1; dir.Exists("out" + std::to_string(k) + ".uue"); ++k)
    parts.push_back(dir.Read("out" + std::to_string(k) + ".uue"));
  ASSERT_GT(parts.size(), 20u);
  EXPECT_FALSE(dir.Exists("out.uue"));  // split: the base is not written
  std::string mailbox;
  for (size_t i = 0; i < parts.size(); ++i) {
    size_t k = (i * 7) % parts.size();  // 7 and the count share no factor here
    std::string m = Msg("Subject: data.bin " + std::to_string(k + 1), parts[k]);
    mailbox += (k % 3 == 0 ? WithCrLf(m) : m) + Msg("Subject: other mail");
  }
  OpenMailbox box(dir, "bob", mailbox);
  SectionScan scan = ScanSections(box.fd, box.size, "data.bin");
  ASSERT_TRUE(scan.Complete()) << scan.missing;
  EXPECT_EQ(scan.count, parts.size());
  TempFile joined;
  ASSERT_TRUE(WriteSections(box.fd, box.size, scan, joined.f));
  dir.Write("joined.uue", joined.Text());
  ASSERT_EQ(
      system(("/usr/bin/uudecode -o '" + (dir / "decoded") + "' '" + (dir / "joined.uue") + "'")
                 .c_str()),
      0);
  EXPECT_TRUE(dir.Read("decoded") == original);
}

// The demo installation's mail: three sections that arrived as 1, 3, 2,
// the older messages stored with CR LF.
TEST_F(Sections, TheDemoMailboxsSectionsDecodeToTheirArchive) {
  std::string mailbox = ScratchDir::ReadFile(SourceDir() + "/demo/mail/bob");
  OpenMailbox box(dir, "bob", mailbox);
  SectionScan scan = ScanSections(box.fd, box.size, "kvtools.tgz");
  ASSERT_TRUE(scan.Complete());
  EXPECT_EQ(scan.count, 3u);
  TempFile joined;
  ASSERT_TRUE(WriteSections(box.fd, box.size, scan, joined.f));
  dir.Write("joined.uue", joined.Text());
  ASSERT_EQ(
      system(("/usr/bin/uudecode -o '" + (dir / "kvtools.tgz") + "' '" + (dir / "joined.uue") + "'")
                 .c_str()),
      0);
  EXPECT_EQ(dir.Read("kvtools.tgz").substr(0, 2), "\x1f\x8b");  // a gzip file
}

TEST(BeginLine, PartsOfTheLine) {
  struct Case {
    const char* line;
    bool begin;
    unsigned mode;
    const char* name;
  } cases[] = {
      {"begin 644 a.zip\n", true, 0644, "a.zip"},
      {"begin 4755 ../../bin/x\r\n", true, 04755, "../../bin/x"},
      {"begin  0600   my file.zip  \n", true, 0600, "my file.zip"},
      {"begin 644\n", false, 0, ""},
      {"begin 6a4 x\n", false, 0, ""},
      {"begin-base64 644 x\n", false, 0, ""},
      {"Begin 644 x\n", false, 0, ""},
  };
  for (const Case& c : cases) {
    std::optional<BeginLine> b = ParseBeginLine(c.line);
    ASSERT_EQ(b.has_value(), c.begin) << c.line;
    if (!b) continue;
    EXPECT_EQ(b->mode, c.mode) << c.line;
    EXPECT_EQ(b->name, c.name) << c.line;
  }
}

TEST(BeginLine, NamesBecomeBareFileNamesAndModesLoseSetIdBits) {
  struct Case {
    const char* name;
    const char* bare;
  } cases[] = {
      {"a.zip", "a.zip"},
      {"../../etc/passwd", "passwd"},
      {"/etc/cron.d/x", "x"},
      {"C:\\DOS\\COMMAND.COM", "COMMAND.COM"},
      {"C:autoexec.bat", "autoexec.bat"},
      {"~/.profile", "_profile"},
      {".bashrc", "_bashrc"},
      {"..ssh", "_.ssh"},
      {"~.x", "_x"},
      {"a.b.", "a.b."},
      {"~bob", "bob"},
      {"prn", "_prn"},
      {"NUL.txt", "_NUL.txt"},
      {"Lpt1", "_Lpt1"},
      {"a\x1b[2Jb", "a_[2Jb"},
      {"con:", "con_"},
      {"..", "decoded.bin"},
      {"dir/", "decoded.bin"},
      {"~", "decoded.bin"},
  };
  for (const Case& c : cases) EXPECT_EQ(BareFileName(c.name), c.bare) << c.name;
  EXPECT_EQ(SafeFileMode(04755), 0755u);
  EXPECT_EQ(SafeFileMode(01777), 0755u);
  EXPECT_EQ(SafeFileMode(0666), 0644u);
  EXPECT_EQ(SafeFileMode(0600), 0600u);
  EXPECT_EQ(SafeBeginLine({06777, "/usr/bin/../x y"}), "begin 755 x y\n");
}

TEST(BinaryBytes, TextIsTabLineEndsCtrlZAndBlankToBrace) {
  for (int c = 0; c < 256; ++c) {
    bool text = c == 9 || c == 10 || c == 13 || c == 26 || (c >= 32 && c <= 125);
    EXPECT_EQ(IsBinaryByte(static_cast<unsigned char>(c)), !text) << c;
  }
  EXPECT_TRUE(HoldsBinaryByte("plain text~"));
  EXPECT_FALSE(HoldsBinaryByte("plain\ttext\r\n\x1a"));
}

}  // namespace
