// The mailbox list in the main window, driven through the whole mailer on
// the memory screen.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "mailbox/mailbox.h"
#include "platform/file_lock.h"
#include "shell/mailer_run.h"

namespace {

// Drives the mailer with scripted keys and mouse clicks over a scratch mailbox, then checks
// captured screens and, in places, the files left on disk. A test writes its mailbox and settings
// first, because the run reads them. It then passes one key script to Run, and <F11> in that
// script adds a screen to shots in the order pressed, so shot numbers follow the script. Where
// something must happen or be measured during the run, extraSetup binds F9 to it beforehand. The
// mailbox text built here numbers its messages from 1, which lets a test tell which message a row
// shows and makes a shorter mailbox an exact prefix of a longer one from the same sender.
std::string Mailbox(int count, const std::string& who = "sender") {
  std::string m;
  for (int i = 1; i <= count; ++i) {
    // The line of three \x01 bytes starts a message. A file without it, such as pub/notmail below,
    // is refused as no mailbox.
    m += "\x01\x01\x01\nFrom " + who + " Mon Dec 21 10:00:00 2026\nFrom: " + who + "@far.example\n";
    m += "Subject: Message number " + std::to_string(i) +
         "\nDate: Mon, 21 Dec 2026 10:00:00 +0000\n\n";
    m += "Body " + std::to_string(i) + ".\n";
  }
  return m;
}

class ListWindow : public MailerRun {
 protected:
  // Replaces the one-message mailbox that SetUp wrote for bob and supplies the settings file,
  // which SetUp does not write. Call it before Run.
  void UseMailbox(int count) {
    dir.Write("mail/bob", Mailbox(count));
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  }
};

// The steps build on each other: one script runs them in a single session, so a step starts from
// the position and view the previous one left. Eleven Downs from 1 reach 12 and scroll the view by
// one to 2..12, and the next Up moves to 11 without scrolling. The first PgDn goes from 1 to 11
// and puts 11 on top. The second finds no further full page and lands on 30 with 20 on top, and
// PgUp then takes both back by ten.
TEST_F(ListWindow, MovementKeysFollowTheListRules) {
  UseMailbox(30);
  // 22 list rows: a page holds 11 entries.
  struct Step {
    const char* keys;
    const char* position;
    const char* firstSubject;  // subject shown on the list's first entry
  } steps[] = {
      {"", "  1/30 ", "Message number 1"},
      {"<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>", " 12/30 ",
       "Message number 2"},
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
  // One capture after each step keeps shot i paired with steps[i]. The first step has no keys and
  // so records the list as it opens.
  for (const Step& s : steps) keys += std::string(s.keys) + "<F11>";
  EXPECT_EQ(Run(keys + "<F10>x"), 0);
  // Row reads its shot with at(), which throws on a missing one, so the count is settled before
  // the loop.
  ASSERT_EQ(shots.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    // The padding in the expected text matters: "  1/30 " with two leading blanks cannot match
    // inside " 11/30 ".
    EXPECT_NE(Row(i, 24).find(steps[i].position), std::string::npos) << i << ": " << Row(i, 24);
    // An entry takes two rows and the list starts at row 2, so row 3 is the second row of the
    // first entry in view, where its subject stands.
    EXPECT_NE(Row(i, 3).find(steps[i].firstSubject), std::string::npos) << i << ": " << Row(i, 3);
  }
}

TEST_F(ListWindow, StatusMarksFollowDeleteMoveUndeleteAndRestore) {
  UseMailbox(3);
  // Delete 1 (moves on to 2), Move 2 (moves on to 3), back Up twice, Undelete,
  // then delete 1 again and Restore just this message.
  EXPECT_EQ(Run("<A-m>d<F11><A-m>v<F11><Up><Up><A-m>u<F11><A-m>d<Up><F10>r<Enter><F11><F10>x"), 0);
  std::string marks1 = Row(0, 2).substr(73, 5);
  // The literal is split because a hex escape takes in every hex digit that follows: "\xF9D" would
  // be read as one escape, not as the mark \xF9 and the letter D.
  EXPECT_EQ(marks1.substr(0, 3),
            "U\xF9"
            "D");
  // Message 2 is the second entry, so its marks are on row 4. M stands in the second mark column
  // and D in the third.
  EXPECT_EQ(Row(1, 4).substr(73, 2),
            "U"
            "M");
  EXPECT_EQ(Row(2, 2).substr(73, 3), "U\xF9\xF9");
  EXPECT_EQ(Row(3, 2).substr(73, 5), "U\xF9\xF9\xF9\xF9");
}

TEST_F(ListWindow, ToggleMboxWithoutSecondFileShowsNoUnreadMailAndComesBack) {
  UseMailbox(2);
  // The first Enter closes the notice about the absent second file. Only then does the second shot
  // show the list window, and the second toggle leads back.
  EXPECT_EQ(Run("<A-m>x<F11><Enter><F11><A-m>x<F11><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "No Unread Mail"));
  EXPECT_TRUE(Shot(1, "Mbox: K:\\mail\\bob.2nd"));
  EXPECT_FALSE(Shot(1, "Message number 1"));
  EXPECT_TRUE(Shot(2, "Message number 2"));
  EXPECT_TRUE(Shot(2, "Mbox: K:\\mail\\bob"));
  // The title checked just above is also the beginning of "K:\mail\bob.2nd", so it would match
  // there too. This line tells the two files apart.
  EXPECT_FALSE(Shot(2, "bob.2nd"));
}

TEST_F(ListWindow, DoubleClickSelectsAndOpensTheMailMenuClickBelowDoesNothing) {
  UseMailbox(3);
  // Mouse positions are row, then column. Row 6 is the first row of the third entry: (6 - 2) / 2 =
  // 2, counted from 0. Row 20 gives 9, past the three entries, so the selection has to stay at 3.
  // Esc closes the menu first, so that the click reaches the list.
  EXPECT_EQ(Run("<Double 6 10><F11><Esc><Click 20 10><F11><F10>x"), 0);
  EXPECT_NE(Row(0, 24).find("  3/3 "), std::string::npos);
  EXPECT_TRUE(Shot(0, "Toggle Mbox"));  // the Mail menu is open
  EXPECT_NE(Row(1, 24).find("  3/3 "), std::string::npos);
}

TEST_F(ListWindow, OtherUsersMailboxAndNonMailboxesAreRefused) {
  UseMailbox(1);
  dir.Write("mail/alice", Mailbox(1, "alice"));
  dir.Write("pub/notmail", "plain text\n");
  // A refusal leaves the dialog open with the refused path still in its field. The script
  // therefore goes to the end and sends more backspaces than the 13 characters of K:\mail\alice
  // before it types the next path.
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
  // The typed pattern replaces the name the dialog offers. Enter then opens a list of matching
  // files instead of a mailbox, and Down and Enter choose from it.
  EXPECT_EQ(Run("<A-m>m"
                "K:\\mail\\bob.*<Enter><F11><Down><Enter><F11><F10>x"),
            0);
  EXPECT_TRUE(Shot(0, "Select New Mailbox"));
  EXPECT_TRUE(Shot(1, "second@far.example"));
  EXPECT_TRUE(Shot(1, "Mbox: K:\\MAIL\\bob.2nd"));
}

TEST_F(ListWindow, RootMayOpenAnotherUsersMailbox) {
  dir.Write("mail/root", Mailbox(1, "admin"));
  dir.Write("mail/alice", Mailbox(1, "alice"));
  WriteIni("User=root\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  // Same path that bob is refused above. The sender checked next is alice, not admin, which shows
  // that the mailbox was really switched and root's own is no longer in view.
  EXPECT_EQ(Run("<A-m>mK:\\mail\\alice<Enter><F11><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "alice@far.example"));
  EXPECT_TRUE(Shot(0, "Mbox: K:\\MAIL\\ALICE"));
}

// Another user's read, out and saved files start with the separator like a
// mailbox; they are as closed as the mailbox. An ambiguous spelling opens
// nothing. The administrator is the exact name "root".
TEST_F(ListWindow, AnotherUsersHomeAndAmbiguousNamesAreRefused) {
  // Adds alice with a home directory to the standard users, so that K:/users/alice belongs to
  // somebody other than the user logged in.
  const std::string withRoot = std::string(kPasswords) + "alice|a|2|2|Alice|K:/users/alice|\r\n";
  // "Root" without a "root" beside it: a user like any other.
  const std::string withCapitalRoot =
      "Root|pw|0|0|Not root|K:/users/Root|\r\n"
      "alice|a|2|2|Alice|K:/users/alice|\r\n";
  dir.Write("mail/root", Mailbox(1, "admin"));
  dir.Write("mail/Root", Mailbox(1, "notadmin"));
  dir.Write("mail/alice", Mailbox(1, "alice"));
  dir.Write("users/alice/outfile.ml", Mailbox(1, "alicesent"));
  // Two files whose names differ only in case. Asking for "Box" is refused although one of them is
  // spelled exactly so.
  dir.Write("users/bob/box", Mailbox(1, "lower"));
  dir.Write("users/bob/Box", Mailbox(1, "capital"));
  dir.Write("users/bob/mine", Mailbox(1, "mine"));
  // One login, one password file and one path to open, with the text that must then be on the
  // screen. The Root cases carry the same 0|0 fields as root's line and are still refused, so it
  // is the name that decides. The last two cases are the counterpart: root and the owner do get
  // in.
  struct Case {
    const char* user;
    // A reference, so the string it names must outlive the table. Both password texts are locals
    // declared before it.
    const std::string& passwords;
    const char* path;
    const char* seen;
  } cases[] = {
      {"bob", withRoot, "K:\\users\\alice\\outfile.ml", "are not open to you"},
      {"bob", withRoot, "K:\\users\\bob\\..\\alice\\outfile.ml", "are not open to you"},
      {"bob", withRoot, "K:\\users\\bob\\Box", "differ only in case"},
      {"Root", withCapitalRoot, "K:\\mail\\alice", "are not open to you"},
      {"Root", withCapitalRoot, "K:\\users\\alice\\outfile.ml", "are not open to you"},
      {"root", withRoot, "K:\\users\\alice\\outfile.ml", "alicesent@far.example"},
      {"bob", withRoot, "K:\\users\\bob\\mine", "mine@far.example"},
  };
  for (const Case& c : cases) {
    // Run appends to shots, so without this Shot(0) would go on reading the first case's screen.
    shots.clear();
    dir.Write("kovala/password", c.passwords);
    WriteIni(std::string("User=") + c.user + "\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
    // The keys after the capture suit both outcomes. After a refusal Enter closes the message and
    // Esc the dialog; after a successful open Enter brings up the Mail menu and Esc closes it.
    EXPECT_EQ(Run(std::string("<A-m>m") + c.path + "<Enter><F11><Enter><Esc><F10>x"), 0);
    EXPECT_TRUE(Shot(0, c.seen)) << c.user << " " << c.path << "\n"
                                 << (shots.empty() ? "" : shots[0]);
  }
  // Alice's file was refused to others and opened by root during these runs, and its mail must
  // still be there afterwards.
  EXPECT_NE(dir.Read("users/alice/outfile.ml").find("alicesent"), std::string::npos);
}

// Nor does a pattern list the names in another user's home; the mail
// directory's names stay open to everyone, the homes to the administrator.
TEST_F(ListWindow, APatternListsNoNamesOfAnotherUsersHome) {
  dir.Write("kovala/password", std::string(kPasswords) + "alice|a|2|2|Alice|K:/users/alice|\r\n");
  dir.Write("users/alice/outfile.ml", Mailbox(1, "alicesent"));
  dir.Write("users/alice/private-plans", "");
  dir.Write("mail/alice", Mailbox(1, "alice"));
  UseMailbox(1);
  // Three patterns in one session: alice's home named directly, the same home reached through
  // "..", and the mail directory. The two Escs after each capture close what is open, so that the
  // next <A-m>m starts from the main window.
  EXPECT_EQ(Run("<A-m>mK:\\users\\alice\\*.*<Enter><F11><Esc><Esc>"
                "<A-m>mK:\\users\\..\\users\\alice\\p*<Enter><F11><Esc><Esc>"
                "<A-m>mK:\\mail\\*.*<Enter><F11><Esc><Esc><F10>x"),
            0);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(Shot(i, "are not open to you")) << shots[i];
    // Neither typed pattern contains these names, so finding one on the screen could only mean
    // that the directory was listed.
    EXPECT_FALSE(Shot(i, "outfile.ml") || Shot(i, "private-plans")) << i;
  }
  EXPECT_TRUE(Shot(2, "Select New Mailbox"));
  EXPECT_TRUE(Shot(2, "alice"));

  // The same pattern again as root, in a fresh run whose screen must be shot 0.
  shots.clear();
  dir.Write("mail/root", Mailbox(1, "admin"));
  WriteIni("User=root\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  EXPECT_EQ(Run("<A-m>mK:\\users\\alice\\*.*<Enter><F11><Esc><Esc><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "outfile.ml")) << shots[0];
}

TEST_F(ListWindow, MailArrivingWhileADialogIsOpenIsAppendedWhenTheListIsBack) {
  UseMailbox(2);
  // Mailbox(2) is a prefix of Mailbox(3), so cutting off its length leaves exactly the third
  // message.
  std::string more = Mailbox(3).substr(Mailbox(2).size());
  extraSetup = [this, more] {
    // The append has to happen while the mailer is running. Done before Run, the message would
    // simply be part of the mailbox as first read.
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

// A writer holds the mail lock while it appends, and cuts a failed append
// back before it lets go: the check waits for the lock and so never takes
// the half append for new mail.
TEST_F(ListWindow, NewMailCheckMeasuresTheMailboxUnderTheLock) {
  UseMailbox(2);
  // Lives in the test body and is captured by reference, because the child is started inside the
  // key handler but waited for after the run.
  pid_t writer = -1;
  extraSetup = [this, &writer] {
    BindKey(kKeyF9, [this, &writer] {
      // The pipe tells the mailer's process when the half append is on disk and the lock is held.
      // Without it the check could run before the writer had begun.
      int ready[2];
      ASSERT_EQ(pipe(ready), 0);
      // The child inherits the running mailer's memory, including the mailbox path used for the
      // lock. It leaves through _exit on each path, so it never returns into the mailer or the
      // test runner, and the codes 2, 3 and 4 tell which step failed.
      writer = fork();
      if (writer == 0) {
        MailLock lock;
        if (!LockMailFile(gState.mailboxPath, lock, false, 1000)) _exit(2);
        std::string host = dir / "mail/bob";
        struct stat st;
        stat(host.c_str(), &st);
        {
          // The inner block closes the stream, and so flushes it, before the signal goes out.
          // Otherwise the half message might still sit in the buffer when the other side goes on.
          std::ofstream out(host, std::ios::app | std::ios::binary);
          out << "\x01\x01\x01\nFrom: half";
        }
        if (write(ready[1], "x", 1) != 1) _exit(3);
        // Keeps the lock and the half message in place for 300 ms while the mailer opens and
        // closes About, so that its check meets a held lock.
        usleep(300 * 1000);
        // Cuts the file back to the size taken before the append. This must come before the
        // unlock, or a waiting reader could still measure the half message.
        if (truncate(host.c_str(), st.st_size) != 0) _exit(4);
        UnlockMailFile(lock);
        _exit(0);
      }
      char c;
      // Blocks the key handler until the child has written its byte, so the rest of the script
      // runs with the lock taken.
      ASSERT_EQ(read(ready[0], &c, 1), 1);
      close(ready[0]);
      close(ready[1]);
    });
  };
  EXPECT_EQ(Run("<F9><A-h>a<Enter><F11><F10>x"), 0);
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  // Exit code 0 proves that the writer got the lock, wrote and cut back. Without that, a missing
  // notice would say nothing about locking.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(Shot(0, "New Mail Has Arrived"));
  EXPECT_TRUE(Shot(0, "2/2"));
}

TEST_F(ListWindow, MailboxThatShrankIsReadAgainWhole) {
  // The old index no longer describes the file; it is read anew.
  UseMailbox(3);
  // Cuts the file from three messages to one behind the running mailer, whose index still
  // describes three.
  extraSetup = [this] { BindKey(kKeyF9, [this] { dir.Write("mail/bob", Mailbox(1)); }); };
  EXPECT_EQ(Run("<F9><A-h>a<Enter><F11><Enter><F11><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "The mailbox changed on disk"));
  // A changed size alone must not count as new mail; here the file got smaller.
  EXPECT_FALSE(Shot(0, "New Mail Has Arrived"));
  EXPECT_TRUE(Shot(1, "1/1"));
  EXPECT_FALSE(Shot(1, "Message number 3"));
}

// What the list looks like beyond its text: colours of cells and the
// enabling of commands, taken with F9.
struct ListState {
  uint8_t attrs[6] = {};  // rows 2..7 at column 10
  uint8_t marksAttr = 0;  // marks of the first entry in view
  // The two colours a row can have: entry0or1 for a plain row, entry47 for the row under the bar.
  // They are read from the palette during the run, so the tests need no fixed colour values.
  uint8_t entry0or1 = 0, entry47 = 0;
  bool quitUpdate = false, quitUpdateFlag = false, moveBar = false;
};

class ListWindowMore : public ListWindow {
 protected:
  std::vector<ListState> states;
  // Call before Run, which invokes extraSetup while it starts. It assigns extraSetup, so a test
  // cannot combine it with bindings of its own set there. The values are copied at the moment F9
  // is pressed, since the screen and gState change as the script goes on.
  void CaptureWithF9() {
    extraSetup = [this] {
      BindKey(kKeyF9, [this] {
        ListState s;
        // attrs[r] is screen row 2 + r, so entry n of the view, counted from 0, owns attrs[2n] and
        // attrs[2n + 1].
        for (int r = 0; r < 6; ++r) s.attrs[r] = ScreenAttr(2 + r, 10);
        s.marksAttr = ScreenAttr(2, 73);
        s.entry0or1 = uint8_t(gState.palette.entry[0] | gState.palette.entry[1]);
        s.entry47 = gState.palette.entry[47];
        s.quitUpdate = CommandEnabled(103);
        s.quitUpdateFlag = QuitUpdateEnabled();
        s.moveBar = CommandEnabled(550);
        states.push_back(s);
      });
    };
  }
  void TearDown() override {
    // The environment belongs to the whole test process, so a drive C: mapped by one test would
    // otherwise carry over into the next. Unsetting it when it was never set does no harm.
    unsetenv("KOVALA_DRIVE_C");
    ListWindow::TearDown();
  }
  // Empties a path field that still holds a refused name. End comes first because the backspaces
  // remove only what is left of the cursor.
  static std::string Erase() { return "<End>" + Repeat("<BS>", 60); }
  static std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  }
  // The text typed as a DOS path: '/' turned into '\'.
  static std::string Dos(std::string s) {
    for (char& c : s)
      if (c == '/') c = '\\';
    return s;
  }
};

TEST_F(ListWindowMore, ShortListsPageToTheirEndsAndClicksFollowTheView) {
  // Five entries take 10 of the 22 list rows, less than a page. PgDn therefore goes straight to 5
  // and PgUp straight to 1, and the first row keeps showing message 1.
  UseMailbox(5);
  struct Step {
    const char* keys;
    const char* position;
  } steps[] = {
      {"<PgDn>", "  5/5 "}, {"<Down>", "  5/5 "},   {"<PgUp>", "  1/5 "},   {"<End>", "  5/5 "},
      {"<Home>", "  1/5 "}, {"<C-PgDn>", "  5/5 "}, {"<Up><Up>", "  3/5 "},
  };
  std::string keys;
  for (const Step& s : steps) keys += std::string(s.keys) + "<F11>";
  EXPECT_EQ(Run(keys + "<F10>x"), 0);
  ASSERT_EQ(shots.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_NE(Row(i, 24).find(steps[i].position), std::string::npos) << i << ": " << Row(i, 24);
    EXPECT_NE(Row(i, 3).find("Message number 1"), std::string::npos) << i;  // never scrolls
  }
}

TEST_F(ListWindowMore, ATallerScreenShowsTheLastPageFullAndClicksCountFromTheView) {
  UseMailbox(30);
  // End shows entries 20..30; on a screen of 40 rows (a page of 18 entries)
  // the view ends at the last entry, starting at entry 13.
  EXPECT_EQ(Run("<End><F11><Resize 40 80><F11><Click 2 10><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_NE(Row(0, 3).find("Message number 20"), std::string::npos) << Row(0, 3);
  EXPECT_NE(Row(1, 3).find("Message number 13"), std::string::npos) << Row(1, 3);
  // Entry 30 is the eighteenth in view and takes rows 36 and 37, with the subject on the second.
  EXPECT_NE(Row(1, 37).find("Message number 30"), std::string::npos) << Row(1, 37);
  EXPECT_NE(Row(2, 39).find(" 13/30 "), std::string::npos) << Row(2, 39);
}

TEST_F(ListWindowMore, RowsAndTheBarTakeTheirPaletteColours) {
  UseMailbox(3);
  CaptureWithF9();
  // Three captures: bar on message 1, bar on message 2, and the state after deleting message 2,
  // when the bar is on message 3.
  EXPECT_EQ(Run("<F9><Down><F9><A-m>d<F9><F10>x"), 0);
  ASSERT_EQ(states.size(), 3u);
  const ListState& s = states[0];
  EXPECT_EQ(s.attrs[0], s.entry47);
  EXPECT_EQ(s.attrs[1], s.entry47);
  EXPECT_EQ(s.marksAttr, s.entry47);
  for (int r = 2; r < 6; ++r) EXPECT_EQ(s.attrs[r], s.entry0or1) << r;
  EXPECT_EQ(states[1].attrs[0], s.entry0or1);
  EXPECT_EQ(states[1].marksAttr, s.entry0or1);
  EXPECT_EQ(states[1].attrs[2], s.entry47);
  EXPECT_EQ(states[1].attrs[3], s.entry47);
  // Delete moved the bar on; the deleted row is plain again.
  EXPECT_EQ(states[2].attrs[2], s.entry0or1);
  EXPECT_EQ(states[2].attrs[4], s.entry47);
}

TEST_F(ListWindowMore, ASearchedViewShowsTheHitCountUnderTheMarks) {
  UseMailbox(3);
  EXPECT_EQ(Run("<F10>fBody 2<A-s><A-h><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 1u);
  // The searched view holds only the hits, so message 2 moves up to the first entry.
  EXPECT_NE(Row(0, 3).find("Message number 2"), std::string::npos) << Row(0, 3);
  EXPECT_EQ(Row(0, 3).substr(73, 5), "ct#01") << Row(0, 3);
  EXPECT_EQ(Row(0, 2).substr(73, 5), "U\xF9\xF9\xF9\xF9");
}

TEST_F(ListWindowMore, DeleteAndMoveOnTheLastMessageStayOnIt) {
  UseMailbox(3);
  // There is no message after 3 to step on to, so Move acts on the message that was just deleted.
  // The final Up shows that message 2 was left without either mark.
  EXPECT_EQ(Run("<End><A-m>d<F11><A-m>v<F11><Up><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_NE(Row(0, 24).find("  3/3 "), std::string::npos) << Row(0, 24);
  EXPECT_EQ(Row(0, 6).substr(73, 5),
            "U\xF9"
            "D\xF9\xF9");
  EXPECT_NE(Row(1, 24).find("  3/3 "), std::string::npos) << Row(1, 24);
  EXPECT_EQ(Row(1, 6).substr(73, 5), "UM\xF9\xF9\xF9");  // Move cleared deleted
  EXPECT_NE(Row(2, 24).find("  2/3 "), std::string::npos) << Row(2, 24);
  EXPECT_EQ(Row(2, 4).substr(73, 5), "U\xF9\xF9\xF9\xF9");
}

TEST_F(ListWindowMore, AShorterMailboxKeepsTheCurrentMessageInRange) {
  UseMailbox(5);
  dir.Write("mail/bob.two", Mailbox(2, "other"));
  // Position 5 does not exist in the new mailbox of two, so the current message becomes its last
  // one.
  EXPECT_EQ(Run("<End><F11><A-m>mK:\\mail\\bob.two<Enter><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_NE(Row(0, 24).find("  5/5 "), std::string::npos);
  EXPECT_NE(Row(1, 24).find("  2/2 "), std::string::npos) << Row(1, 24);
  EXPECT_NE(Row(1, 5).find("Message number 2"), std::string::npos) << Row(1, 5);
}

TEST_F(ListWindowMore, ANameWithoutDirectoryIsTakenFromTheUserDirectory) {
  UseMailbox(1);
  // Placed directly in the directory set by u_dir, not in bob's home below it. That is where a
  // bare name is looked up.
  dir.Write("users/bob.2nd", Mailbox(2, "second"));
  EXPECT_EQ(Run("<A-m>mbob.2nd<Enter><F11><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Mbox: K:\\users\\BOB.2ND"));
  EXPECT_TRUE(Shot(0, "second@far.example"));
}

// The mail directory on drive C:, which the test maps onto its scratch tree.
TEST_F(ListWindowMore, AnotherUsersMailboxIsRefusedWithOrWithoutTheDrive) {
  setenv("KOVALA_DRIVE_C", dir.path.c_str(), 1);
  // The user name "al" is the beginning of "ALICE", so a check that compared only the first
  // letters would take the other mailbox for his own.
  dir.Write("kovala/password", std::string(kPasswords) + "al|al|1000|1000|Al|K:/users/al|\r\n");
  dir.Write("MAIL/al", Mailbox(1, "toal"));
  dir.Write("MAIL/ALICE", Mailbox(1, "alice"));
  // Written by hand because WriteIni puts the mail directory on K:, while this test needs it on
  // C:.
  dir.Write("kovala/KOVALA.INI",
            "[Paths]\r\nKovalaPath=K:/kovala\r\nMail=C:/MAIL\r\nBin=K:/bin\r\nu_dir=K:/users\r\n"
            "Spool=K:/spool\r\nPubDir=K:/pub\r\n\r\n[Config]\r\nUser=al\r\nLoginAlways=0\r\n"
            "LogoutExit=0\r\n");
  // Three spellings of one file: with the drive, without it, and by way of "..". Esc then leaves
  // the dialog, and the last capture must still show al's own mail.
  EXPECT_EQ(Run("<A-m>mC:\\MAIL\\ALICE<Enter><F11><Enter>" + Erase() +
                "\\MAIL\\ALICE<Enter><F11><Enter>" + Erase() +
                "C:\\MAIL\\ADMIN\\..\\ALICE<Enter><F11><Enter><Esc><F11><F10>x"),
            0);
  ASSERT_EQ(shots.size(), 4u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Shot(i, "are not open to you")) << i;
  EXPECT_TRUE(Shot(3, "toal@far.example"));
  EXPECT_FALSE(Shot(3, "alice@far.example"));
}

TEST_F(ListWindowMore, TheOwnSecondFileOpensOnTheMailDrive) {
  setenv("KOVALA_DRIVE_C", dir.path.c_str(), 1);
  dir.Write("MAIL/bob", Mailbox(1));
  dir.Write("MAIL/BOB.2ND", Mailbox(2, "second"));
  dir.Write("kovala/KOVALA.INI",
            "[Paths]\r\nKovalaPath=K:/kovala\r\nMail=C:/MAIL\r\nBin=K:/bin\r\nu_dir=K:/users\r\n"
            "Spool=K:/spool\r\nPubDir=K:/pub\r\n\r\n[Config]\r\nUser=bob\r\nLoginAlways=0\r\n"
            "LogoutExit=0\r\n");
  // The counterpart of the refusals: the capital spelling BOB.2ND still counts as belonging to
  // user bob.
  EXPECT_EQ(Run("<A-m>mC:\\MAIL\\BOB.2ND<Enter><F11><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "second@far.example"));
  EXPECT_TRUE(Shot(0, "Mbox: C:\\MAIL\\BOB.2ND"));
}

// The same mailbox reached through drive C: (the host root) or a path
// relative to the current directory is still another user's mailbox.
TEST_F(ListWindowMore, AnotherUsersMailboxIsRefusedThroughOtherDrivesAndRelativePaths) {
  UseMailbox(1);
  dir.Write("mail/alice", Mailbox(1, "alice"));
  std::string throughC = "C:" + Dos(dir / "mail/alice");
  std::string relative = Dos(std::filesystem::relative(std::filesystem::path(dir / "mail/alice"),
                                                       std::filesystem::current_path())
                                 .string());
  // A name without a directory would be looked up in the user directory instead, and the relative
  // path would go untested.
  ASSERT_NE(relative.find('\\'), std::string::npos);
  EXPECT_EQ(Run("<A-m>m" + throughC + "<Enter><F11><Enter>" + Erase() + relative +
                "<Enter><F11><Enter><Esc><F11><F10>x"),
            0);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_TRUE(Shot(0, "are not open to you"));
  EXPECT_TRUE(Shot(1, "are not open to you"));
  EXPECT_FALSE(Shot(2, "alice@far.example"));
}

TEST_F(ListWindowMore, QuitUpdateFollowsTheMailDirectoryAcrossToggles) {
  UseMailbox(2);
  dir.Write("pub/other", Mailbox(1, "other"));
  CaptureWithF9();
  // Own mailbox through '..': in the mail directory. A mailbox elsewhere:
  // not. Toggle Mbox twice comes back to the own mailbox, where a Delete is
  // saved by the next Toggle.
  EXPECT_EQ(Run("<F9><A-m>mK:\\users\\..\\mail\\bob<Enter><F9>"
                "<A-m>mK:\\pub\\other<Enter><F9>"
                "<A-m>x<Enter><F9><A-m>x<F9><A-m>d<A-m>x<Enter><F9><F10>x"),
            0);
  ASSERT_EQ(states.size(), 6u);
  EXPECT_TRUE(states[0].quitUpdate && states[0].quitUpdateFlag && states[0].moveBar);
  EXPECT_TRUE(states[1].quitUpdate);
  EXPECT_TRUE(states[1].quitUpdateFlag);
  EXPECT_FALSE(states[2].quitUpdate);
  EXPECT_FALSE(states[2].quitUpdateFlag);
  EXPECT_FALSE(states[3].quitUpdate);  // the second file does not exist: empty list
  EXPECT_FALSE(states[3].moveBar);
  EXPECT_TRUE(states[4].quitUpdate);
  EXPECT_TRUE(states[4].quitUpdateFlag);
  EXPECT_TRUE(states[4].moveBar);
  EXPECT_FALSE(states[5].moveBar);
  // The toggle saved the deletion: a backup exists, message 1 is gone from the mailbox and message
  // 2 is kept.
  EXPECT_TRUE(std::filesystem::exists(dir / "mail/bob.bak"));
  EXPECT_EQ(dir.Read("mail/bob").find("Message number 1"), std::string::npos);
  EXPECT_NE(dir.Read("mail/bob").find("Message number 2"), std::string::npos);
}

// Opening a device or a pipe would wait for input that never comes.
TEST_F(ListWindowMore, DevicesAndPipesAreNotMailboxes) {
  UseMailbox(1);
  // mkfifo does not create missing parent directories.
  std::filesystem::create_directories(dir / "pub");
  ASSERT_EQ(mkfifo((dir / "pub/pipe").c_str(), 0600), 0);
  EXPECT_EQ(Run("<A-m>mK:\\pub\\pipe<Enter><F11><Enter>" + Erase() +
                "CON<Enter><F11><Enter><Esc><F11><F10>x"),
            0);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_TRUE(Shot(0, "is not a Mailbox."));
  EXPECT_TRUE(Shot(1, "is not a Mailbox."));
  // After two refusals and a cancelled dialog bob's own mailbox is still the open one.
  EXPECT_TRUE(Shot(2, "Mbox: K:\\mail\\bob"));
}

TEST_F(ListWindowMore, EnterOpensTheMailMenuAndAClickOnAnEntrysSecondRowSelectsIt) {
  UseMailbox(3);
  // Entry 2 covers rows 4 and 5, so row 5 is its second row. A single click only selects; the menu
  // appears with Enter.
  EXPECT_EQ(Run("<Click 5 40><F11><Enter><F11><Esc><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_NE(Row(0, 24).find("  2/3 "), std::string::npos) << Row(0, 24);
  EXPECT_FALSE(Shot(0, "Toggle Mbox"));
  EXPECT_TRUE(Shot(1, "Toggle Mbox"));
}

TEST_F(ListWindow, ToggleMboxEndsASearchedView) {
  UseMailbox(3);
  dir.Write("mail/bob.2nd", Mailbox(2, "second"));
  // Find "Body 2" in the whole mailbox, Show, then Toggle Mbox.
  EXPECT_EQ(Run("<F10>fBody 2<Enter><A-h><F11><A-m>x<F11><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "*Searched* Mailbox"));
  // The search belonged to the first file, so neither its title nor its hit counts may remain over
  // the second one.
  EXPECT_FALSE(Shot(1, "*Searched*"));
  EXPECT_FALSE(Shot(1, "ct#"));
  EXPECT_TRUE(Shot(1, "Mailbox: K:\\mail\\bob.2nd"));
  EXPECT_TRUE(Shot(1, "second@far.example"));
}

}  // namespace
