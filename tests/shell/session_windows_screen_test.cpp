// The windows of a session and the message they show: the commands of the
// message window act on the message it shows, in the mailbox it was read
// from; a change of user closes every window of the old session; Exit and
// Quit (Update) end at once whatever is open.
#include <string>
#include <vector>

#include "kit/dialog.h"
#include "kit/window.h"
#include "mailbox/mailbox.h"
#include "reader/reader.h"
#include "resources/commands.h"
#include "shell/mailer_run.h"

namespace {

std::string Message(int n, bool needle) {
  return "\x01\x01\x01\nFrom: sender" + std::to_string(n) + "@x\nTo: bob\nSubject: Number " +
         std::to_string(n) + "\n\n" + (needle ? "a needle here\n" : "nothing\n");
}

// Five messages; "needle" in messages 1, 2 and 4.
std::string FiveMessages() {
  std::string box;
  for (int n = 1; n <= 5; ++n) box += Message(n, n == 1 || n == 2 || n == 4);
  return box;
}

// The mailbox as a save writes it (separator line of its own, then the
// message's lines), with the given messages kept.
std::string Kept(std::initializer_list<int> numbers) {
  std::string box;
  for (int n : numbers) {
    std::string m = Message(n, n == 1 || n == 2 || n == 4);
    box += "\x01\x01\x01\r\n" + m.substr(4);
  }
  return box;
}

class SessionWindows : public MailerRun {
 protected:
  std::vector<uint16_t> sampled;                // commands sampled with F8
  std::vector<std::vector<bool>> enabledShots;  // one per F8
  std::vector<bool> messageWindowShots;         // F7: a message window is open

  void SetUp() override {
    MailerRun::SetUp();
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n", "\r\n[User:bob]\r\n");
    dir.Write("mail/bob", FiveMessages());
    extraSetup = [this] {
      BindKey(kKeyF8, [this] {
        std::vector<bool> on;
        for (uint16_t c : sampled) on.push_back(CommandEnabled(c));
        enabledShots.push_back(on);
      });
      BindKey(kKeyF7, [this] { messageWindowShots.push_back(MessageWindowOpen()); });
    };
  }
};

// Show redraws the list of the searched view with its first entry current;
// Delete in the message window still marks the shown message 4.
TEST_F(SessionWindows, DeleteAfterShowMarksTheShownMessage) {
  EXPECT_EQ(Run("<Down><Down><Down><A-r><A-e>needle<Click 11 17><A-s><F11><A-h><F11>"
                "<A-d><F10>q"),
            0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "in 3 messages."));
  EXPECT_TRUE(Shot(1, "Msg: 04/05"));
  EXPECT_EQ(dir.Read("mail/bob"), Kept({1, 2, 3, 5}));
}

// The list's selection moved while the message was open: Delete marks the
// shown message 3, not the selected 5, and the list moves on from 3.
TEST_F(SessionWindows, DeleteAfterTheListMovedMarksTheShownMessage) {
  EXPECT_EQ(Run("<Down><Down><A-r><F6><Down><Down><F6><A-d><F11><F10>q"), 0);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(Shot(0, "4/5"));
  EXPECT_EQ(dir.Read("mail/bob"), Kept({1, 2, 4, 5}));
}

TEST_F(SessionWindows, MoveAfterTheListMovedMarksTheShownMessage) {
  EXPECT_EQ(Run("<Down><A-r><F6><Down><Down><F6><A-v><F10>q"), 0);
  EXPECT_EQ(dir.Read("mail/bob"), Kept({1, 3, 4, 5}));
  EXPECT_EQ(dir.Read("mail/bob.2nd"), Kept({2}));
}

// Mail > Delete, Mail > Move and the bar's Move of the list, chosen while
// a message window is open, act on the list's current message and close
// the message window, and the list moves on from there: to 3 after
// message 2, to 5 after message 4 when the list went there meanwhile (the
// message read, 2, goes to the read file).
TEST_F(SessionWindows, TheListsDeleteAndMoveCloseAnOpenMessageWindow) {
  struct Case {
    const char* keys;
    std::initializer_list<int> kept, moved;
    const char* position;
  };
  const Case cases[] = {
      {"<Down><A-r><F6><A-m>d", {1, 3, 4, 5}, {}, "3/5"},
      {"<Down><A-r><F6><Down><Down><A-m>d", {1, 3, 5}, {}, "5/5"},
      {"<Down><A-r><F6><A-m>v", {1, 3, 4, 5}, {2}, "3/5"},
      {"<Down><A-r><F6><A-v>", {1, 3, 4, 5}, {2}, "3/5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    dir.Write("mail/bob", FiveMessages());
    std::remove((dir / "mail/bob.2nd").c_str());
    shots.clear();
    messageWindowShots.clear();
    EXPECT_EQ(Run(std::string(c.keys) + "<F7><F11><F10>q"), 0);
    EXPECT_EQ(messageWindowShots, std::vector<bool>{false});
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(Shot(0, c.position)) << shots[0];
    EXPECT_EQ(dir.Read("mail/bob"), Kept(c.kept));
    if (c.moved.size() > 0) {
      EXPECT_EQ(dir.Read("mail/bob.2nd"), Kept(c.moved));
    }
  }
}

// Toggle Mbox and Mailbox would change the list under the open window: they
// are off while a message is shown and on again when it closes.
TEST_F(SessionWindows, ToggleMboxAndMailboxAreOffWhileAMessageIsShown) {
  dir.Write("mail/bob.2nd", Message(9, false));
  sampled = {kCmdToggleMbox, kCmdMailbox};
  EXPECT_EQ(Run("<F8><A-r><F6><F8><A-o><F11><F6><Esc><F8><F10>q"), 0);
  ASSERT_EQ(enabledShots.size(), 3u);
  EXPECT_EQ(enabledShots[0], (std::vector<bool>{true, true}));
  EXPECT_EQ(enabledShots[1], (std::vector<bool>{false, false}));
  EXPECT_EQ(enabledShots[2], (std::vector<bool>{true, true}));
  EXPECT_FALSE(Shot(0, "Number 9"));
  EXPECT_TRUE(Shot(0, "Mbox: K:\\mail\\bob"));
  EXPECT_FALSE(Shot(0, "bob.2nd"));
  EXPECT_EQ(dir.Read("mail/bob"), Kept({2, 3, 4, 5}));
  EXPECT_EQ(dir.Read("mail/bob.2nd"), Message(9, false));
}

// Log&in as another user closes bob's message window first: F6 cannot bring
// it back, and nothing of it acts on root's mailbox.
TEST_F(SessionWindows, LoginClosesTheWindowsOfTheOldSession) {
  dir.Write("mail/root", Message(7, false));
  EXPECT_EQ(Run("<A-r><F6><A-l>i<A-n>root<Tab>root<Enter><F7><F6><F7><F11><A-d><F10>q"), 0);
  EXPECT_EQ(messageWindowShots, (std::vector<bool>{false, false}));
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_FALSE(Shot(0, "Mailbox: K:\\mail\\bob, Msg"));
  EXPECT_TRUE(Shot(0, "Mbox: K:\\mail\\root"));
  // Alt-D (Delete of a message window) finds none; root's message stays.
  EXPECT_EQ(dir.Read("mail/root"), Kept({7}));
  EXPECT_EQ(dir.Read("mail/bob"), FiveMessages());
}

TEST_F(SessionWindows, LogoutClosesTheMessageWindowAndEnds) {
  EXPECT_EQ(Run("<A-r><F6><A-l>o<A-n><F11><Esc>"), 0);
  EXPECT_TRUE(shots.empty());
  EXPECT_FALSE(dir.Exists("spool/kill_not"));
}

// Exit and Quit (Update) from the list with a message window open end the
// program at once: nothing after them is read.
TEST_F(SessionWindows, ExitAndQuitEndAtOnceWithAMessageWindowOpen) {
  EXPECT_EQ(Run("<A-r><F6><F10>x<F11><Esc>"), 0);
  EXPECT_TRUE(shots.empty());
  EXPECT_FALSE(dir.Exists("spool/kill_not"));
  EXPECT_EQ(dir.Read("mail/bob"), FiveMessages());
  shots.clear();
  // Message 1 deleted, message 2 read: the save keeps 3 to 5.
  EXPECT_EQ(Run("<A-m>d<A-r><F6><F10>q<F11><Esc>"), 0);
  EXPECT_TRUE(shots.empty());
  EXPECT_FALSE(dir.Exists("spool/kill_not"));
  EXPECT_EQ(dir.Read("mail/bob"), Kept({3, 4, 5}));
}

// The F12 box over the message window keeps the window's own menu on row 0.
TEST_F(SessionWindows, TheInformationBoxKeepsTheMessageWindowsMenuBar) {
  EXPECT_EQ(Run("<A-r><F11><F12><F11><Esc><F11><Esc><F10>x"), 0);
  ASSERT_EQ(shots.size(), 3u);
  for (size_t i = 0; i < shots.size(); ++i) {
    std::string row0 = shots[i].substr(0, shots[i].find('\n'));
    EXPECT_NE(row0.find("RepFrom"), std::string::npos) << i << ": " << row0;
  }
  EXPECT_TRUE(Shot(1, "Misc. Information"));
  EXPECT_FALSE(Shot(2, "Misc. Information"));
}

}  // namespace

namespace {

// While "No Unread Mail" is up, the status line already names the mailbox
// that is missing, with its empty count.
TEST_F(SessionWindows, NoUnreadMailShowsTheMissingMailboxInTheStatusLine) {
  EXPECT_EQ(Run("<Down><Down><A-o><F11><Enter><A-l>i<A-n>root<Tab>root<Enter><F11><Enter><F10>x"),
            0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "No Unread Mail"));
  EXPECT_TRUE(Shot(0, "Mbox: K:\\mail\\bob.2nd"));
  EXPECT_TRUE(Shot(0, "0/0"));
  EXPECT_TRUE(Shot(1, "No Unread Mail"));
  EXPECT_TRUE(Shot(1, "Mbox: K:\\mail\\root"));
  EXPECT_TRUE(Shot(1, "0/0"));
}

}  // namespace

namespace {

// Mail that arrived while a message was read is announced when the window
// closes; the list still moves on to the next message after the notice.
TEST_F(SessionWindows, TheListMovesOnAfterTheNewMailNotice) {
  extraSetup = [this, inner = extraSetup] {
    inner();
    BindKey(kKeyF9, [this] { dir.Write("mail/bob", FiveMessages() + Message(6, false)); });
  };
  EXPECT_EQ(Run("<A-r><F9><Esc><F11><Enter><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "New Mail Has Arrived"));
  EXPECT_TRUE(Shot(1, "2/6"));
}

}  // namespace

namespace {

// A mailbox cut short while open: Quit (Update) refuses, says so, and the
// mailer stays, reading the mailbox again with a word that it changed.
TEST_F(SessionWindows, QuitUpdateOfAMailboxCutShortStaysInTheProgram) {
  std::string cut = Message(1, true) + Message(2, true);
  extraSetup = [this, inner = extraSetup, cut] {
    inner();
    BindKey(kKeyF9, [this, cut] { dir.Write("mail/bob", cut); });
  };
  EXPECT_EQ(Run("<A-m>d<F9><F10>q<F11><Enter><F11><Enter><F11><Enter><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_TRUE(Shot(0, "The mailbox has changed since it was read"));
  EXPECT_TRUE(Shot(1, "Nothing was saved, and the mailer goes on."));
  EXPECT_TRUE(Shot(2, "The mailbox changed on disk"));
  EXPECT_TRUE(Shot(3, "2/2"));
  EXPECT_FALSE(Shot(3, "Number 3"));
  EXPECT_EQ(dir.Read("mail/bob"), cut);
  EXPECT_FALSE(dir.Exists("mail/bob.bak"));
}

// A file put in the mailbox's place (same length, another file) is read
// again too: the index's offsets belong to the old one.
TEST_F(SessionWindows, AMailboxReplacedByAnotherFileIsReadAgain) {
  std::string other = FiveMessages();
  other.replace(other.find("Number 1"), 8, "Renamed1");
  extraSetup = [this, inner = extraSetup, other] {
    inner();
    BindKey(kKeyF9, [this, other] {
      dir.Write("mail/bob.new", other);
      std::filesystem::rename(dir / "mail/bob.new", dir / "mail/bob");
    });
  };
  EXPECT_EQ(Run("<A-r><F9><Esc><F11><Enter><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "The mailbox changed on disk"));
  EXPECT_TRUE(Shot(1, "Renamed1"));
}

}  // namespace

namespace {

// The update question and Quit (Update) follow the list from the first read
// of a run on, whatever the run before left behind.
TEST_F(SessionWindows, QuitUpdateFollowsTheListFromTheFirstRead) {
  dir.Write("pub/other", Message(8, false));
  sampled = {kCmdQuitUpdate};
  EXPECT_EQ(Run("<A-m>mK:\\pub\\other<Enter><F8><F10>x"), 0);
  shots.clear();
  // The second run starts as a fresh program does: no list hooks yet.
  gMailboxListHooks = MailboxListHooks{};
  EXPECT_EQ(Run("<F8><A-m>d<A-l>o<F11><A-n>"), 0);
  ASSERT_EQ(enabledShots.size(), 2u);
  EXPECT_EQ(enabledShots[0], std::vector<bool>{false});  // a mailbox outside the mail directory
  EXPECT_EQ(enabledShots[1], std::vector<bool>{true});
  EXPECT_TRUE(Shot(0, "Do you want to Update"));
}

}  // namespace
