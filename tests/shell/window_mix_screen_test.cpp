// Several windows of the mailer open at once, driven through the whole
// program on the memory screen: what one window posts or leaves behind must
// reach the window it is meant for, whichever window is active.
#include "config/session.h"
#include "shell/mailer_run.h"
#include "spool/spool.h"

namespace {

std::string Message(const std::string& subject, const std::string& from = "alice@x") {
  return "\x01\x01\x01\nFrom: " + from + "\nTo: bob\nSubject: " + subject + "\n\nText of " +
         subject + ".\n";
}

class WindowMix : public MailerRun {
 protected:
  std::vector<uint32_t> selections;  // the list's selection, sampled with F9

  // F9 appends a fourth message, from dave@y, to the mailbox instead.
  void MailArrivesOnF9() {
    extraSetup = [this] {
      BindKey(kKeyF9,
              [this] { dir.Write("mail/bob", dir.Read("mail/bob") + Message("Four", "dave@y")); });
    };
  }

  void SetUp() override {
    MailerRun::SetUp();
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\nSite=mysite\r\n");
    dir.Write("kovala/systems", "bar Any\nmysite local\n");
    dir.Write("mail/bob", Message("One") + Message("Two") + Message("Three"));
    dir.Write("spool/bar/C/" + SpoolFileName("C.bar0002"),
              "S D.mysite0001 D.bar0001 bob - D.bar0001 0666 bob\n");
    extraSetup = [this] {
      BindKey(kKeyF9, [this] { selections.push_back(gState.currentMessage); });
    };
  }
};

}  // namespace

// The job window opened first, the message window last, and F6 round once:
// the job window lies just below the message window. Delete in the message
// window closes it and moves the list on, not the job window's bar.
TEST_F(WindowMix, DeleteInTheMessageWindowMovesTheListWhenTheJobWindowLiesBelow) {
  EXPECT_EQ(Run("<A-m>t<F6><A-r><F6><F6><F6><F11><A-d><F9><F11><A-c><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "Msg: 01/03"));
  ASSERT_EQ(selections.size(), 1u);
  EXPECT_EQ(selections[0], 1u);
}

// Mail that arrives while the list shows search results is numbered after
// the last message of the mailbox, not after the last one listed.
TEST_F(WindowMix, MailArrivingInTheSearchedViewIsNumberedAfterTheWholeMailbox) {
  MailArrivesOnF9();
  EXPECT_EQ(Run("<F10>fTwo<A-s><A-h><F11><F9><A-r><Esc><Enter><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "*Searched*")) << shots[0];
  std::string list = shots[1];
  size_t at = list.find("dave@y");
  ASSERT_NE(at, std::string::npos) << list;
  size_t rowStart = list.rfind('\n', at) + 1;
  // The row of the new message, after the frame: its number first.
  EXPECT_EQ(list.substr(rowStart + 1, 4), "   4") << list;
}

// Once the list's title names the mailbox (after a search), it names the
// mailbox that is open: after Toggle Mbox each way.
TEST_F(WindowMix, TheListTitleFollowsTheOpenMailboxAfterASearch) {
  dir.Write("mail/bob.2nd", Message("Moved earlier", "erin@z"));
  EXPECT_EQ(Run("<F10>fTwo<A-s><A-h><F10>a<F11><A-m>x<F11><A-m>x<F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 3u);
  auto title = [this](size_t i) {
    return shots[i].substr(0, shots[i].find('\n', shots[i].find('\n') + 1));
  };
  EXPECT_NE(title(0).find("Mailbox: K:\\mail\\bob"), std::string::npos) << title(0);
  EXPECT_NE(title(1).find("Mailbox: K:\\mail\\bob.2nd"), std::string::npos) << title(1);
  EXPECT_TRUE(Shot(1, "erin@z"));
  EXPECT_NE(title(2).find("Mailbox: K:\\mail\\bob"), std::string::npos) << title(2);
  EXPECT_EQ(title(2).find(".2nd"), std::string::npos) << title(2);
}

// Cancel in the update question of Log&out leaves the session as it was,
// its windows included.
TEST_F(WindowMix, CancelledLogoutKeepsTheWindowsOpen) {
  EXPECT_EQ(Run("<A-r><F6><A-l><Down><Enter><F11><Esc><F6><F11><Esc><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "LogOut"));
  EXPECT_TRUE(Shot(1, "Msg: 01/03")) << shots[1];
}

// F1 gives the help of the window that is active, also after F6 went
// round the windows: the message window, the list, the job window.
TEST_F(WindowMix, HelpFollowsTheActiveWindow) {
  EXPECT_EQ(Run("<A-r><F1><F11><Esc><F6><F1><F11><Esc><F6><F1><F11><Esc><Esc>"
                "<A-m>t<F1><F11><Esc><A-c><F10>x"),
            0);
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_TRUE(Shot(0, "The message window")) << shots[0];
  EXPECT_TRUE(Shot(1, "The mailbox list")) << shots[1];
  EXPECT_TRUE(Shot(2, "The message window")) << shots[2];
  EXPECT_TRUE(Shot(3, "Pending UUCP jobs")) << shots[3];
}

// The same arrival, and then Search Reset ends the view: the whole mailbox is
// listed in order, the new message last with its own number, and reading it
// shows its own text.
TEST_F(WindowMix, MailArrivingInTheSearchedViewKeepsItsPlaceWhenTheViewEnds) {
  MailArrivesOnF9();
  EXPECT_EQ(Run("<F10>fTwo<A-s><A-h><F9><A-r><Esc><Enter><F10>a<F11><End><A-r><F11><Esc><F10>x"),
            0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_FALSE(Shot(0, "*Searched*")) << shots[0];
  EXPECT_TRUE(Shot(0, "  1/4  ")) << shots[0];
  std::string list = shots[0];
  size_t at = list.find("dave@y");
  ASSERT_NE(at, std::string::npos) << list;
  EXPECT_EQ(list.substr(list.rfind('\n', at) + 2, 4), "   4") << list;
  EXPECT_LT(list.find("Subj: Three"), at) << list;
  EXPECT_TRUE(Shot(1, "Msg: 04/04")) << shots[1];
  EXPECT_TRUE(Shot(1, "Text of Four.")) << shots[1];
}
