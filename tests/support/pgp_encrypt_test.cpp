// Encrypting with the real PGP front end (pgpgpg) and the PGP 2.x-style
// fixture, to throwaway keys.
#include "support/pgp_encrypt.h"

#include <gtest/gtest.h>

#include "gnupg_fixture.h"
#include "scratch_dir.h"
#include "support/work_files.h"

namespace {

TEST(EncryptArguments, TheRecipientIsOneArgumentAndTheOutputBaseComesLast) {
  using Words = std::vector<std::string>;
  EXPECT_EQ(EncryptArguments("-fea %s", "Testa Tester <testa@kovala.example>", ""),
            (Words{"-fea", "Testa Tester <testa@kovala.example>"}));
  EXPECT_EQ(EncryptArguments("-fea %s +bat", "bob -o /etc/x", "/tmp/w/crypt."),
            (Words{"-fea", "bob -o /etc/x", "+bat", "-o", "/tmp/w/crypt."}));
}

struct PgpEncrypt : ::testing::Test {
  GnupgFixture gpg;
  ScratchDir dir;
  void TearDown() override { RemoveWorkDirectory(); }
  PgpEncryptRun Run(const std::string& recipient) {
    dir.Write("plain.txt", "Meet me at the shed.\n");
    PgpEncryptRun run;
    run.program = "/usr/bin/pgp";
    run.optionTemplate = "-fea %s +bat";
    run.recipient = recipient;
    run.inputPath = dir / "plain.txt";
    run.outputPath = WorkFilePath("crypt.asc");
    return run;
  }
};

// A user id with blanks, as the alias file gives it, reaches the program
// whole; a recipient without a key fails, and a missing program is told.
TEST_F(PgpEncrypt, EncryptsToAUserIdWithBlanksAndTellsFailures) {
  PgpEncryptRun run = Run("Testa Tester (Kovala test key) <testa@kovala.example>");
  ASSERT_TRUE(RunPgpEncrypt(run).Succeeded());
  std::string armour = ScratchDir::ReadFile(run.outputPath);
  ASSERT_EQ(armour.rfind("-----BEGIN PGP MESSAGE-----", 0), 0u) << armour;
  dir.Write("crypt.asc", armour);
  EXPECT_EQ(gpg.DecryptThroughAgent(dir / "crypt.asc", GnupgFixture::kTestaPhrase),
            "Meet me at the shed.\n");

  PgpEncryptRun unknown = Run("nobody@kovala.example");
  ChildResult failed = RunPgpEncrypt(unknown);
  EXPECT_TRUE(failed.ran);
  EXPECT_FALSE(failed.Succeeded());

  PgpEncryptRun missing = Run("testa@kovala.example");
  missing.program = dir / "pgp/pgp.exe";
  EXPECT_FALSE(RunPgpEncrypt(missing).found);
}

// The PGP 2.x-style fixture splits its armour into parts "crypt.as1", ...
TEST_F(PgpEncrypt, AnArmourInPartsGoesToFilesAfterTheOutputBase) {
  const char* src = getenv("KV_SOURCE_DIR");
  std::string original(3000, '\0');
  for (size_t i = 0; i < original.size(); ++i) original[i] = char(i * 2654435761u >> 13);
  dir.Write("photo.jpg", original);
  PgpEncryptRun run;
  run.program = std::string(src ? src : KV_SOURCE_DIR) + "/tests/fixtures/tools/pgp2";
  run.optionTemplate = "-fea %s +armorlines=20";
  run.recipient = GnupgFixture::kTesta;
  run.inputPath = dir / "photo.jpg";
  run.outputBase = dir / "crypt.";
  ASSERT_TRUE(RunPgpEncrypt(run).Succeeded());
  std::vector<std::string> names = ScratchDir::FilesAt(dir.path);
  EXPECT_EQ(names.front(), "crypt.as1");
  EXPECT_NE(dir.Read("crypt.as2").find("-----BEGIN PGP MESSAGE, PART 02/"), std::string::npos);
}

}  // namespace
