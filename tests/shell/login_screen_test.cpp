// Log&in and Log&out with the update question, on the memory screen.
#include "shell/mailer_run.h"

namespace {

class LoginMenu : public MailerRun {
 protected:
  void SetUp() override {
    MailerRun::SetUp();
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
    dir.Write("mail/root",
              "\x01\x01\x01\nFrom admin Mon Dec 21 10:00:00 2026\nFrom: admin@here\n"
              "Subject: For root only\n\nBody.\n");
  }
};

TEST_F(LoginMenu, LogoutCancelKeepsEverythingNoEndsAndLosesTheDeletion) {
  // Delete, then Log&out: Cancel stays; a second Log&out with No ends.
  EXPECT_EQ(Run("<A-m>d<A-l>o<F11><Esc><F11><A-l>o<A-n>"), 0);
  EXPECT_TRUE(Shot(0, "Do you want to Update"));
  EXPECT_TRUE(Shot(1, "Hello Bob"));
  EXPECT_EQ(dir.Read("mail/bob"), kBobMailbox);
  EXPECT_NE(Ini().find("User=\r\n"), std::string::npos);
  EXPECT_FALSE(dir.Exists("mail/bob.bak"));
}

TEST_F(LoginMenu, LogoutWithoutChangesAsksNothing) {
  EXPECT_EQ(Run("<A-l>o"), 0);
  EXPECT_NE(Ini().find("User=\r\n"), std::string::npos);
}

TEST_F(LoginMenu, ReloginWithYesSavesThenShowsTheOtherUsersMailbox) {
  EXPECT_EQ(Run("<A-m>d<A-l>i<A-y><F11>root<Tab>root<Enter><F11><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Login Prompt"));
  EXPECT_TRUE(Shot(1, "For root only"));
  EXPECT_TRUE(Shot(1, "Mbox: K:\\mail\\root"));
  EXPECT_TRUE(dir.Exists("mail/bob.bak"));
  EXPECT_EQ(dir.Read("mail/bob"), "");  // the deleted message is gone
  EXPECT_NE(Ini().find("User=root\r\n"), std::string::npos);
}

TEST_F(LoginMenu, CancelledReloginAfterSaveReadsTheMailboxAgain) {
  // The saved mailbox holds nothing any more: reading it again says so.
  EXPECT_EQ(Run("<A-m>d<A-l>i<A-y><Esc><F11><Enter><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Mailbox is Empty!"));
  EXPECT_NE(Ini().find("User=bob\r\n"), std::string::npos);
}

}  // namespace
