// Uudecode as the message window runs it, with the real uudecoder: the
// shown message alone or the sections of a file collected from the whole
// mailbox, the file put in the user's directory under a bare name, never
// through a link or over a file without a question, the saved marks, and no
// work file left behind on any way out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "decoding_fixture.h"
#include "platform/dos_file.h"
#include "reader/decoding.h"
#include "reader/message_layout.h"
#include "reader/uudecode_input.h"
#include "support/question.h"
#include "support/work_files.h"

namespace {

// Bytes that look like a small binary file.
std::string Binary(size_t size, uint32_t seed) {
  std::string bytes;
  uint32_t x = seed;
  for (size_t i = 0; i < size; ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    bytes += char(x);
  }
  return bytes;
}

class UudecodeCommand : public ReaderFixture {
 protected:
  std::vector<std::string> questions;
  BoxAnswer answer = BoxAnswer::Yes;

  void SetUp() override {
    ReaderFixture::SetUp();
    gState.paths.kovalaPath = dir / "kovala";
    gState.paths.mail = dir / "mail";
    gState.paths.bin = dir / "bin";
    gState.paths.uDir = dir / "users";
    gState.paths.spool = dir / "spool";
    // The demo installation's decoder: sharutils' uudecode that takes the
    // default option text.
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::create_symlink(SourceDir() + "/demo/bin/uudecode", dir / "bin/uudecode");
    SetQuestionAnswerer([this](const MessageBoxRequest& r) {
      questions.push_back(r.body);
      return answer;
    });
  }
  void TearDown() override {
    SetQuestionAnswerer(nullptr);
    RemoveWorkDirectory();
    ReaderFixture::TearDown();
  }

  // The file uuencoded by the real encoder.
  std::string Encoded(const std::string& bytes, const std::string& name,
                      const std::string& mode = "") {
    dir.Write("plain.tmp", bytes);
    std::string cmd = "cd '" + dir.path + "' && uuencode plain.tmp '" + name + "' > encoded.tmp";
    EXPECT_EQ(system(cmd.c_str()), 0);
    std::string text = dir.Read("encoded.tmp");
    std::filesystem::remove(dir / "plain.tmp");
    std::filesystem::remove(dir / "encoded.tmp");
    if (!mode.empty()) text.replace(6, 3, mode);  // "begin 644 " -> the mode given
    return text;
  }
  // The encoded text cut into `count` sections as a splitting encoder
  // mails them: "section K of N of file NAME" and an empty line first.
  static std::vector<std::string> Sections(const std::string& encoded, const std::string& name,
                                           int count) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < encoded.size()) {
      size_t nl = encoded.find('\n', start);
      lines.push_back(encoded.substr(start, nl + 1 - start));
      start = nl + 1;
    }
    std::vector<std::string> sections;
    size_t per = (lines.size() + size_t(count) - 1) / size_t(count);
    for (int k = 0; k < count; ++k) {
      std::string s = "section " + std::to_string(k + 1) + " of " + std::to_string(count) +
                      " of file " + name + "    < uuencode >\n\n";
      for (size_t i = size_t(k) * per; i < std::min(lines.size(), size_t(k + 1) * per); ++i)
        s += lines[i];
      sections.push_back(s);
    }
    return sections;
  }

  MessageRef Ref(uint32_t index) {
    MessageRef ref;
    EXPECT_TRUE(MessageRefAt(index, ref));
    return ref;
  }
  uint8_t Status(uint32_t index) { return IndexRecordAt(index)->status; }
  std::string Saved(const std::string& name) { return dir.Read("users/bob/" + name); }
  std::vector<std::string> NoticeBodies() const {
    std::vector<std::string> b;
    for (const CapturedNotice& n : notices) b.push_back(n.body);
    return b;
  }
  // No work file of the command is left, whichever way it ended.
  void ExpectNoWorkFiles() {
    EXPECT_EQ(ScratchDir::FilesAt(WorkDirectory()), std::vector<std::string>());
  }
};

// A message whose remembered line is a "begin" line is decoded alone: a
// later message with a section of the same name is not read into it.
TEST_F(UudecodeCommand, ALoneBeginIsDecodedWithoutTheRestOfTheMailbox) {
  std::string original = Binary(3000, 7);
  Load(Msg("Subject: a.zip", "Here:\n" + Encoded(original, "a.zip") + "Bye.\n") +
       Msg("Subject: not this", "section 1 of 1 of file a.zip\n\nbegin 644 a.zip\nM0000\n"));
  Uudecode(Ref(0));
  EXPECT_EQ(NoticeBodies(), std::vector<std::string>());
  EXPECT_TRUE(Saved("a.zip") == original);
  EXPECT_EQ(Status(0) & kStatusSaved, 0);  // one message holds the whole file
  EXPECT_EQ(Status(1) & kStatusSaved, 0);
  ExpectNoWorkFiles();
}

// Sections 3, 1 and 2 among other mail and the sections of another file,
// one message stored with CR LF: decoded from section 2's message, the file
// is the original; the three messages, and only they, are marked saved.
TEST_F(UudecodeCommand, SectionsFoundInOrderFromTheWholeMailboxAndMarkedSaved) {
  std::string original = Binary(9000, 11), other = Binary(2000, 3);
  std::vector<std::string> f = Sections(Encoded(original, "f.zip"), "f.zip", 3);
  std::vector<std::string> g = Sections(Encoded(other, "g.zip"), "g.zip", 2);
  Load(Msg("Subject: hello") + Msg("Subject: f 3/3", f[2]) + Msg("Subject: g 1/2", g[0]) +
       WithCrLf(Msg("Subject: f 1/3", f[0])) + Msg("Subject: lunch?") +
       Msg("Subject: f 2/3", "Part two follows.\n\n" + f[1]) + Msg("Subject: g 2/2", g[1]));
  MessageLayout layout;
  ViewerSettings settings;
  {
    FdHolder fd(open(mbox.c_str(), O_RDONLY));
    LayOutMessageFile(fd.fd, IndexRecordAt(5)->offset, settings, layout);
  }
  ASSERT_EQ(layout.findings.encodedStartLine.substr(0, 11), "section 2 o");
  Uudecode(Ref(5), layout.findings.encodedStartLine);
  EXPECT_EQ(NoticeBodies(), std::vector<std::string>());
  EXPECT_TRUE(Saved("f.zip") == original);
  EXPECT_FALSE(dir.Exists("users/bob/g.zip"));
  for (uint32_t i : {1u, 3u, 5u}) EXPECT_EQ(Status(i) & kStatusSaved, kStatusSaved) << i;
  for (uint32_t i : {0u, 2u, 4u, 6u}) EXPECT_EQ(Status(i) & kStatusSaved, 0) << i;
  ExpectNoWorkFiles();
}

// The digest window's entry finds the line itself: the same as the viewer's.
TEST_F(UudecodeCommand, TheEntryWithoutTheLineFindsTheViewersLine) {
  const char* bodies[] = {
      "begin 644 a\nM\nend\nbegin 644 b\n",
      "section 1 of 2 of file x < uuencode >\nbegin 644 x\nsection 2 of 2 of file x code\n",
      "Begin 644 no\nbegin 64 no\nsection 0 of 1 of file no code\n",
      "text\n",
  };
  std::string box;
  for (const char* b : bodies) box += Msg("Subject: s", b);
  Load(box);
  FdHolder fd(open(mbox.c_str(), O_RDONLY));
  for (uint32_t i = 0; i < IndexCount(); ++i) {
    MessageLayout layout;
    LayOutMessageFile(fd.fd, IndexRecordAt(i)->offset, ViewerSettings{}, layout);
    EXPECT_EQ(FindEncodedStartLine(fd.fd, IndexRecordAt(i)->offset, UINT64_MAX),
              layout.findings.encodedStartLine)
        << bodies[i];
  }
}

// A missing middle and a missing last section (found by the total the
// section lines carry) stop the decode with the notice: nothing is saved,
// nothing marked.
TEST_F(UudecodeCommand, AMissingSectionStopsTheDecodeAndSavesNothing) {
  std::string original = Binary(9000, 5);
  std::vector<std::string> f = Sections(Encoded(original, "f.zip"), "f.zip", 3);
  struct Case {
    std::vector<int> present;
    const char* notice;
  } cases[] = {{{0, 2}, "Missing section: 2 of 3\n"}, {{0, 1}, "Missing section: 3 of 3\n"}};
  for (const Case& c : cases) {
    notices.clear();
    std::string box;
    for (int k : c.present) box += Msg("Subject: f", f[size_t(k)]);
    Load(box);
    Uudecode(Ref(0));
    EXPECT_EQ(NoticeBodies(), std::vector<std::string>{c.notice});
    EXPECT_FALSE(dir.Exists("users/bob/f.zip"));
    for (uint32_t i = 0; i < IndexCount(); ++i) EXPECT_EQ(Status(i) & kStatusSaved, 0);
    ExpectNoWorkFiles();
  }
}

// The name and mode of a "begin" line come from the mail: the file lands in
// the user's directory under the bare name, with no set-id bit and no write
// for others, and nothing is written where the name pointed.
TEST_F(UudecodeCommand, TheFileLandsInTheUsersDirectoryUnderItsBareName) {
  std::string original = "#!/bin/sh\necho owned\n";
  Load(Msg("Subject: tool", Encoded(original, "../../kovala/evil", "6777")));
  mode_t old = umask(022);
  Uudecode(Ref(0));
  umask(old);
  EXPECT_EQ(NoticeBodies(), std::vector<std::string>());
  ASSERT_EQ(Saved("evil"), original);
  struct stat st;
  ASSERT_EQ(stat((dir / "users/bob/evil").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_FALSE(dir.Exists("kovala/evil"));
  EXPECT_FALSE(dir.Exists("evil"));
  ExpectNoWorkFiles();
}

// Over a file that stands in the user's directory, or a link there, the
// decoded file goes only after a Yes; a link is replaced itself, what it
// points to is never written.
TEST_F(UudecodeCommand, AFileOrLinkAtTheNameIsReplacedOnlyAfterAYes) {
  std::string original = Binary(500, 9);
  Load(Msg("Subject: a", Encoded(original, "a.bin")) + Msg("Subject: b", Encoded("bbb", "b.bin")));
  dir.Write("users/bob/a.bin", "the user's own file");
  dir.Write("outside/target", "not to be touched");
  std::filesystem::create_symlink(dir / "outside/target", dir / "users/bob/b.bin");

  answer = BoxAnswer::No;
  Uudecode(Ref(0));
  Uudecode(Ref(1));
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_NE(questions[0].find("users\\bob\\a.bin\nexists already. Replace it?"), std::string::npos)
      << questions[0];
  EXPECT_EQ(Saved("a.bin"), "the user's own file");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "users/bob/b.bin"));

  answer = BoxAnswer::Yes;
  Uudecode(Ref(0));
  Uudecode(Ref(1));
  EXPECT_TRUE(Saved("a.bin") == original);
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "users/bob/b.bin"));
  EXPECT_EQ(Saved("b.bin"), "bbb");
  EXPECT_EQ(dir.Read("outside/target"), "not to be touched");
  EXPECT_EQ(NoticeBodies(), std::vector<std::string>());
  ExpectNoWorkFiles();
}

// Two files in one message are both decoded, each under its own name; a
// third that is cut short is told about and not saved, and the decoder's
// own complaint is shown.
TEST_F(UudecodeCommand, EveryFileOfTheMessageIsDecodedOnItsOwn) {
  std::string one = Binary(700, 1), two = Binary(900, 2);
  std::string cut = Encoded(Binary(2000, 3), "cut.bin");
  cut = cut.substr(0, cut.size() / 2) + "\n";  // no "end" line: the file is not whole
  Load(Msg("Subject: three",
           Encoded(one, "one.bin") + "and\n" + Encoded(two, "two.bin") + "and\n" + cut));
  Uudecode(Ref(0));
  EXPECT_TRUE(Saved("one.bin") == one);
  EXPECT_TRUE(Saved("two.bin") == two);
  EXPECT_FALSE(dir.Exists("users/bob/cut.bin"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].body.find("The uudecoder could not decode cut.bin:\n"), std::string::npos)
      << notices[0].body;
  EXPECT_NE(notices[0].body.find("Nothing was saved."), std::string::npos);
  ExpectNoWorkFiles();
}

// What the decoder reads and the file its complaints go to are work files
// like any other: this user's alone, whatever the umask.
TEST_F(UudecodeCommand, TheDecodersFilesAreTheUsersAlone) {
  Load(Msg("Subject: a", Encoded("abc", "a.bin")));
  std::filesystem::remove(dir / "bin/uudecode");
  dir.Write("bin/uudecode", "#!/bin/sh\nstat -L -c %a /proc/self/fd/0 /proc/self/fd/2 > '" +
                                (dir / "modes") + "'\nexec '" + SourceDir() +
                                "/demo/bin/uudecode' \"$@\"\n");
  chmod((dir / "bin/uudecode").c_str(), 0755);
  mode_t old = umask(022);
  Uudecode(Ref(0));
  umask(old);
  EXPECT_EQ(dir.Read("modes"), "600\n600\n");
  EXPECT_EQ(Saved("a.bin"), "abc");
  ExpectNoWorkFiles();
}

// A decoder that is not there is reported by the child runner; nothing is
// saved or marked and no work file stays.
TEST_F(UudecodeCommand, AMissingDecoderSavesNothing) {
  std::vector<std::string> f = Sections(Encoded(Binary(900, 4), "f.zip"), "f.zip", 2);
  Load(Msg("Subject: f", f[0]) + Msg("Subject: f", f[1]));
  std::filesystem::remove(dir / "bin/uudecode");
  Uudecode(Ref(1));
  EXPECT_FALSE(dir.Exists("users/bob/f.zip"));
  EXPECT_EQ(Status(0) & kStatusSaved, 0);
  ExpectNoWorkFiles();
}

// Each way the command cannot go on has its notice, and nothing is left:
// the mailbox gone (the shown message alone, the sections), the decoder's
// input that cannot be made (a directory stands at its name).
TEST_F(UudecodeCommand, EveryFailureHasItsNoticeAndLeavesNothing) {
  std::vector<std::string> f = Sections(Encoded(Binary(900, 4), "f.zip"), "f.zip", 2);
  const std::string sectionLine = "section 1 of 2 of file f.zip    < uuencode >\n";
  Load(Msg("Subject: f", f[0]) + Msg("Subject: f", f[1]));
  MessageRef first = Ref(0);
  struct Case {
    std::function<void()> fault;
    std::string line;
    std::string notice;
  } cases[] = {
      {[&] { std::filesystem::rename(mbox, mbox + ".away"); }, "begin 644 f.zip",
       "Can't open: " + mbox + " as mailbox"},
      {[&] { std::filesystem::rename(mbox, mbox + ".away"); }, sectionLine,
       "Unable to open the mailbox file."},
      {[&] { std::filesystem::create_directories(WorkFilePath("uudecode.in") + "/x"); },
       "begin 644 f.zip", "Can't open temp for output"},
      {[&] { std::filesystem::create_directories(WorkFilePath("uudecode.in") + "/x"); },
       sectionLine, "No temp file open"},
  };
  for (const Case& c : cases) {
    notices.clear();
    c.fault();
    Uudecode(first, c.line);
    EXPECT_EQ(NoticeBodies(), std::vector<std::string>{c.notice}) << c.line;
    EXPECT_FALSE(dir.Exists("users/bob/f.zip"));
    EXPECT_EQ(Status(0) & kStatusSaved, 0);
    std::error_code ec;
    std::filesystem::rename(mbox + ".away", mbox, ec);
    std::filesystem::remove_all(WorkFilePath("uudecode.in"));
    ExpectNoWorkFiles();
  }
}

}  // namespace
