// The mailer from start to end on the memory screen: scripted keys in, the
// screens seen on the way and the files left behind out.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>

#include "platform/dos_file.h"
#include "shell/mailer_run.h"

namespace {

TEST_F(MailerRun, RememberedUserOpensMailboxWithoutLoginAndExitCleansUp) {
  WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=1\r\n");
  EXPECT_EQ(Run("<F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(Shot(0, "Kovala/uucp (V1.27)"));
  EXPECT_TRUE(Shot(0, "Hello Bob"));
  EXPECT_TRUE(Shot(0, "1/1"));
  EXPECT_TRUE(Shot(0, "Mbox: K:\\mail\\bob"));
  EXPECT_TRUE(Shot(0, "File  Login  Mail  Xfer"));
  EXPECT_FALSE(dir.Exists("spool/got_mail"));
  EXPECT_FALSE(dir.Exists("spool/kill_not"));
  EXPECT_NE(Ini().find("User=\r\n"), std::string::npos);
  EXPECT_TRUE(dir.Exists("kovala/KOVALA.BAK"));
  EXPECT_EQ(dir.Read("mail/bob"), kBobMailbox);
}

// kill_not stands while a mailer runs: a mailer that ends while another one
// still holds the file (here the test, as a second mailer would) leaves it.
TEST_F(MailerRun, KillNotStaysWhileAnotherMailerRuns) {
  WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  dir.Write("spool/kill_not", "");
  FdHolder other(open((dir / "spool/kill_not").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(flock(other.fd, LOCK_SH), 0);
  EXPECT_EQ(Run("<F10>x"), 0);
  EXPECT_TRUE(dir.Exists("spool/kill_not"));
  other = FdHolder();
  EXPECT_EQ(Run("<F10>x"), 0);
  EXPECT_FALSE(dir.Exists("spool/kill_not"));
}

// "ln -s victim spool/kill_not" must not empty the victim when the mailer
// starts; and the run leaves no core file limit that would let a crash
// write a pass phrase to disk.
TEST_F(MailerRun, KillNotPlantedAsASymlinkEmptiesNothing) {
  WriteIni("User=bob\r\nLoginAlways=0\r\n");
  dir.Write("users/alice/precious.txt", "alice's work");
  std::filesystem::create_symlink(dir / "users/alice/precious.txt", dir / "spool/kill_not");
  EXPECT_EQ(Run("<F10>x"), 0);
  EXPECT_EQ(dir.Read("users/alice/precious.txt"), "alice's work");
  struct rlimit core {};
  ASSERT_EQ(getrlimit(RLIMIT_CORE, &core), 0);
  EXPECT_EQ(core.rlim_cur, 0u);
}

// LoginAlways 0 asks no password, so the remembered user must be a name of
// the password file exactly as spelt there; anything else gets the dialog.
TEST_F(MailerRun, ARememberedUserMustBeANameOfThePasswordFile) {
  dir.Write("mail/root", kBobMailbox);
  for (const char* remembered : {"Bob", "BOB", "nobody", "Root", "bob ", "root|root"}) {
    shots.clear();
    WriteIni(std::string("User=") + remembered + "\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
    EXPECT_EQ(Run("<F11><Esc>"), 0) << remembered;
    EXPECT_TRUE(Shot(0, "Login Prompt")) << remembered;
    EXPECT_FALSE(Shot(0, "Hello Bob")) << remembered;
  }
}

// Two names that differ only in case would share one mailbox, one settings
// section and one home: neither may log in, remembered or typed.
TEST_F(MailerRun, NamesThatDifferOnlyInCaseAreRefused) {
  dir.Write("kovala/password",
            std::string(kPasswords) + "Bob|other|998|998|Twin|K:/users/Bob|\r\n");
  WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  EXPECT_EQ(Run("<F11><Enter><F11><Esc>"), 0);
  EXPECT_TRUE(Shot(0, "differs from bob only in case"));
  EXPECT_TRUE(Shot(1, "Login Prompt"));
  EXPECT_FALSE(Shot(1, "Hello Bob"));
  shots.clear();
  WriteIni("User=\r\nLoginAlways=1\r\nLogoutExit=0\r\n");
  EXPECT_EQ(Run("Bob<Tab>other<Enter><F11><Enter><Esc>"), 0);
  EXPECT_TRUE(Shot(0, "differs from Bob only in case"));
  EXPECT_NE(Ini().find("User=\r\n"), std::string::npos);
}

TEST_F(MailerRun, LogoutExitZeroKeepsTheUser) {
  WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  EXPECT_EQ(Run("<F10>x"), 0);
  EXPECT_NE(Ini().find("User=bob\r\n"), std::string::npos);
  EXPECT_FALSE(dir.Exists("kovala/KOVALA.BAK"));
}

TEST_F(MailerRun, CancelledLoginEndsWithoutMenusAndRemovesKillNot) {
  WriteIni("User=bob\r\nLoginAlways=1\r\n");
  EXPECT_EQ(Run("<F11><Esc>"), 0);
  EXPECT_TRUE(Shot(0, "Login Prompt"));
  EXPECT_FALSE(dir.Exists("spool/kill_not"));
  EXPECT_FALSE(dir.Exists("spool/got_mail"));
}

TEST_F(MailerRun, LoginChecksNameAndPasswordExactly) {
  WriteIni("User=\r\nLoginAlways=1\r\nLogoutExit=0\r\n");
  // Bob with bob's password fails, then bob logs in.
  EXPECT_EQ(
      Run("Bob<Tab>bob123<Enter><F11><Enter>"
          "<S-Tab><End><BS><BS><BS>bob<Tab><End><BS><BS><BS><BS><BS><BS>bob123<Enter><F11><F10>x"),
      0);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_TRUE(Shot(0, "Invalid Login"));
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(1, "Hello Bob"));
  EXPECT_NE(Ini().find("User=bob\r\n"), std::string::npos);
}

TEST_F(MailerRun, PasswordlessLoginTakesAnyListedName) {
  WriteIni("User=\r\nLoginAlways=1\r\nNoPassword=1\r\nLogoutExit=0\r\n");
  EXPECT_EQ(Run("<F11>bob<Enter><F11><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Passwordless Login Prompt"));
  EXPECT_TRUE(Shot(1, "Hello Bob"));
}

TEST_F(MailerRun, MissingIniIsReportedAndEndsWithStatusZero) {
  unsetenv("KOVALA");
  setenv("KOVALA", (dir.path + "/nothing").c_str(), 1);
  EXPECT_EQ(Run("<F11><Enter>"), 0);
  EXPECT_TRUE(Shot(0, "No INI File Found"));
  EXPECT_TRUE(Shot(0, "Error Notice"));
  EXPECT_FALSE(dir.Exists("spool/kill_not"));
  EXPECT_TRUE(dir.Exists("spool/got_mail"));
}

TEST_F(MailerRun, KovalaNamingAFileIsAMissingIni) {
  setenv("KOVALA", (dir.path + "/kovala/password").c_str(), 1);
  EXPECT_EQ(Run("<F11><Enter>"), 0);
  EXPECT_TRUE(Shot(0, "No INI File Found"));
}

TEST_F(MailerRun, BinaryIniHasNoKovalaPath) {
  dir.Write("kovala/KOVALA.INI", std::string("\0\x01[Paths]\xff\nKovalaPath\n\x1a\x1a", 22));
  EXPECT_EQ(Run("<F11><Enter>"), 1);
  EXPECT_TRUE(Shot(0, "Cannot Read INI File"));
}

TEST_F(MailerRun, UnsetKovalaCannotReadIniAndEndsWithStatusOne) {
  unsetenv("KOVALA");
  EXPECT_EQ(Run("<F11><Enter>"), 1);
  EXPECT_TRUE(Shot(0, "Cannot Read INI File"));
  EXPECT_TRUE(dir.Exists("spool/got_mail"));
}

TEST_F(MailerRun, InstallIsForRootOnlyAndChirpItemsOnlyChirp) {
  WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  ClearToneLog();
  // Alt-I is the bar's Install; Xfer > Status chirps; Mail > Help does nothing.
  EXPECT_EQ(Run("<A-i><F11><Enter><A-x>t<A-m>h<F11><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Only the `root' user may run Install"));
  ASSERT_EQ(ToneLog().size(), 2u);
  EXPECT_EQ(ToneLog()[0].divisor, 2000u);
  EXPECT_FALSE(Shot(1, "Error Notice"));
}

TEST_F(MailerRun, AboutBoxShowsTheVersion) {
  WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  EXPECT_EQ(Run("<A-h>a<F11><Enter><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "About Kovala/uucp"));
  EXPECT_TRUE(Shot(0, "Version 1.27"));
}

}  // namespace
