// The compose editor inside the whole mailer on the memory screen, and the
// ways a session can end while a message is being written: what the user
// can reach from the editor (its own keys and menu bar only), a hang-up or
// termination (the checkpoint is written with the latest text, nothing is
// sent), and a close of the session's windows from outside the editor
// (Exit, Log&out, Log&in as another user), which keeps the checkpoint and
// sends nothing either.
#include <signal.h>
#include <sys/stat.h>

#include "compose/checkpoint.h"
#include "kit/edit_window.h"
#include "platform/termination.h"
#include "resources/commands.h"
#include "shell/mailer_run.h"

namespace {

constexpr uint16_t kShotKey = kKeyAltF12;     // no editor window uses it
constexpr uint16_t kActionKey = kKeyCtrlF12;  // nor this one
// Mail > Send to root with the subject "Plans"; the editor opens.
constexpr const char* kStartMessage = "<A-m>sroot<Tab>Plans<Enter>";
constexpr const char* kTyped = "Dear root<Enter>see you";

class ComposeSession : public MailerRun {
 protected:
  std::function<void()> action;  // what kActionKey does

  void SetUp() override {
    MailerRun::SetUp();
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\nSite=mysite\r\nDomain=my.dom\r\n",
             "\r\n[User:bob]\r\nName=Bob Tester\r\n");
    dir.Write("kovala/sequence", std::string("\x10\x00", 2));
    dir.Write("kovala/systems", "hub Any\n");
    dir.Write("kovala/domain", "* hub\n");
    dir.Write("kovala/perms", "");
    extraSetup = [this] {
      BindKey(kShotKey, [this] { shots.push_back(ScreenText()); });
      BindKey(kActionKey, [this] {
        if (action) action();
      });
    };
  }

  // The checkpoint bob left, or "<none>".
  std::string Saved(OutgoingHeader* header = nullptr) const {
    CheckpointData d;
    std::string bytes =
        dir.Exists("users/bob/compose.ckp") ? dir.Read("users/bob/compose.ckp") : "";
    if (!DecodeCheckpoint(bytes, d)) return "<none>";
    if (header) *header = d.header;
    return d.text;
  }
  void ExpectNothingSent() const {
    EXPECT_FALSE(dir.Exists("mail/root")) << "delivered";
    EXPECT_FALSE(dir.Exists("users/bob/OUTFILE.ML")) << "a saved copy of a sent message";
    EXPECT_FALSE(dir.Exists("spool/hub")) << "queued";
  }
};

// F6 (the next window elsewhere), Alt-F4 (the list's close), Alt-L (the
// Login menu in the list) and the menu bar stay the editor's: the typing
// goes on in the text, the File menu is the editor's, without the program's
// Exit, and Alt-L is the editor's Load (its body file does not exist yet).
TEST_F(ComposeSession, TheEditorKeepsTheKeysThatWouldLeaveIt) {
  EXPECT_EQ(Run(std::string(kStartMessage) + "Dear root<F6><A-F4> more<A-F12>" +
                "<A-f><A-F12><Esc><Esc><A-l><A-F12><Esc><A-x><F10>x"),
            0);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_NE(shots[0].find("Dear root more"), std::string::npos) << shots[0];
  EXPECT_EQ(shots[0].substr(0, 30), "  File  Edit  Search  Windows ");
  EXPECT_NE(shots[1].find("Exit (Saves)"), std::string::npos) << shots[1];
  EXPECT_EQ(shots[1].find("Log"), std::string::npos) << shots[1];
  EXPECT_EQ(shots[2].find("Log"), std::string::npos) << shots[2];
  EXPECT_NE(shots[2].find("File not found"), std::string::npos) << shots[2];
  EXPECT_NE(shots[2].find("Dear root more"), std::string::npos) << shots[2];
  ExpectNothingSent();
  EXPECT_EQ(Saved(), "<none>");  // Alt-X abandoned the message
}

struct SignalCase {
  const char* name;
  int sig;
  bool longOperation;  // the signal comes while a command is still at work
  friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
};

class ComposeSignal : public ComposeSession, public ::testing::WithParamInterface<SignalCase> {};

// The way out that can be reached while writing: the terminal goes away or
// the program is told to end. The checkpoint holds the header and every
// character typed, written on the way out; nothing is sent and the
// installation's files are left as Exit leaves them.
TEST_P(ComposeSignal, KeepsTheLatestTextAndSendsNothing) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const SignalCase& c = GetParam();
  std::string expected = "Dear root\nsee you\n";
  action = [&c] {
    raise(c.sig);
    if (!c.longOperation) return;
    // The command goes on after the signal came: what it does is in the
    // text, and so in the checkpoint, before the program ends.
    EditHandle h = ActiveEditWindow();
    for (char ch : std::string(" and more")) TypeEditChar(h, ch);
  };
  // Long enough on the memory screen's clock for the keeper to have written
  // everything typed: the last checkpoint still has what came after.
  std::string idle;
  for (int i = 0; i < 220; ++i) idle += "<End>";
  if (c.longOperation) expected = "Dear root\nsee you and more\n";
  EXPECT_EXIT(Run(std::string(kStartMessage) + kTyped + idle + "<C-F12>"),
              ::testing::KilledBySignal(c.sig), "");
  OutgoingHeader header;
  EXPECT_EQ(Saved(&header), expected);
  EXPECT_EQ(header.to, "root");
  EXPECT_EQ(header.subject, "Plans");
  struct stat st {};
  ASSERT_EQ(stat((dir / "users/bob/compose.ckp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ExpectNothingSent();
  EXPECT_FALSE(dir.Exists("spool/kill_not"));
  EXPECT_NE(Ini().find("User=bob\r\n"), std::string::npos) << Ini();
}

INSTANTIATE_TEST_SUITE_P(Shell, ComposeSignal,
                         ::testing::Values(SignalCase{"Hangup", SIGHUP, false},
                                           SignalCase{"Term", SIGTERM, false},
                                           SignalCase{"HangupDuringACommand", SIGHUP, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                           return std::string(info.param.name);
                         });

struct CloseCase {
  const char* name;
  uint16_t command;   // run from inside the editor
  const char* after;  // keys after the command
};

// Nothing in the editor reaches these commands today; should a way come
// (a hook, a key of the program), the session's windows close under the
// running composition: the checkpoint is kept with the whole text (it is
// written from the text before the window goes), and nothing is sent.
TEST_F(ComposeSession, ClosingTheSessionUnderTheEditorKeepsTheCheckpoint) {
  const CloseCase cases[] = {
      {"Exit", kCmdExit, ""},
      {"Log&out", kCmdLogout, ""},
      // root's first Mail > Send offers nothing of bob's.
      {"Log&in as root", kCmdLogin, "<A-n>root<Tab>root<Enter><Enter><A-m>s<A-F12><Esc><F10>x"},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\nSite=mysite\r\nDomain=my.dom\r\n",
             "\r\n[User:bob]\r\nName=Bob Tester\r\n");
    std::remove((dir / "users/bob/compose.ckp").c_str());
    shots.clear();
    bool editorLeft = true;
    action = [&c, &editorLeft] {
      RunCommand(c.command);
      editorLeft = ActiveEditWindow() != 0;
    };
    EXPECT_EQ(Run(std::string(kStartMessage) + kTyped + "<C-F12>" + c.after), 0);
    EXPECT_FALSE(editorLeft) << "the editor stayed open after the session ended";
    OutgoingHeader header;
    EXPECT_EQ(Saved(&header), "Dear root\nsee you\n");
    EXPECT_EQ(header.to, "root");
    EXPECT_EQ(header.subject, "Plans");
    ExpectNothingSent();
    if (c.command == kCmdLogin) {
      ASSERT_EQ(shots.size(), 1u);
      EXPECT_NE(shots[0].find("Send Mail Header"), std::string::npos) << shots[0];
      EXPECT_EQ(shots[0].find("Unfinished"), std::string::npos) << shots[0];
    }
  }
}

}  // namespace
