// Mail > Send and Add Alias through the whole mailer on the memory screen:
// the header dialog with its checks and the alias picker, the composition's
// hand-over to the send path (the editor replaced by a stand-in that writes
// the text), and the message window's Add Alias.
#include "compose/compose.h"
#include "compose/editor.h"
#include "kit/event.h"
#include "platform/dos_file.h"
#include "resources/commands.h"
#include "shell/mailer_run.h"

namespace {

class ComposeScreen : public MailerRun {
 protected:
  void SetUp() override {
    MailerRun::SetUp();
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\nSite=mysite\r\nDomain=my.dom\r\n",
             "\r\n[User:bob]\r\nName=Bob Tester\r\nOrganization=Lab\r\n");
    dir.Write("kovala/sequence", std::string("\x10\x00", 2));
    dir.Write("kovala/systems", "hub Any\n");
    dir.Write("kovala/domain", "* hub\n");
    dir.Write("kovala/alias", "staff   root,bob\n");
    dir.Write("kovala/perms", "");
    extraSetup = [this] {
      SetComposeEditor([this](const std::string& body, int, int, int, int) {
        ++editorRuns;
        if (text.empty()) return false;
        FilePtr f = DosOpenPtr(body, "wb");
        fputs(text.c_str(), f.get());
        return true;
      });
      // The message window's Add Alias, reached by a key of its own here.
      BindKey(kKeyF9, [] { RunCommand(kCmdAddAlias); });
    };
  }
  void TearDown() override {
    SetComposeEditor(nullptr);
    BindKey(kKeyF9, nullptr);
    MailerRun::TearDown();
  }
  std::string text = "Hello root.\n";
  int editorRuns = 0;
};

TEST_F(ComposeScreen, SendDeliversLocallyQueuesAndSavesACopy) {
  EXPECT_EQ(Run("<A-m>s<F11>staff<Tab>Plans<Tab><Tab>x@far.dom<F11><Enter><Enter><F10>x<Enter>"),
            0);
  EXPECT_TRUE(Shot(0, "Send Mail Header")) << shots[0];
  EXPECT_TRUE(Shot(0, "Reply-To:"));
  EXPECT_TRUE(Shot(0, "bob@my.dom"));  // Reply-To filled in
  EXPECT_EQ(editorRuns, 1);
  // The system alias key was expanded in the dialog; root and bob got copies.
  std::string root = dir.Read("mail/root");
  EXPECT_EQ(root.compare(0, 4, "\x01\x01\x01\n"), 0);
  EXPECT_NE(root.find("\nTo: root,bob\n"), std::string::npos) << root;
  EXPECT_NE(root.find("\nFrom: bob@my.dom   (Bob Tester)\n"), std::string::npos);
  EXPECT_NE(root.find("\nOrganization: Lab\n"), std::string::npos);
  EXPECT_NE(root.find("\nMessage-ID: <0017."), std::string::npos);
  EXPECT_EQ(root.substr(root.size() - 13), "\nHello root.\n");
  EXPECT_NE(dir.Read("mail/bob").find("Hello root."), std::string::npos);
  // The Bcc recipient got a job of its own with the Bcc line.
  bool bccJob = false;
  for (const auto& e : std::filesystem::directory_iterator(dir / "spool/hub/D")) {
    std::string data = ScratchDir::ReadFile(e.path());
    if (data.find("Bcc: x@far.dom\n\nHello root.") != std::string::npos) bccJob = true;
  }
  EXPECT_TRUE(bccJob);
  EXPECT_NE(dir.Read("users/bob/OUTFILE.ML").find("Hello root."), std::string::npos);
  // The work files are gone with the process's work directory.
  EXPECT_FALSE(dir.Exists("$$$.$$$"));
}

TEST_F(ComposeScreen, EmptyToOrSubjectTonesAndStays) {
  ClearToneLog();
  EXPECT_EQ(Run("<A-m>s<Enter>root<Enter><F11><Esc><F10>x"), 0);
  ASSERT_EQ(ToneLog().size(), 2u);
  EXPECT_EQ(ToneLog()[0].divisor, 1500u);
  EXPECT_TRUE(Shot(0, "Send Mail Header"))
      << (shots.empty() ? "" : shots[0]);  // still in the dialog
  EXPECT_EQ(editorRuns, 0);
  EXPECT_FALSE(dir.Exists("mail/root"));
}

TEST_F(ComposeScreen, UnknownLocalUserIsNamedAndTheDialogStays) {
  EXPECT_EQ(Run("<A-m>s<F11>nobody<Tab>Hi<Enter><F11><Enter><F11><Esc><F10>x"), 0);
  EXPECT_TRUE(Shot(1, "Local user 'nobody' not found")) << shots[1];
  EXPECT_TRUE(Shot(2, "Send Mail Header"));
  EXPECT_EQ(editorRuns, 0);
}

TEST_F(ComposeScreen, AliasPickerFillsTheFieldAndTheEncryptionId) {
  dir.Write("users/bob/alias", "; mine\r\nhub   admin@hub   Hub Admin\r\nroot   root\r\n");
  EXPECT_EQ(Run("<A-m>s<A-a><F11><Enter><F11><Esc><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Alias List")) << shots[0];
  EXPECT_TRUE(Shot(0, "hub   admin@hub   Hub Admin"));
  EXPECT_TRUE(Shot(1, "admin@hub"));
  EXPECT_EQ(gAutoEncryptKey, "  Hub Admin");
}

TEST_F(ComposeScreen, AliasButtonWithoutAliasFileSaysSo) {
  EXPECT_EQ(Run("<A-m>s<A-a><F11><Enter><Esc><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Can't open Alias file:")) << shots[0];
}

TEST_F(ComposeScreen, AddAliasAppendsTheSendersEntry) {
  dir.Write("users/bob/alias", "old   x@y");  // no line end after the last line
  EXPECT_EQ(Run("<A-r><F9><F11>al<Enter><Esc><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Add To Alias List")) << shots[0];
  EXPECT_TRUE(Shot(0, "alice@wonder.example"));
  EXPECT_EQ(dir.Read("users/bob/alias"), "old   x@y\r\nal   alice@wonder.example\r\n");
}

TEST_F(ComposeScreen, AddAliasWithABlankNameBeepsAndStays) {
  dir.Write("users/bob/alias", "");
  ClearToneLog();
  EXPECT_EQ(Run("<A-r><F9>   <Enter><F11><Esc><Esc><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Add To Alias List"));
  ASSERT_EQ(ToneLog().size(), 1u);
  EXPECT_EQ(ToneLog()[0].divisor, 3000u);
  EXPECT_EQ(dir.Read("users/bob/alias"), "");
}

}  // namespace
