// Whole sessions on the memory screen: saving or not at the end, new mail
// arriving while a message is read, a login that switches the mailbox.
#include "shell/mailer_run.h"
#include "support/help_context.h"

namespace {

// Appended to kBobMailbox, this gives a file that still begins with the old bytes and holds one
// message more, which is how new mail looks to the mailer.
constexpr const char* kSecondMessage =
    "\x01\x01\x01\nFrom carol Tue Dec 22 09:00:00 2026\nFrom: carol@else.example\nTo: bob\n"
    "Subject: Second one\nDate: Tue, 22 Dec 2026 09:00:00 +0000\n\nMore.\n";

class Session : public MailerRun {
 protected:
  void SetUp() override {
    MailerRun::SetUp();
    // With a user named and LoginAlways=0 a run starts in bob's mailbox without a login dialog; a
    // test that needs other settings calls WriteIni again before Run.
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  }
  // F9 rewrites bob's mailbox behind the mailer's back.
  void OnF9(std::string mailbox) {
    // The lambdas hold their own copy of the mailbox text, because the key is pressed during Run,
    // long after OnF9 has returned.
    extraSetup = [this, mailbox] {
      BindKey(kKeyF9, [this, mailbox] { dir.Write("mail/bob", mailbox); });
    };
  }
};

TEST_F(Session, ExitKeepsTheDeletedMessageQuitUpdateRemovesIt) {
  EXPECT_EQ(Run("<A-m>d<F10>x"), 0);
  EXPECT_EQ(dir.Read("mail/bob"), kBobMailbox);
  // This second run works on the files the first one left, so it also depends on Exit having kept
  // the message. Once the only message is removed, the mailbox stays as an empty file.
  EXPECT_EQ(Run("<A-m>d<F10>q"), 0);
  EXPECT_EQ(dir.Read("mail/bob"), "");
  EXPECT_TRUE(dir.Exists("mail/bob.bak"));
}

TEST_F(Session, MailArrivingWhileAMessageIsReadIsAnnouncedAndAppended) {
  OnF9(std::string(kBobMailbox) + kSecondMessage);
  // F9 changes the file while the message is open, but the notice is looked for only after Esc has
  // closed it: shot 0 is the notice, Enter dismisses it, and shot 1 is the list with both
  // messages.
  EXPECT_EQ(Run("<A-r><F9><Esc><F11><Enter><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "New Mail Has Arrived"));
  EXPECT_TRUE(Shot(1, "Second one"));
  EXPECT_TRUE(Shot(1, "Hello Bob"));
  EXPECT_TRUE(Shot(1, "/2"));
}

TEST_F(Session, AMailboxThatShrankIsAnnouncedAndReadAgain) {
  // The old index no longer describes the file: it is read whole.
  OnF9("\x01\x01\x01\nFrom c Tue Dec 22 09:00:00 2026\nSubject: Short\n\nX\n");
  EXPECT_EQ(Run("<A-r><F9><Esc><F11><Enter><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "The mailbox changed on disk"));
  EXPECT_FALSE(Shot(0, "New Mail Has Arrived"));
  EXPECT_TRUE(Shot(1, "Short"));
  EXPECT_FALSE(Shot(1, "Hello Bob"));
}

TEST_F(Session, LogoutWithoutTheQuestionEndsAtOnce) {
  // New mail is waiting, but no question means no bracket and no check.
  OnF9(std::string(kBobMailbox) + kSecondMessage);
  EXPECT_EQ(Run("<F9><A-l>o<F11><Enter>"), 0);
  // F11 stands after the logout keys, so a mailer still running would have taken a shot; none
  // means the session was over by then.
  EXPECT_TRUE(shots.empty());
  EXPECT_NE(Ini().find("User=\r\n"), std::string::npos);
}

TEST_F(Session, EveryShellDialogPushesItsHelpScreenAndPopsIt) {
  // In each group F12 brings up the help context display, F11 takes the shot, and the next two
  // keys close the display and then the dialog. The last F12 is pressed with no dialog open, so
  // screen 100 there shows that the earlier contexts were popped.
  EXPECT_EQ(Run("<A-m>c<F12><F11><Esc><Esc><A-m>p<F12><F11><Esc><Esc><A-h>s<F12><F11><Esc><Enter>"
                "<A-l>i<F12><F11><Esc><Esc><F12><F11><Esc><F10>x"),
            0);
  ASSERT_EQ(shots.size(), 5u);
  EXPECT_TRUE(Shot(0, "Screen #225"));
  EXPECT_TRUE(Shot(1, "Screen #225"));
  EXPECT_TRUE(Shot(2, "Screen #235"));
  EXPECT_TRUE(Shot(3, "Screen #220"));
  EXPECT_TRUE(Shot(4, "Screen #100"));
  EXPECT_TRUE(Shot(0, "Dialog Item #"));
  EXPECT_FALSE(Shot(4, "Dialog Item #"));
  EXPECT_TRUE(Shot(4, "Help Item #201 - C9"));
  EXPECT_EQ(HelpContextDepth(), 1);
}

TEST_F(Session, WrongPasswordIsAnInvalidLogin) {
  WriteIni("User=\r\nLoginAlways=1\r\nLogoutExit=0\r\n");
  // Enter dismisses the notice and Esc leaves the login dialog, which ends the run without File >
  // Exit.
  EXPECT_EQ(Run("bob<Tab>bob12<Enter><F11><Enter><Esc>"), 0);
  EXPECT_TRUE(Shot(0, "Invalid Login"));
  EXPECT_NE(Ini().find("User=\r\n"), std::string::npos);
}

TEST_F(Session, ANewUsersMailboxIsReadOnceTheLoginDialogHasClosed) {
  // An empty mailbox makes reading it raise a notice, and that notice marks the moment of the
  // read: shot 1 must show it with the login dialog already gone.
  dir.Write("mail/root", "");
  EXPECT_EQ(Run("<A-l>i<F11>root<Tab>root<Enter><F11><Enter><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_TRUE(Shot(0, "Login Prompt"));
  EXPECT_TRUE(Shot(1, "Mailbox is Empty!"));
  EXPECT_FALSE(Shot(1, "Login Prompt"));
  EXPECT_TRUE(Shot(2, "Mbox: K:\\mail\\root"));
}

TEST_F(Session, OptionsShowAnEmptyHighlightListAsEmpty) {
  WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n",
           "\r\n[User:bob]\r\nHighlights=\r\nHideLines=X-Spam:;\r\n");
  EXPECT_EQ(Run("<A-m>p<F11><Esc><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Mail Options"));
  EXPECT_TRUE(Shot(0, "X-Spam:;"));
  EXPECT_FALSE(Shot(0, "From:;To:;Subject:;"));
  // The setting in use falls back to the default list when the key is empty, while the dialog
  // shows the empty value.
  EXPECT_EQ(gState.user.highlights, "From:;To:;Subject:;");
}

}  // namespace
