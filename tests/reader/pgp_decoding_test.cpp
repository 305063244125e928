#include <gtest/gtest.h>

#include "decoding_fixture.h"
#include "gnupg_fixture.h"
#include "reader/decrypted_result.h"
#include "reader/pgp_part_assembly.h"
#include "reader/pgp_split.h"
#include "support/pgp_decrypt.h"
#include "support/work_files.h"

namespace {

// One part of a multi-part PGP message, as the PGP 2.x armour writes it.
std::string Part(int k, int n, const std::string& body, const std::string& digits = "%02d") {
  char head[96], tail[96];
  std::string fmt = "-----BEGIN PGP MESSAGE, PART " + digits + "/" + digits + "-----\n";
  snprintf(head, sizeof head, fmt.c_str(), k, n);
  std::string efmt = "-----END PGP MESSAGE, PART " + digits + "/" + digits + "-----\n";
  snprintf(tail, sizeof tail, efmt.c_str(), k, n);
  return std::string(head) + "Version: 2.6.3i\n\n" + body + "\n" + tail;
}

TEST(PgpPartLines, NumbersAreReadAsNumbers) {
  struct Case {
    const char* line;
    bool part;
    uint32_t k, n;
  } cases[] = {
      {"-----BEGIN PGP MESSAGE, PART 01/03-----\n", true, 1, 3},
      {"-----BEGIN PGP MESSAGE, PART 1/3-----\n", true, 1, 3},
      {"-----begin pgp message, part 02/03-----\r\n", true, 2, 3},
      {"-----BEGIN PGP MESSAGE, PART 117/120-----\n", true, 117, 120},
      {"-----BEGIN PGP MESSAGE-----\n", false, 0, 0},
      {"-----BEGIN PGP MESSAGE, PART 0/3-----\n", false, 0, 0},
      {"-----BEGIN PGP MESSAGE, PART 02-----\n", false, 0, 0},
  };
  for (const Case& c : cases) {
    std::optional<PgpPartNumbers> p = ParsePgpPartLine(c.line);
    ASSERT_EQ(p.has_value(), c.part) << c.line;
    if (!p) continue;
    EXPECT_EQ(p->part, c.k) << c.line;
    EXPECT_EQ(p->total, c.n) << c.line;
  }
}

class PgpParts : public ReaderFixture {};

// Parts 3, 2, 1 in three messages, part 2 sent twice, and the parts of
// another message of two parts: the three come out in order, each once,
// under begin lines of their own, and a part without its end line stops
// at the next message.
TEST_F(PgpParts, CollectedInOrderEachOnceFromTheirMessages) {
  std::string mailbox = Msg("Subject: 3", Part(3, 3, "CCC")) +
                        Msg("Subject: 2", Part(2, 3, "old", "%d")) +
                        Msg("Subject: other", Part(1, 2, "XXX")) +
                        Msg("Subject: 1", "-----BEGIN PGP MESSAGE, PART 01/03-----\n\nAAA\n") +
                        Msg("Subject: 2 again", Part(2, 3, "BBB"));
  OpenMailbox box(dir, "bob", mailbox);
  PgpPartScan scan = ScanPgpParts(box.fd, box.size, 3);
  ASSERT_TRUE(scan.Complete());
  ASSERT_EQ(scan.parts.size(), 3u);
  EXPECT_EQ(scan.parts[0].messageNumber, 4u);
  EXPECT_EQ(scan.parts[1].messageNumber, 5u);  // the later copy
  EXPECT_EQ(scan.parts[2].messageNumber, 1u);
  TempFile out;
  ASSERT_TRUE(WritePgpParts(box.fd, box.size, scan, out.f));
  EXPECT_EQ(out.Text(),
            "-----BEGIN PGP MESSAGE, PART 01/03-----\n\nAAA\n"
            "-----BEGIN PGP MESSAGE, PART 02/03-----\nVersion: 2.6.3i\n\nBBB\n"
            "-----END PGP MESSAGE, PART 02/03-----\n"
            "-----BEGIN PGP MESSAGE, PART 03/03-----\nVersion: 2.6.3i\n\nCCC\n"
            "-----END PGP MESSAGE, PART 03/03-----\n");
}

TEST_F(PgpParts, AMissingPartIsAHole) {
  std::string mailbox = Msg("Subject: 1", Part(1, 3, "A")) + Msg("Subject: 3", Part(3, 3, "C"));
  OpenMailbox box(dir, "bob", mailbox);
  PgpPartScan scan = ScanPgpParts(box.fd, box.size, 3);
  EXPECT_FALSE(scan.Complete());
  EXPECT_EQ(scan.missing, 2u);
  EXPECT_EQ(PgpPartNotice(scan), "Hole: 2 != 3");
}

// A PGP block in the middle of a message: the text before and after it
// go their own ways, the block with its begin and end lines.
TEST_F(PgpParts, SplitSingleBlockAndTheTextAround) {
  TempFile copy, before, block, after;
  copy.Put(
      "Subject: shed\n\nHi,\n\n-----BEGIN PGP MESSAGE-----\n\nhQEM\n=abcd\n"
      "-----END PGP MESSAGE-----\nBye.\n\n");
  PgpSplitResult r =
      PgpSplit(copy.f, before.f, block.f, after.f, "-----begin pgp", "-----end pgp", {});
  EXPECT_TRUE(r.Usable());
  EXPECT_EQ(r.partCount, 0u);
  EXPECT_EQ(before.Text(), "Subject: shed\n\nHi,\n\n");
  EXPECT_EQ(block.Text(),
            "-----BEGIN PGP MESSAGE-----\n\nhQEM\n=abcd\n-----END PGP MESSAGE-----\n");
  EXPECT_EQ(after.Text(), "Bye.\n\n");
}

// The shown message holds part 02/03: all three parts go to the block in
// order, and the text after the shown part is shown after the result.
TEST_F(PgpParts, SplitMultiPartCollectsEveryPartAndKeepsTheTextAfter) {
  std::string shown = "Subject: 2\n\nPart two:\n" + Part(2, 3, "BBB") + "That was two.\n";
  std::string mailbox = Msg("Subject: 1", Part(1, 3, "AAA")) + "\x01\x01\x01\n" + shown +
                        Msg("Subject: 3", Part(3, 3, "CCC"));
  OpenMailbox box(dir, "bob", mailbox);
  TempFile copy, before, block, after;
  copy.Put(shown);
  PgpSplitResult r = PgpSplit(copy.f, before.f, block.f, after.f, "-----begin pgp", "-----end pgp",
                              {box.fd, box.size});
  ASSERT_TRUE(r.Usable());
  EXPECT_EQ(r.partCount, 3u);
  EXPECT_EQ(before.Text(), "Subject: 2\n\nPart two:\n");
  std::string blockText = block.Text();
  EXPECT_EQ(blockText.find("PART 01/03"), blockText.find("PART"));
  EXPECT_LT(blockText.find("AAA"), blockText.find("BBB"));
  EXPECT_LT(blockText.find("BBB"), blockText.find("CCC"));
  EXPECT_EQ(blockText.substr(blockText.size() - 18), "End of multi-part\n");
  EXPECT_EQ(after.Text(), "That was two.\n");

  // Without part 3 nothing goes to the PGP program.
  OpenMailbox partial(dir, "partial",
                      Msg("Subject: 1", Part(1, 3, "AAA")) + "\x01\x01\x01\n" + shown);
  TempFile copy2, before2, block2, after2;
  copy2.Put(shown);
  r = PgpSplit(copy2.f, before2.f, block2.f, after2.f, "-----begin pgp", "-----end pgp",
               {partial.fd, partial.size});
  EXPECT_FALSE(r.Usable());
  EXPECT_EQ(PgpPartNotice(r.assembly), "Hole: 2 != 3");
  EXPECT_EQ(block2.Text(), "");
}

TEST(DecryptedResult, KindNameAndTheJoinThatKeepsEveryLine) {
  TempFile empty, text, binary, late;
  EXPECT_EQ(ClassifyDecrypted(empty.f), DecryptedKind::None);
  text.Put("tab\there\r\nCtrl-Z \x1a and }\n");
  EXPECT_EQ(ClassifyDecrypted(text.f), DecryptedKind::Text);
  binary.Put(std::string(511, 'a') + "~");
  EXPECT_EQ(ClassifyDecrypted(binary.f), DecryptedKind::Binary);
  late.Put(std::string(512, 'a') + '\0');  // beyond the bytes looked at
  EXPECT_EQ(ClassifyDecrypted(late.f), DecryptedKind::Text);

  TempFile errors, none;
  errors.Put(
      "gpg: encrypted with 255-bit ECDH key\nOriginal plaintext file name was: "
      "'../up/there/report.zip'\n");
  EXPECT_EQ(OriginalFileName(errors.f), "report.zip");
  TempFile hidden;
  hidden.Put("Original plaintext file name was: '.bashrc'\n");
  EXPECT_EQ(OriginalFileName(hidden.f), "_bashrc");  // no shell start-up file proposed
  none.Put("gpg: decryption failed: Bad passphrase\n");
  EXPECT_EQ(OriginalFileName(none.f), "");

  // Short and empty lines stay; a last line without its end gets one.
  TempFile before, decrypted, after, joined;
  before.Put("Hi,\n\n");
  decrypted.Put("a\n\nbb\nccc\nlast");
  after.Put("Bye.\n");
  ASSERT_TRUE(JoinDecryptedText(before.f, decrypted.f, after.f, joined.f));
  EXPECT_EQ(joined.Text(), "Hi,\n\na\n\nbb\nccc\nlast\nBye.\n");
  TempFile only, joined2;
  only.Put("x\n");
  ASSERT_TRUE(JoinDecryptedText(nullptr, only.f, nullptr, joined2.f));
  EXPECT_EQ(joined2.Text(), "x\n");
}

// With the tools: a binary file encrypted by the PGP 2.x-style front end
// in three parts, mailed as 3, 1, 2 with text around part 2; decrypted
// from part 2's message it gives the original bytes and its name.
class PgpDecoding : public ReaderFixture {
 protected:
  GnupgFixture gpg;
  void TearDown() override {
    RemoveWorkDirectory();
    ReaderFixture::TearDown();
  }
};

TEST_F(PgpDecoding, MultiPartBinaryDecryptsToTheOriginalBytesAndName) {
  std::string original;  // bytes that do not compress, so that the armour has 3 parts
  uint32_t x = 2463534242u;
  for (int i = 0; i < 6000; ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    original += char(x);
  }
  dir.Write("photo.jpg", original);
  std::string encrypt = "cd '" + dir.path + "' && '" + FixtureTool("pgp2") +
                        "' -ea photo.jpg testa@kovala.example +armorlines=50 -o crypt.";
  ASSERT_EQ(system(encrypt.c_str()), 0);
  std::string p1 = dir.Read("crypt.as1"), p2 = dir.Read("crypt.as2"), p3 = dir.Read("crypt.as3");
  ASSERT_NE(p3.find("PART 03/03"), std::string::npos);
  std::string shown = "Subject: photo 2/3\n\nThe middle one.\n" + p2 + "Cheers.\n";
  std::string mailbox = Msg("Subject: photo 3/3", p3) + Msg("Subject: chat") +
                        Msg("Subject: photo 1/3", p1) + "\x01\x01\x01\n" + shown;
  OpenMailbox box(dir, "bob", mailbox);

  TempFile copy;
  copy.Put(shown);
  std::string part1 = WorkFilePath("part1"), part2 = WorkFilePath("part2"),
              part3 = WorkFilePath("part3");
  FILE* b = CreateWorkFile(part1);
  FILE* m = CreateWorkFile(part2);
  FILE* a = CreateWorkFile(part3);
  ASSERT_TRUE(b && m && a);
  PgpSplitResult split =
      PgpSplit(copy.f, b, m, a, "-----begin pgp", "-----end pgp", {box.fd, box.size});
  fclose(b);
  fclose(m);
  fclose(a);
  ASSERT_TRUE(split.Usable());
  EXPECT_EQ(ScratchDir::ReadFile(part3), "Cheers.\n");

  PgpDecryptRun run;
  run.program = FixtureTool("pgp2");
  run.optionTemplate = "-l -f -z%s +bat";
  run.inputPath = part2;
  run.outputPath = WorkFilePath("crypt.$$$");
  run.errorPath = WorkFilePath("crypt.err");
  std::string phrase = GnupgFixture::kTestaPhrase;
  ASSERT_TRUE(RunPgpDecrypt(run, phrase).Succeeded()) << ScratchDir::ReadFile(run.errorPath);
  EXPECT_TRUE(ScratchDir::ReadFile(run.outputPath) == original);
  FilePtr out = DosOpenPtr(run.outputPath, "rb");
  EXPECT_EQ(ClassifyDecrypted(out.get()), DecryptedKind::Binary);
  FilePtr err = DosOpenPtr(run.errorPath, "rb");
  EXPECT_EQ(OriginalFileName(err.get()), "photo.jpg");
}

// A text block between plain text, through pgpgpg: the text around is
// joined around the decrypted text.
TEST_F(PgpDecoding, TextBlockIsShownWithTheTextAroundIt) {
  std::string armour = gpg.Encrypt("The key\n\nis under\nthe stone.\n", GnupgFixture::kTesta);
  TempFile copy;
  copy.Put("Subject: shed\n\nHi,\n" + armour + "Bye.\n");
  std::string part1 = WorkFilePath("part1"), part2 = WorkFilePath("part2"),
              part3 = WorkFilePath("part3");
  FILE* b = CreateWorkFile(part1);
  FILE* m = CreateWorkFile(part2);
  FILE* a = CreateWorkFile(part3);
  ASSERT_TRUE(PgpSplit(copy.f, b, m, a, "-----begin pgp", "-----end pgp", {}).Usable());
  for (FILE* f : {b, m, a}) fclose(f);

  PgpDecryptRun run;
  run.program = "/usr/bin/pgp";
  run.optionTemplate = "-f -z%s +bat";
  run.inputPath = part2;
  run.outputPath = WorkFilePath("crypt.$$$");
  run.errorPath = WorkFilePath("crypt.err");
  std::string phrase = GnupgFixture::kTestaPhrase;
  ASSERT_TRUE(RunPgpDecrypt(run, phrase).Succeeded()) << ScratchDir::ReadFile(run.errorPath);
  FilePtr decrypted = DosOpenPtr(run.outputPath, "rb");
  ASSERT_EQ(ClassifyDecrypted(decrypted.get()), DecryptedKind::Text);
  FilePtr before = DosOpenPtr(part1, "rb"), after = DosOpenPtr(part3, "rb");
  TempFile joined;
  ASSERT_TRUE(JoinDecryptedText(before.get(), decrypted.get(), after.get(), joined.f));
  EXPECT_EQ(joined.Text(), "Subject: shed\n\nHi,\nThe key\n\nis under\nthe stone.\nBye.\n");
}

}  // namespace
