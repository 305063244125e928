// Child programs started from the menus, on the memory screen.
#include "shell/mailer_run.h"

namespace {

// Drives whole mailer runs with key scripts and checks what a child program leaves behind: its
// report on the screen, a file it wrote, and the mailer's own screen afterwards. Each F11 in a
// script takes the next numbered shot. The interpreter is chosen through COMSPEC and SHELL, which
// belong to the whole test process, so the fixture cleans them up after each test.
class ChildRuns : public MailerRun {
 protected:
  std::string savedShell;
  void SetUp() override {
    MailerRun::SetUp();
    // An unset SHELL leaves savedShell empty, and TearDown then puts nothing back.
    if (const char* s = getenv("SHELL")) savedShell = s;
  }
  void TearDown() override {
    unsetenv("COMSPEC");
    if (!savedShell.empty()) setenv("SHELL", savedShell.c_str(), 1);
    MailerRun::TearDown();
  }
};

TEST_F(ChildRuns, InstallByRootShowsTheReportForAMissingProgramAndComesBack) {
  WriteIni("User=root\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  dir.Write("mail/root", kBobMailbox);
  // The x after the first shot leaves the report, so the second shot shows the mailer again; F10
  // and x then exit.
  EXPECT_EQ(Run("<A-i><F11>x<F11><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "syserr: (No such file or directory)"));
  EXPECT_TRUE(Shot(0, "(cmd:(K:\\bin\\sysinst.exe))"));
  EXPECT_TRUE(Shot(1, "Kovala/uucp (V1.27)"));
  EXPECT_FALSE(Shot(1, "syserr"));
}

// The child's screen covers every row: its report starts on row 0, where
// no menu bar is drawn over it.
TEST_F(ChildRuns, TheChildsScreenStartsOnRowZeroWithoutTheMenuBar) {
  WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  // Nothing creates this file, so starting the interpreter has to fail.
  setenv("COMSPEC", (dir / "bin/no-such-shell").c_str(), 1);
  EXPECT_EQ(Run("<F10>d<F11>x<F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  // The shot's text begins with row 0, so its first eight characters are the top left of the
  // screen.
  EXPECT_EQ(shots[0].substr(0, 8), "syserr: ");
  EXPECT_FALSE(Shot(0, "Login"));
  EXPECT_TRUE(Shot(1, "  File  Login"));
}

TEST_F(ChildRuns, InstallRunsSysinstWithNoShellAndNewsRunsGazetteWithoutArguments) {
  WriteIni("User=root\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  dir.Write("mail/root", kBobMailbox);
  // Each run appends its path, argument count and arguments, so both programs can log to one file.
  // The checks match from the program name on, as the path before it changes with the scratch
  // directory.
  const char* script = "#!/bin/sh\necho \"$0 $# [$*]\" >> \"$KOVALA_DRIVE_K/ran\"\n";
  dir.Write("bin/sysinst.exe", script);
  dir.Write("bin/gazette.exe", script);
  // Write creates plain files without the execute bit, and the scripts could not be started
  // without it.
  for (const char* p : {"bin/sysinst.exe", "bin/gazette.exe"})
    std::filesystem::permissions(dir / p, std::filesystem::perms::owner_all);
  EXPECT_EQ(Run("<A-i><A-n><F11><F10>x"), 0);
  std::string ran = dir.Read("ran");
  EXPECT_NE(ran.find("sysinst.exe 1 [-noshell]\n"), std::string::npos) << ran;
  EXPECT_NE(ran.find("gazette.exe 0 []\n"), std::string::npos) << ran;
  EXPECT_TRUE(Shot(0, "Hello Bob"));
  // The swap file of the news reader is gone again.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "spool"));
}

TEST_F(ChildRuns, NewsWithoutItsProgramIsReported) {
  WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  EXPECT_EQ(Run("<A-n><F11><Enter><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "gazette.exe"));
  EXPECT_TRUE(Shot(0, "Error Notice"));
}

TEST_F(ChildRuns, DosShellWithoutAnyInterpreterShowsTheNotice) {
  WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  unsetenv("COMSPEC");
  // Both variables must go: with either one left, there could still be an interpreter to start.
  unsetenv("SHELL");
  EXPECT_EQ(Run("<F10>d<F11><Enter><F10>x"), 0);
  std::string notice = MessageCatalogue(3366);
  // Only the first line is looked for, since a notice of several lines is not one unbroken string
  // on the screen.
  EXPECT_TRUE(Shot(0, notice.substr(0, notice.find('\n'))));
}

TEST_F(ChildRuns, DosShellRunsTheInterpreterAndTheListComesBack) {
  WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  dir.Write("bin/myshell", "#!/bin/sh\necho ran > \"$KOVALA_DRIVE_K/shell-ran\"\n");
  std::filesystem::permissions(dir / "bin/myshell", std::filesystem::perms::owner_all);
  // SHELL is left alone here, so the marker file also shows that COMSPEC is preferred to it.
  setenv("COMSPEC", (dir / "bin/myshell").c_str(), 1);
  EXPECT_EQ(Run("<F10>d<F11><F10>x"), 0);
  EXPECT_EQ(dir.Read("shell-ran"), "ran\n");
  EXPECT_TRUE(Shot(0, "Hello Bob"));
}

}  // namespace
