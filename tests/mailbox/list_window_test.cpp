// The mailbox list in the main window, driven through the whole mailer on
// the memory screen.
#include "shell/mailer_run.h"

namespace {

// The text for a smaller count is an exact beginning of the text for a larger one with the same
// sender; a later test cuts out the added message that way.
std::string Mailbox(int count, const std::string& who = "sender") {
  std::string m;
  for (int i = 1; i <= count; ++i) {
    m += "\x01\x01\x01\nFrom " + who + " Mon Dec 21 10:00:00 2026\nFrom: " + who + "@far.example\n";
    m += "Subject: Message number " + std::to_string(i) + "\nDate: Mon, 21 Dec 2026 10:00:00 +0000\n\n";
    m += "Body " + std::to_string(i) + ".\n";
  }
  return m;
}

// Run plays a key script in which each <F11> adds a screen to shots, so a test first runs the
// whole script and then checks the shots by index.
class ListWindow : public MailerRun {
 protected:
  void UseMailbox(int count) {
    dir.Write("mail/bob", Mailbox(count));
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  }
  // The screen row of a shot.
  std::string Row(size_t shot, int row) const {
    std::vector<std::string> lines;
    std::string s = shots.at(shot);
    size_t start = 0;
    for (int r = 0; r <= row; ++r) {
      size_t nl = s.find('\n', start);
      if (r == row) return s.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      start = nl + 1;
    }
    return "";
  }
};

TEST_F(ListWindow, MovementKeysFollowTheListRules) {
  UseMailbox(30);
  // 22 list rows: a page holds 11 entries.
  struct Step {
    const char* keys;
    const char* position;
    const char* firstSubject;  // subject shown on the list's first entry
  } steps[] = {
      {"", "  1/30 ", "Message number 1"},
      {"<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>", " 12/30 ", "Message number 2"},
      {"<Up>", " 11/30 ", "Message number 2"},
      {"<End>", " 30/30 ", "Message number 20"},
      {"<Home>", "  1/30 ", "Message number 1"},
      {"<PgDn>", " 11/30 ", "Message number 11"},
      {"<PgDn>", " 30/30 ", "Message number 20"},
      {"<PgUp>", " 20/30 ", "Message number 10"},
      {"<C-PgUp>", "  1/30 ", "Message number 1"},
      {"<Up>", "  1/30 ", "Message number 1"},
  };
  std::string keys;
  // The steps form one script, so each starts where the one before ended. Eleven Downs from entry
  // 1 reach 12, one more than a page holds, and the list scrolls by one. End puts entry 20 on top,
  // as 20 to 30 are the last eleven.
  for (const Step& s : steps) keys += std::string(s.keys) + "<F11>";
  EXPECT_EQ(Run(keys + "<F10>x"), 0);
  ASSERT_EQ(shots.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_NE(Row(i, 24).find(steps[i].position), std::string::npos) << i << ": " << Row(i, 24);
    // Each entry takes two rows and the first starts at row 2, so row 3 is its subject row.
    EXPECT_NE(Row(i, 3).find(steps[i].firstSubject), std::string::npos) << i << ": " << Row(i, 3);
  }
}

TEST_F(ListWindow, StatusMarksFollowDeleteMoveUndeleteAndRestore) {
  UseMailbox(3);
  // Delete 1 (moves on to 2), Move 2 (moves on to 3), back Up twice, Undelete,
  // then delete 1 again and Restore just this message.
  EXPECT_EQ(Run("<A-m>d<F11><A-m>v<F11><Up><Up><A-m>u<F11><A-m>d<Up><F10>r<Enter><F11><F10>x"), 0);
  std::string marks1 = Row(0, 2).substr(73, 5);
  // The literal is split because D is a hex digit and would be read into the \xF9 escape.
  EXPECT_EQ(marks1.substr(0, 3), "U\xF9" "D");
  EXPECT_EQ(Row(1, 4).substr(73, 2), "U" "M");
  EXPECT_EQ(Row(2, 2).substr(73, 3), "U\xF9\xF9");
  EXPECT_EQ(Row(3, 2).substr(73, 5), "U\xF9\xF9\xF9\xF9");
}

TEST_F(ListWindow, ToggleMboxWithoutSecondFileShowsNoUnreadMailAndComesBack) {
  UseMailbox(2);
  EXPECT_EQ(Run("<A-m>x<F11><Enter><F11><A-m>x<F11><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "No Unread Mail"));
  EXPECT_TRUE(Shot(1, "Mbox: K:\\mail\\bob.2nd"));
  EXPECT_FALSE(Shot(1, "Message number 1"));
  EXPECT_TRUE(Shot(2, "Message number 2"));
  EXPECT_TRUE(Shot(2, "Mbox: K:\\mail\\bob"));
  // The path of bob is also the beginning of bob.2nd, so the check above would pass with the
  // second file still open.
  EXPECT_FALSE(Shot(2, "bob.2nd"));
}

TEST_F(ListWindow, DoubleClickSelectsAndOpensTheMailMenuClickBelowDoesNothing) {
  UseMailbox(3);
  // Entries 1 to 3 fill rows 2 to 7: row 6 is entry 3, and row 20 is empty, so the click there
  // leaves the selection alone.
  EXPECT_EQ(Run("<Double 6 10><F11><Esc><Click 20 10><F11><F10>x"), 0);
  EXPECT_NE(Row(0, 24).find("  3/3 "), std::string::npos);
  EXPECT_TRUE(Shot(0, "Toggle Mbox"));  // the Mail menu is open
  EXPECT_NE(Row(1, 24).find("  3/3 "), std::string::npos);
}

TEST_F(ListWindow, OtherUsersMailboxAndNonMailboxesAreRefused) {
  UseMailbox(1);
  dir.Write("mail/alice", Mailbox(1, "alice"));
  dir.Write("pub/notmail", "plain text\n");
  // After the first refusal the prompt still holds the typed path; End and the backspaces clear it
  // before the next one is typed.
  EXPECT_EQ(Run("<A-m>m<F11>K:\\mail\\alice<Enter><F11><Enter>"
                "<End><BS><BS><BS><BS><BS><BS><BS><BS><BS><BS><BS><BS><BS><BS><BS><BS><BS>"
                "K:\\pub\\notmail<Enter><F11><Enter><Esc><F10>x"),
            0);
  EXPECT_TRUE(Shot(0, "Get New Mail Box"));
  EXPECT_TRUE(Shot(0, "bob"));
  EXPECT_TRUE(Shot(1, "are not open to you"));
  EXPECT_TRUE(Shot(2, "is not a Mailbox."));
}

TEST_F(ListWindow, PatternListsTheFilesAndOpensTheChosenOne) {
  UseMailbox(1);
  dir.Write("mail/bob.2nd", Mailbox(2, "second"));
  // The pattern matches bob and bob.2nd, and Down picks the second.
  EXPECT_EQ(Run("<A-m>m" "K:\\mail\\bob.*<Enter><F11><Down><Enter><F11><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Select New Mailbox"));
  EXPECT_TRUE(Shot(1, "second@far.example"));
  EXPECT_TRUE(Shot(1, "Mbox: K:\\MAIL\\bob.2nd"));
}

TEST_F(ListWindow, RootMayOpenAnotherUsersMailbox) {
  dir.Write("mail/root", Mailbox(1, "admin"));
  dir.Write("mail/alice", Mailbox(1, "alice"));
  // The user name decides: bob was refused the same path.
  WriteIni("User=root\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  EXPECT_EQ(Run("<A-m>mK:\\mail\\alice<Enter><F11><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "alice@far.example"));
  EXPECT_TRUE(Shot(0, "Mbox: K:\\MAIL\\ALICE"));
}

}  // namespace

namespace {

TEST_F(ListWindow, MailArrivingWhileADialogIsOpenIsAppendedWhenTheListIsBack) {
  UseMailbox(2);
  std::string more = Mailbox(3).substr(Mailbox(2).size());
  // The file has to change while the mailer is running, so the change is bound to a key that the
  // script can press.
  extraSetup = [this, more] {
    BindKey(kKeyF9, [this, more] {
      std::ofstream out(dir / "mail/bob", std::ios::app | std::ios::binary);
      out << more;
    });
  };
  // About closes and the main window becomes active again: the check runs.
  EXPECT_EQ(Run("<F9><A-h>a<Enter><F11><Enter><End><F11><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "New Mail Has Arrived"));
  EXPECT_TRUE(Shot(1, "Message number 3"));
  EXPECT_TRUE(Shot(1, "3/3"));
}

TEST_F(ListWindow, MailboxThatShrankIsReadAgainWhole) {
  // The old index no longer describes the file; it is read anew.
  UseMailbox(3);
  // Three messages are indexed; the file then holds one. The same notice appears, but the new
  // count must be 1, with nothing kept of the old entries.
  extraSetup = [this] { BindKey(kKeyF9, [this] { dir.Write("mail/bob", Mailbox(1)); }); };
  EXPECT_EQ(Run("<F9><A-h>a<Enter><F11><Enter><F11><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "New Mail Has Arrived"));
  EXPECT_TRUE(Shot(1, "1/1"));
  EXPECT_FALSE(Shot(1, "Message number 3"));
}

}  // namespace
