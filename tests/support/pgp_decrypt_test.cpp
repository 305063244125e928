// Decrypting with the real PGP front end over GnuPG (pgpgpg), throwaway
// keys and GnuPG's default agent settings.
#include "support/pgp_decrypt.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "gnupg_fixture.h"
#include "platform/dos_path.h"
#include "scratch_dir.h"
#include "support/work_files.h"

namespace {

constexpr const char* kPlainText = "Meet me at the shed.\nThe key is under the stone.\n";

struct PgpDecrypt : ::testing::Test {
  GnupgFixture gpg;
  ScratchDir dir;

  void TearDown() override { RemoveWorkDirectory(); }

  PgpDecryptRun Run(const std::string& program = "/usr/bin/pgp",
                    const std::string& options = "-f -z%s +bat") {
    dir.Write("message.asc", gpg.Encrypt(kPlainText, GnupgFixture::kTesta));
    PgpDecryptRun run;
    run.program = program;
    run.programDir = "/usr/bin";
    run.optionTemplate = options;
    run.inputPath = dir / "message.asc";
    run.outputPath = WorkFilePath("crypt.$$$");
    run.errorPath = WorkFilePath("crypt.err");
    return run;
  }
  std::string Output(const PgpDecryptRun& run) { return ScratchDir::ReadFile(run.outputPath); }
};

TEST(DecryptArguments, LeaveEveryPlaceForThePhraseOut) {
  using Words = std::vector<std::string>;
  struct Case {
    const char* text;
    Words want;
  } cases[] = {
      {"-l -f -z%s +bat", {"-l", "-f", "+bat"}},
      {"-f -z %s +bat", {"-f", "+bat"}},
      {"-f +bat -z%s", {"-f", "+bat"}},
      {"-f +pass=%s %s", {"-f"}},
      {"-f 100%% +bat", {"-f", "100%", "+bat"}},
      {"  ", {}},
      {"-z", {"-z"}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecryptArguments(c.text), c.want) << c.text;
}

TEST_F(PgpDecrypt, RightPhraseDecryptsAndAWrongOneRightAfterGivesNoText) {
  PgpDecryptRun run = Run();
  std::string phrase = GnupgFixture::kTestaPhrase;  // blanks and a comma: one phrase
  ChildResult right = RunPgpDecrypt(run, phrase);
  EXPECT_TRUE(right.Succeeded()) << ScratchDir::ReadFile(run.errorPath);
  EXPECT_EQ(Output(run), kPlainText);
  EXPECT_TRUE(phrase.empty());

  std::string wrong = "open sesame, my fiend";
  ChildResult second = RunPgpDecrypt(run, wrong);
  EXPECT_TRUE(second.ran);
  EXPECT_FALSE(second.Succeeded());
  EXPECT_EQ(Output(run), "");
  EXPECT_TRUE(wrong.empty());
  // Neither the account's agent nor another one kept the phrase: the
  // private home, its agent and its sockets are gone.
  EXPECT_FALSE(gpg.AgentKeepsAPhrase());
  for (const std::string& name : ScratchDir::FilesAt(WorkDirectory()))
    EXPECT_EQ(name.find("gnupg."), std::string::npos) << name;
  // Taking the private home away left the user's keys where they were.
  EXPECT_EQ(ScratchDir::FilesAt(gpg.home + "/private-keys-v1.d").size(), 4u);
  std::string again = GnupgFixture::kTestaPhrase;
  EXPECT_TRUE(RunPgpDecrypt(run, again).Succeeded());
  EXPECT_EQ(Output(run), kPlainText);
}

// A phrase the account's own agent keeps from earlier (a gpg run in a
// shell) must not let a wrong phrase through either.
TEST_F(PgpDecrypt, APhraseTheAccountsAgentKeepsDoesNotLetAWrongOneThrough) {
  PgpDecryptRun run = Run();
  ASSERT_EQ(gpg.DecryptThroughAgent(run.inputPath, GnupgFixture::kTestaPhrase), kPlainText);
  ASSERT_TRUE(gpg.AgentKeepsAPhrase());  // the cache is really there
  std::string wrong = "not the phrase";
  EXPECT_FALSE(RunPgpDecrypt(run, wrong).Succeeded());
  EXPECT_EQ(Output(run), "");
}

// The phrase is on no command line and in no environment of the program
// started (a stand-in that records both of its own, then runs the real
// one), nor in any file left behind.
TEST_F(PgpDecrypt, ThePhraseReachesNoCommandLineEnvironmentOrFile) {
  dir.Write("bin/pgp",
            "#!/bin/sh\n"
            "cat /proc/$$/cmdline > \"$0.cmdline\"\n"
            "cat /proc/$$/environ > \"$0.environ\"\n"
            "exec /usr/bin/pgp \"$@\"\n");
  chmod((dir / "bin/pgp").c_str(), 0755);
  PgpDecryptRun run = Run(dir / "bin/pgp", "-f -z%s +bat");
  std::string phrase = GnupgFixture::kTestaPhrase;
  ASSERT_TRUE(RunPgpDecrypt(run, phrase).Succeeded()) << ScratchDir::ReadFile(run.errorPath);
  ASSERT_EQ(Output(run), kPlainText);  // the phrase did arrive, whole

  std::string cmdline = dir.Read("bin/pgp.cmdline");
  std::string environ = dir.Read("bin/pgp.environ");
  ASSERT_NE(cmdline.find("+bat"), std::string::npos);  // the record is real
  EXPECT_EQ(cmdline.find("sesame"), std::string::npos) << cmdline;
  EXPECT_EQ(cmdline.find("-z"), std::string::npos) << cmdline;
  ASSERT_NE(environ.find("PGPPASSFD="), std::string::npos);
  EXPECT_EQ(environ.find("sesame"), std::string::npos);
  for (const std::string& root : {dir.path, WorkDirectory(), gpg.home})
    EXPECT_EQ(ScratchDir::FilesHolding(root, "sesame"), std::vector<std::string>()) << root;
  // The output files are the user's alone.
  struct stat st;
  ASSERT_EQ(stat(HostPath(run.outputPath).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The demo installation's wrapper takes the default option text, whose -l
// pgpgpg would refuse.
TEST_F(PgpDecrypt, TheDemoWrapperTakesTheDefaultOptions) {
  const char* src = getenv("KV_SOURCE_DIR");
  PgpDecryptRun run =
      Run(std::string(src ? src : KV_SOURCE_DIR) + "/demo/bin/pgp", "-l -f -z%s +bat");
  std::string phrase = GnupgFixture::kTestaPhrase;
  EXPECT_TRUE(RunPgpDecrypt(run, phrase).Succeeded()) << ScratchDir::ReadFile(run.errorPath);
  EXPECT_EQ(Output(run), kPlainText);
}

TEST_F(PgpDecrypt, AMissingProgramIsToldAndThePhraseIsClearedAllTheSame) {
  PgpDecryptRun run = Run(dir / "pgp/pgp.exe");
  std::string phrase = GnupgFixture::kTestaPhrase;
  ChildResult r = RunPgpDecrypt(run, phrase);
  EXPECT_FALSE(r.found);
  EXPECT_FALSE(r.ran);
  EXPECT_TRUE(phrase.empty());
}

}  // namespace
