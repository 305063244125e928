// The pending-job window and the Xfer dialogs, driven through the whole
// mailer on the memory screen.
#include <fcntl.h>
#include <sys/stat.h>

#include "kit/window.h"
#include "shell/mailer_run.h"
#include "spool/spool.h"

namespace {

// Gives each test a logged-in user bob, three systems to choose from and an empty spool tree. Jobs
// are checked through the files they leave under spool/<system>, not through the program's own
// state.
class JobsScreen : public MailerRun {
 protected:
  void SetUp() override {
    MailerRun::SetUp();
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\nSite=mysite\r\n");
    dir.Write("kovala/systems", "# neighbours\nbar Any\nfoo Evening\nmysite local\n");
    // Two zero bytes start the job counter at 0, so the first job queued by a test is numbered
    // 0001. The expected names, such as C.bar0001, depend on this.
    dir.Write("kovala/sequence", std::string(2, '\0'));
    std::filesystem::create_directories(dir / "pub");
  }
  std::vector<std::string> Files(const std::string& relative) const { return dir.Files(relative); }
  // Reads one command file of a system. SpoolFileName turns the job name into the name used on
  // disk, so tests can write the plain form.
  std::string Job(const std::string& name, const std::string& system = "bar") const {
    return dir.Read("spool/" + system + "/C/" + SpoolFileName(name));
  }
};

// The first shot is taken with the note up, the second after Enter has closed it, which shows that
// no job window was waiting behind the note.
TEST_F(JobsScreen, StatusWithNothingPendingNotesItAndOpensNoWindow) {
  EXPECT_EQ(Run("<A-m>t<F11><Enter><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, MessageCatalogue(3120)));
  EXPECT_FALSE(Shot(1, "MailBox Status Display"));
}

}  // namespace

namespace {

class BrowserScreen : public JobsScreen {
 protected:
  // The screen row of the selection bar at 80x25: the one row of the text
  // area whose colour differs from the others'.
  static int BarRow() {
    for (int r = 2; r < 24; ++r) {
      int same = 0;
      for (int o = 2; o < 24; ++o) same += ScreenAttr(o, 1) == ScreenAttr(r, 1);
      if (same == 1) return r;
    }
    return -1;
  }
  void SetUp() override {
    JobsScreen::SetUp();
    dir.Write("spool/bar/D/" + SpoolFileName("D.mysite0001"), "data");
    dir.Write("spool/bar/D/" + SpoolFileName("D.mysite0002"), "exec");
    dir.Write("spool/bar/C/" + SpoolFileName("C.bar0002"),
              "S D.mysite0001 D.bar0001 bob - D.bar0001 0666 bob\n"
              "S D.mysite0002 X.bar0002 bob - X.bar0002 0666 bob\n");
    dir.Write("spool/foo/C/" + SpoolFileName("C.foo0003"),
              "R /etc/motd K:/PUB/MOTD bob -   K:/PUB/MOTD 666 bob\n");
  }
};

// The screen row of the selection bar, read through F9 into bars.
TEST_F(BrowserScreen, TheWindowListsSystemsFilesAndLinesUnderAMovingBar) {
  // Filled by the F9 handler while Run is working, so it has to be declared out here and outlive
  // the call.
  std::vector<int> bars;
  extraSetup = [&bars] {
    BindKey(kKeyF9, [&bars] {
      int found = -1;
      // Row 23 lies below the seven lines of the list and is never selected, so its colour is the
      // plain one. The row whose colour differs from it carries the bar; -1 would mean that no row
      // does.
      for (int r = 2; r < 24; ++r)
        if (ScreenAttr(r, 1) != ScreenAttr(23, 1)) found = r;
      bars.push_back(found);
    });
  };
  // The bar starts on row 2, two Downs bring it to 4, End to the last line on 8, and PgUp back to
  // 2 because the whole list fits on one page. Home then has nothing left to move.
  EXPECT_EQ(Run("<A-m>t<F11><F9><Down><Down><F9><End><F9><PgUp><F9><Home><F9><A-c><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_NE(Row(0, 1).find("MailBox Status Display"), std::string::npos);
  EXPECT_EQ(Row(0, 2).substr(1, 12), "System:  bar");
  EXPECT_EQ(Row(0, 3).substr(1, 23), "  C. File:  " + SpoolFileName("C.bar0002"));
  EXPECT_NE(Row(0, 3).find("  0m  8 bytes"), std::string::npos) << Row(0, 3);
  EXPECT_EQ(Row(0, 4).substr(1, 51), "      S D.mysite0001 D.bar0001 bob - D.bar0001 0666");
  EXPECT_EQ(Row(0, 6).substr(1, 12), "System:  foo");
  EXPECT_EQ(Row(0, 8).substr(1, 17), "      R /etc/motd");
  EXPECT_EQ(bars, (std::vector<int>{2, 4, 8, 2, 2}));
  EXPECT_FALSE(Shot(1, "MailBox Status Display"));
}

// The window is opened once and kept open through both resizes, first to a larger and then to a
// smaller screen than it was opened on. It has to span the full width and reach the last row each
// time.
TEST_F(BrowserScreen, TheWindowFollowsAResizeOfTheScreen) {
  EXPECT_EQ(Run("<A-m>t<Resize 30 100><F11><Resize 20 60><F11><A-c><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  struct Case {
    int rows, cols;
  } sizes[] = {{30, 100}, {20, 60}};
  for (size_t shot = 0; shot < 2; ++shot) {
    const int rows = sizes[shot].rows, cols = sizes[shot].cols;
    SCOPED_TRACE(cols);
    const std::string top = Row(shot, 1), bottom = Row(shot, rows - 1);
    // A full-width row is required before its last column is read below; a shorter string would be
    // indexed past its end.
    ASSERT_EQ(int(top.size()), cols);
    EXPECT_NE(top.find("MailBox Status Display"), std::string::npos) << top;
    EXPECT_EQ(static_cast<uint8_t>(top[0]), 0xC9);
    EXPECT_EQ(static_cast<uint8_t>(top[cols - 1]), 0xBB);
    EXPECT_EQ(static_cast<uint8_t>(bottom[0]), 0xC8);
    EXPECT_EQ(Row(shot, 2).substr(1, 12), "System:  bar");
  }
}

TEST_F(BrowserScreen, DeletingAMailJobAsksForTheFileAndEachSpoolFile) {
  // Down to the C. File line; Yes to the file, No to the first spool file,
  // Yes to the second.
  EXPECT_EQ(Run("<A-m>t<Down><A-d><F11>y<F11>n<F11>y<F11><A-c><F10>x"), 0);
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_TRUE(Shot(0, "delete the Entire C. File"));
  EXPECT_TRUE(Shot(1, "Delete Spool File?"));
  EXPECT_TRUE(Shot(2, "Delete Spool File?"));
  EXPECT_EQ(Row(3, 2).substr(1, 12), "System:  foo");
  EXPECT_EQ(Files("spool/bar/C"), std::vector<std::string>{});
  EXPECT_EQ(Files("spool/bar/D"), std::vector<std::string>{SpoolFileName("D.mysite0001")});
  // The other system's job is not written again.
  EXPECT_EQ(Job("C.foo0003", "foo"), "R /etc/motd K:/PUB/MOTD bob -   K:/PUB/MOTD 666 bob\n");
}

TEST_F(BrowserScreen, ADoubleClickDeletesAsDeleteDoes) {
  // The R line of foo is on screen row 8: no question, the emptied command
  // file goes, and the other system's file is left as it was.
  EXPECT_EQ(Run("<A-m>t<Double 8 10><F11><A-c><F10>x"), 0);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_FALSE(Shot(0, "System:  foo"));
  EXPECT_EQ(Files("spool/foo/C"), std::vector<std::string>{});
  EXPECT_EQ(Job("C.bar0002"),
            "S D.mysite0001 D.bar0001 bob - D.bar0001 0666 bob\n"
            "S D.mysite0002 X.bar0002 bob - X.bar0002 0666 bob\n");
}

TEST_F(BrowserScreen, ClicksBelowTheLastLineAndDeleteOnASystemLineChangeNothing) {
  // Read before the run with its LF line ends. Comparing it afterwards proves that the file was
  // not even rewritten, because that would have changed them to CR LF.
  std::string before = Job("C.bar0002");
  // Row 15 is below the last line on row 8, so the double click hits nothing and the bar stays on
  // the System line of row 2. Delete there has no job to work on.
  EXPECT_EQ(Run("<A-m>t<Double 15 10><A-d><F11><A-c><F10>x"), 0);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(Shot(0, "System:  foo"));
  EXPECT_EQ(Job("C.bar0002"), before);
  EXPECT_EQ(Files("spool/bar/D").size(), 2u);
}

TEST_F(BrowserScreen, DeletingTheLastJobNotesItAndClosesTheWindow) {
  // Without bar, the one R line of foo is the only job left, and End puts the bar on it.
  std::filesystem::remove_all(dir / "spool/bar");
  // After the note is closed with Enter no Close key is sent: the window has to go away by itself
  // once the list is empty.
  EXPECT_EQ(Run("<A-m>t<End><A-d><F11><Enter><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, MessageCatalogue(3120)));
  EXPECT_FALSE(Shot(1, "MailBox Status Display"));
  EXPECT_EQ(Files("spool/foo/C"), std::vector<std::string>{});
}

TEST_F(BrowserScreen, ScrollBarsAppearForLongListsAndWideLines) {
  // F9 adds a job of 31 lines, one of them 121 characters wide.
  extraSetup = [this] {
    // The file is written between closing the window and opening it again, because the spool tree
    // is read when the window opens.
    BindKey(kKeyF9, [this] {
      std::string text;
      for (int i = 0; i < 30; ++i)
        text += "S /pub/f" + std::to_string(i) + " ~ bob - D.0 0666 bob\n";
      // Any name in the C directory counts as a command file. The long line comes last, after the
      // 30 short ones, so the list is too tall and too wide at once.
      dir.Write("spool/bar/C/wide",
                text + "S /" + std::string(100, 'x') + " ~ bob - D.0 0666 bob\n");
    });
  };
  // Shot 0 shows the short list, shot 1 the long one at its top, shot 2 the same list after End.
  EXPECT_EQ(Run("<A-m>t<F11><A-c><F9><A-m>t<F11><End><F11><A-c><F10>x"), 0);
  ASSERT_EQ(shots.size(), 3u);
  // Uses at() so that a row shorter than expected raises an error instead of reading past its end.
  auto at = [this](size_t shot, int row, int col) { return Row(shot, row).at(size_t(col)); };
  // Eight short lines: the plain frame.
  EXPECT_EQ(at(0, 3, 79), '\xBA');
  EXPECT_EQ(at(0, 24, 1), '\xCD');
  // Both bars, the thumb at the top, then at the end.
  EXPECT_EQ(at(1, 2, 79), '\x1E');
  // With the arrows on rows 2 and 23 the thumb can travel over rows 3 to 22. It is on row 3 here,
  // and on row 22 after End, where row 3 shows the plain track.
  EXPECT_EQ(at(1, 3, 79), '\xDB');
  EXPECT_EQ(at(1, 23, 79), '\x1F');
  EXPECT_EQ(at(1, 24, 1), '\x11');
  EXPECT_EQ(at(1, 24, 2), '\xDB');
  EXPECT_EQ(at(2, 3, 79), '\xB0');
  EXPECT_EQ(at(2, 22, 79), '\xDB');
}

// The vertical bar shows whenever the list is longer than the window's 22
// rows at 80x25, and Down reaches the last row.
TEST_F(BrowserScreen, TheVerticalBarShowsForAListOneRowLongerThanTheWindow) {
  std::filesystem::remove_all(dir / "spool");
  std::vector<int> bars;
  extraSetup = [&bars] { BindKey(kKeyF9, [&bars] { bars.push_back(BarRow()); }); };
  for (int rows : {22, 23, 24}) {
    SCOPED_TRACE(rows);
    shots.clear();
    std::string text;
    for (int i = 0; i < rows - 2; ++i)  // the System and C. File rows come first
      text += "S /pub/f" + std::to_string(i) + " ~ bob - D.0 0666 bob\n";
    dir.Write("spool/bar/C/long", text);
    std::string keys = "<A-m>t<F11>";
    for (int i = 1; i < rows; ++i) keys += "<Down>";
    bars.clear();
    EXPECT_EQ(Run(keys + "<F11><F9><A-c><F10>x"), 0);
    ASSERT_EQ(shots.size(), 2u);
    const std::string last = "S /pub/f" + std::to_string(rows - 3) + " ";
    if (rows == 22) {
      EXPECT_EQ(Row(0, 2).at(79), '\xBA');
      EXPECT_NE(Row(0, 23).find(last), std::string::npos);
    } else {
      EXPECT_EQ(Row(0, 2).at(79), '\x1E');
      EXPECT_EQ(Row(0, 23).at(79), '\x1F');
      EXPECT_EQ(Row(0, 23).find(last), std::string::npos);
    }
    // The bar on the last row, scrolled into view at the window's foot.
    EXPECT_NE(Row(1, 23).find(last), std::string::npos) << Row(1, 23);
    EXPECT_EQ(bars, std::vector<int>{23});
  }
}

// The horizontal bar shows as soon as a row, at its column, is wider than
// the 78 columns in view, and Right then scrolls to its last character.
TEST_F(BrowserScreen, TheHorizontalBarShowsForARowWiderThanTheView) {
  std::filesystem::remove_all(dir / "spool");
  const std::string tail = " ~ bob - D.0 0666 bob";
  for (size_t shown : {78u, 79u}) {
    SCOPED_TRACE(shown);
    shots.clear();
    // A request line starts in column 6.
    std::string line = "S /" + std::string(shown - 6 - 3 - tail.size(), 'x') + tail;
    dir.Write("spool/bar/C/wide", line + "\n");
    // Right twice; then Home and a press on the bar's right arrow.
    EXPECT_EQ(Run("<A-m>t<F11><Right><Right><F11><Home><Click 24 78><F11><A-c><F10>x"), 0);
    ASSERT_EQ(shots.size(), 3u);
    if (shown == 78) {
      EXPECT_EQ(Row(0, 24).at(1), '\xCD');
      EXPECT_EQ(Row(1, 4).substr(1, 78), "      " + line);  // nothing to scroll
      EXPECT_EQ(Row(2, 4).substr(1, 78), "      " + line);
    } else {
      EXPECT_EQ(Row(0, 24).at(1), '\x11');
      EXPECT_EQ(Row(0, 4).substr(1, 78), "      " + line.substr(0, 72));
      EXPECT_EQ(Row(1, 4).substr(1, 78), "     " + line);  // one column, no more
      EXPECT_EQ(Row(2, 4).substr(1, 78), "     " + line);
    }
  }
}

// A press on the vertical bar scrolls the list: a line at an arrow, a view
// less one beside the thumb; the selection bar stays in view. A press on
// the frame of a list that fits moves nothing.
TEST_F(BrowserScreen, PressesOnTheScrollBarScrollTheList) {
  std::vector<int> bars;
  extraSetup = [&bars] { BindKey(kKeyF9, [&bars] { bars.push_back(BarRow()); }); };
  EXPECT_EQ(Run("<A-m>t<Click 5 79><F9><A-c><F10>x"), 0);
  EXPECT_EQ(bars, std::vector<int>{2});
  std::string text;
  for (int i = 0; i < 30; ++i) text += "S /pub/f" + std::to_string(i) + " ~ bob - D.0 0666 bob\n";
  dir.Write("spool/foo/C/long", text);
  bars.clear();
  EXPECT_EQ(Run("<A-m>t<Click 23 79><F11><F9><Click 15 79><F11><F9><Click 2 79><F11><F9>"
                "<A-c><F10>x"),
            0);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(Row(0, 2).substr(1, 23), "  C. File:  " + SpoolFileName("C.bar0002"));
  // 38 rows: a view less one down from row 1 would pass the last view.
  EXPECT_EQ(Row(1, 2).substr(1, 21), "      S /pub/f8 ~ bob");
  EXPECT_EQ(Row(1, 23).substr(1, 22), "      S /pub/f29 ~ bob");
  EXPECT_EQ(Row(2, 2).substr(1, 21), "      S /pub/f7 ~ bob");
  EXPECT_EQ(bars, (std::vector<int>{2, 2, 3}));  // dragged along, then left where it was
}

// After a deletion the bar stays where it was, on the row that took the
// deleted one's place; the question names the spool file it is about.
TEST_F(BrowserScreen, AfterADeletionTheBarStaysOnTheRowThatTookItsPlace) {
  std::vector<int> bars;
  extraSetup = [&bars] { BindKey(kKeyF9, [&bars] { bars.push_back(BarRow()); }); };
  // The first S line (row 4), Yes to its spool file; then the C. File
  // row of bar (row 3) with Yes to every question.
  EXPECT_EQ(Run("<A-m>t<Down><Down><A-d><F11>y<F11><F9><Up><A-d>yy<F11><F9><A-c><F10>x"), 0);
  ASSERT_EQ(shots.size(), 3u);
  // The line under the question, inside its box, names the file.
  int question = -1;
  for (int r = 0; r < 25 && question < 0; ++r)
    if (Row(0, r).find("Delete Spool File?") != std::string::npos) question = r;
  ASSERT_GE(question, 0);
  EXPECT_NE(
      Row(0, question + 1).find("D.mysite0001 (" + SpoolFileName("D.mysite0001") + "), 4 bytes"),
      std::string::npos)
      << Row(0, question + 1);
  EXPECT_EQ(Row(1, 4).substr(1, 20), "      S D.mysite0002");
  EXPECT_EQ(Row(2, 3).substr(1, 23), "  C. File:  " + SpoolFileName("C.foo0003"));
  EXPECT_EQ(bars, (std::vector<int>{4, 3}));
}

// The data file of a killed send, three hours old, is shown under its
// system as a file no job names, and Delete removes it.
TEST_F(BrowserScreen, AFileNoJobNamesIsShownAndDeleted) {
  const std::string name = SpoolFileName("D.mysite0005");
  dir.Write("spool/foo/D/" + name, std::string(2048, 'd'));
  const time_t old = time(nullptr) - 3 * 3600 - 60;
  struct timespec t[2] = {{old, 0}, {old, 0}};
  utimensat(AT_FDCWD, (dir / ("spool/foo/D/" + name)).c_str(), t, 0);
  EXPECT_EQ(Run("<A-m>t<F11><End><A-d><F11>y<F11><A-c><F10>x"), 0);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(Row(0, 9).substr(1, 64),
            "  D. File:  " + name + "     3h01m  2048 bytes  named by no job  ");
  EXPECT_TRUE(Shot(1, "Delete Spool File?"));
  EXPECT_TRUE(Shot(1, name + ", 2048 bytes"));
  EXPECT_FALSE(Shot(2, "D. File:"));
  EXPECT_TRUE(Shot(2, "R /etc/motd"));
  EXPECT_EQ(Files("spool/foo/D"), std::vector<std::string>{});
}

// The job window belongs to the session: a login as another user closes it.
TEST_F(BrowserScreen, ALoginAsAnotherUserClosesTheWindow) {
  // The second user needs a mailbox with a message, so that the main window has something to show
  // after the login.
  dir.Write("mail/root", "\x01\x01\x01\nFrom: x@y\nSubject: Hi\n\nbody\n");
  std::vector<bool> open;  // F7: a job window exists
  extraSetup = [&open] {
    BindKey(kKeyF7, [&open] {
      bool found = false;
      // Looks for the title among the open windows instead of on the screen, where a window could
      // merely be covered by another.
      for (WinHandle w : WindowList())
        found = found || WindowOptionsOf(w).title == "MailBox Status Display";
      open.push_back(found);
    });
  };
  // The i picks the login command from the menu; the rest, up to the Enter, is the name root and
  // its password. F7 is pressed once before and once after the login.
  EXPECT_EQ(Run("<A-m>t<F7><F6><A-l>iroot<Tab>root<Enter><F7><F11><F10>x"), 0);
  EXPECT_EQ(open, (std::vector<bool>{true, false}));
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(Shot(0, "Mbox: K:\\mail\\root"));
}

TEST_F(BrowserScreen, TheWindowPushesItsHelpScreenAndPopsItOnClose) {
  // F12 opens the information box, which names the current help screen. Its Esc has to come before
  // the Close key, which is meant for the job window below it.
  EXPECT_EQ(Run("<A-m>t<F12><F11><Esc><A-c><F12><F11><Esc><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "Screen #103"));
  EXPECT_FALSE(Shot(1, "Screen #103"));
}

TEST_F(BrowserScreen, F5AndCtrlRReadTheSpoolTreeAgain) {
  extraSetup = [this] {
    // Writes a new poll file behind the back of the open window. The window does not watch the
    // directory, so the first shot still lacks the file, and F5 brings it in.
    BindKey(kKeyF9,
            [this] { dir.Write("spool/foo/C/C.0", "P /dev/null ~ cron - /dev/null 666\r\n"); });
  };
  EXPECT_EQ(Run("<A-m>t<F9><F11><F5><F11><C-r><F11><A-c><F10>x"), 0);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_FALSE(Shot(0, "C. File:  C.0"));
  EXPECT_TRUE(Shot(1, "C. File:  C.0"));
  EXPECT_TRUE(Shot(2, "C. File:  C.0"));
}

}  // namespace

namespace {

// Starts without the jobs of BrowserScreen: numbering begins at 0001, and a spool/bar directory
// appears only if a test really queues something.
class XferScreen : public JobsScreen {};

// The keys that mark the next count entries of a file list: the space marks the current one and
// Down moves on.
std::string Marks(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += " <Down>";
  return keys;
}

std::string SendLine(int i) {
  char name[8];
  snprintf(name, sizeof name, "f%02d", i);
  return std::string("S K:/files/") + name + " ~ bob - D.0 0666 bob\n";
}

TEST_F(XferScreen, TwentyTaggedFilesMakeOneCommandFileTwentyOneMakeTwo) {
  for (int i = 1; i <= 21; ++i) {
    char name[8];
    snprintf(name, sizeof name, "f%02d", i);
    dir.Write(std::string("files/") + name, "x");
  }
  // The file spec lists the folder; all 21 marked and added, then Ok.
  std::string open = "<A-x>s<BS><BS><BS>K:\\files\\*.*<Enter><Tab><Tab><Tab>";
  // A command file takes at most 20 files, so f01 to f20 go into the first and f21 alone into the
  // second.
  EXPECT_EQ(Run(open + Marks(21) + "<A-a><A-o><F10>x"), 0);
  std::string first, second;
  for (int i = 1; i <= 20; ++i) first += SendLine(i);
  EXPECT_EQ(Job("C.bar0001"), first);
  // The second Run below continues with 0003: the counter is kept in the sequence file and goes on
  // from one run to the next.
  EXPECT_EQ(Job("C.bar0002"), SendLine(21));
  // Adding a tagged file again untags it: 20 files are one command file.
  EXPECT_EQ(Run(open + Marks(21) + "<A-a><Home> <A-a><A-o><F10>x"), 0);
  // All 21 files are tagged, then f01 is marked and added once more, which takes it out again. The
  // 20 from f02 to f21 remain and just fit into one command file.
  for (int i = 2; i <= 21; ++i) second += SendLine(i);
  EXPECT_EQ(Job("C.bar0003"), second);
  EXPECT_EQ(Files("spool/bar/C").size(), 3u);
}

TEST_F(XferScreen, DeleteRemovesTheCurrentTaggedFile) {
  for (const char* name : {"f01", "f02", "f03"}) dir.Write(std::string("files/") + name, "x");
  // Tag all three, then Delete the second in "Tagged Files".
  EXPECT_EQ(Run("<A-x>s<BS><BS><BS>K:\\files\\*.*<Enter><Tab><Tab><Tab>" + Marks(3) +
                "<A-a><Tab><Down><A-d><A-o><F10>x"),
            0);
  // The Delete applies to the entry under the bar in the tagged list, f02, and leaves the order of
  // the others as it was.
  EXPECT_EQ(Job("C.bar0001"), SendLine(1) + SendLine(3));
}

TEST_F(XferScreen, FilesOfTheInstallationAreNeverTagged) {
  // The refused file is never added to the tagged list, so Ok finds it empty and gives the second
  // note. The dialog stays open after that, hence the final Esc.
  EXPECT_EQ(Run("<A-x>s<BS><BS><BS>K:\\kovala\\password<Enter><Tab><Tab><Tab> <A-a><F11><Enter>"
                "<A-o><F11><Enter><Esc><F10>x"),
            0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "Refused: K:\\kovala\\password"));
  EXPECT_TRUE(Shot(1, "No files are tagged."));
  EXPECT_FALSE(std::filesystem::exists(dir / "spool/bar"));
}

// The engine reads a sent file later, from a working directory of its own:
// a path is queued as the full path it resolves to (".." applied, links
// followed), and that path is what the checks see.
TEST_F(XferScreen, SendQueuesTheResolvedPathAndChecksThatOne) {
  dir.Write("pub/a.txt", "a");
  dir.Write("kovala/password", kPasswords);
  std::filesystem::create_directories(dir / "users/bob");
  std::filesystem::create_symlink(dir / "pub/a.txt", dir / "pub/link");
  std::filesystem::create_symlink("../../kovala/password", dir / "users/bob/pw");
  std::string before = std::filesystem::current_path();
  std::filesystem::current_path(dir / "users/bob");
  auto tag = [](const std::string& spec) {
    return "<A-x>s<BS><BS><BS>" + spec + "<Enter><Tab><Tab><Tab> <A-a>";
  };
  int status =
      Run(tag("../../kovala/password") + "<F11><Enter><Esc>" + tag("pw") + "<F11><Enter><Esc>" +
          tag("../../pub/./a.txt") + "<A-o>" + tag("K:\\pub\\link") + "<A-o><F10>x");
  std::filesystem::current_path(before);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "Refused: C:"));
  EXPECT_TRUE(Shot(0, "configuration directory"));
  EXPECT_TRUE(Shot(1, "configuration directory"));
  EXPECT_EQ(Job("C.bar0001"), "S C:" + dir.path + "/pub/a.txt ~ bob - D.0 0666 bob\n");
  EXPECT_EQ(Job("C.bar0002"), "S K:/pub/a.txt ~ bob - D.0 0666 bob\n");
  EXPECT_EQ(Files("spool/bar/C").size(), 2u);
}

TEST_F(XferScreen, TheFileListShowsNoNamesInAnotherUsersHome) {
  dir.Write("kovala/password", kPasswords);
  dir.Write("users/root/private-plans.txt", "x");
  dir.Write("users/bob/mine.txt", "x");
  EXPECT_EQ(Run("<A-x>s<BS><BS><BS>K:\\users\\root\\*.*<Enter><F11><Enter><F11><Esc><F10>x"), 0);
  EXPECT_EQ(Run("<A-x>s<BS><BS><BS>K:\\users\\bob\\*.*<Enter><F11><Esc><F10>x"), 0);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_TRUE(Shot(0, "Refused: K:\\users\\root\\"));
  // The list column shows the path: no entry of root's folder is listed.
  EXPECT_FALSE(Shot(1, "   K:\\users\\root\\p")) << shots[1];
  EXPECT_TRUE(Shot(2, "   K:\\users\\bob\\mine")) << shots[2];
}

// The engine opens the file by the name the request holds: it is written
// as the file system spells it, whatever case the request was typed in (the
// drive letter in upper case).
TEST_F(XferScreen, SendWritesThePathAsTheFileSystemSpellsIt) {
  dir.Write("pub/KVFAQ.TXT", "faq");
  dir.Write("pub/Notes.txt", "notes");
  auto tag = [](const std::string& spec) {
    return "<A-x>s<BS><BS><BS>" + spec + "<Enter><Tab><Tab><Tab> <A-a>";
  };
  EXPECT_EQ(Run(tag("K:\\pub\\*.TXT") + "<A-o>" + tag("k:\\PUB\\notes.TXT") + "<A-o><F10>x"), 0);
  EXPECT_EQ(Job("C.bar0001"), "S K:/pub/KVFAQ.TXT ~ bob - D.0 0666 bob\n");
  EXPECT_EQ(Job("C.bar0002"), "S K:/pub/Notes.txt ~ bob - D.0 0666 bob\n");
}

// An installation that keeps everything under one directory: a file of
// its public directory is sent; the configuration's own files stay refused.
TEST_F(XferScreen, AFileOfAPublicDirectoryInTheConfigurationDirectoryIsSent) {
  std::string ini = Ini();
  ini.replace(ini.find("PubDir=K:/pub"), 13, "PubDir=K:/kovala/PUB");
  dir.Write("kovala/KOVALA.INI", ini);
  dir.Write("kovala/pub/report.txt", "report");
  auto tag = [](const std::string& spec) {
    return "<A-x>s<BS><BS><BS>" + spec + "<Enter><Tab><Tab><Tab> <A-a>";
  };
  EXPECT_EQ(Run(tag("K:\\kovala\\PUB\\report.txt") + "<F11><A-o>" +
                tag("K:\\kovala\\PUB\\..\\password") + "<F11><Enter><Esc><F10>x"),
            0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_FALSE(Shot(0, "Refused")) << shots[0];
  EXPECT_TRUE(Shot(1, "lies in the configuration directory"));
  EXPECT_EQ(Job("C.bar0001"), "S K:/kovala/pub/report.txt ~ bob - D.0 0666 bob\n");
  EXPECT_EQ(Files("spool/bar/C").size(), 1u);
}

TEST_F(XferScreen, OkWithNothingTaggedNotesItAndQueuesNothing) {
  EXPECT_EQ(Run("<A-x>s<Tab><A-o><F11><Enter><Esc><F10>x"), 0);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(Shot(0, "No files are tagged."));
  // Not even the directory of the system is made when there is nothing to send.
  EXPECT_FALSE(std::filesystem::exists(dir / "spool/bar"));
}

TEST_F(XferScreen, AReceiveRequestIsCollectedAndWrittenOnDone) {
  // The r after the menu key picks the command, so the field receives "notes.txt". The ~ as target
  // stands for the public directory, and the file name is added to it. Enter only collects the
  // request; Done writes the command file.
  EXPECT_EQ(Run("<A-x>rnotes.txt<Tab>~<Enter><F11><A-d><F10>x"), 0);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(Shot(0, "notes.txt  -->  K:\\PUB\\notes.txt"));
  EXPECT_EQ(Job("C.bar0001"), "R notes.txt K:/PUB/notes.txt bob -   K:/PUB/notes.txt 666 bob\n");
}

TEST_F(XferScreen, RemoteExecutionQueuesTheExampleAndBeepsAtAnEmptyCommand) {
  dir.Write("pub/data.txt", "d");
  // Tones of earlier tests must be dropped, since the count below has to be exactly the one beep
  // for the empty command.
  ClearToneLog();
  EXPECT_EQ(Run("<A-x>e<Tab><Enter><F11>sort <!data.txt >!out.txt<Enter><F10>x"), 0);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(Shot(0, "Remote Execution"));  // still open after the empty command
  EXPECT_EQ(ToneLog().size(), 1u);
  EXPECT_EQ(dir.Read("spool/bar/D/" + SpoolFileName("D.bar0001")),
            "U bob mysite\n# return status on failure\nZ\n"
            "# return address for status or input return\nR bob\n"
            "I K:\\pub\\DATA.TXT K:\\pub\\DATA.TXT\nF K:\\pub\\DATA.TXT K:\\pub\\DATA.TXT\n"
            "O K:\\pub\\OUT.TXT mysite\nC sort  \n");
  // One number serves the whole job. The data file is sent first, and the D.bar0001 written here
  // arrives at the other system as X.bar0001, the file that starts the execution.
  EXPECT_EQ(Job("C.bar0001"),
            "S K:/pub/DATA.TXT K:/pub/DATA.TXT bob - D.0 0666 bob\n"
            "S D.bar0001 X.bar0001 bob - D.bar0001 0666 bob\n");
}

TEST_F(XferScreen, TwoPollsOfASystemLeaveOneC0) {
  std::filesystem::create_directories(dir / "spool/foo/C");
  // The list starts on bar, the first entry of the systems file, so one Down selects foo.
  EXPECT_EQ(Run("<A-x>p<Down><Enter><A-x>p<Down><Enter><F10>x"), 0);
  EXPECT_EQ(Files("spool/foo/C"), std::vector<std::string>{"C.0"});
  // A single P line shows that the second poll replaced the file and did not append to it.
  EXPECT_EQ(dir.Read("spool/foo/C/C.0"), "P /dev/null ~ cron - /dev/null 666\r\n");
}

TEST_F(XferScreen, EveryRequestDialogShowsItsHelpScreen) {
  // Each dialog needs two Escs, one for the information box and one for itself. The status command
  // at the end meets an empty spool tree, as nothing was queued, and its Enter closes the note
  // about that.
  EXPECT_EQ(Run("<A-x>s<F12><F11><Esc><Esc><A-x>r<F12><F11><Esc><Esc><A-x>e<F12><F11><Esc><Esc>"
                "<A-x>p<F12><F11><Esc><Esc><A-m>t<Enter><F10>x"),
            0);
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_TRUE(Shot(0, "Screen #210"));
  EXPECT_TRUE(Shot(1, "Screen #213"));
  EXPECT_TRUE(Shot(2, "Screen #211"));
  EXPECT_TRUE(Shot(3, "Screen #212"));
}

TEST_F(XferScreen, AMissingSystemsFileOpensNoDialog) {
  // Has to happen after SetUp, which writes the systems file for every test.
  std::filesystem::remove(dir / "kovala/systems");
  // The missing file leads to two notes in a row, each closed with Enter, before the third shot
  // shows the screen without the dialog.
  EXPECT_EQ(Run("<A-x>s<F11><Enter><F11><Enter><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_TRUE(Shot(0, "Cannot Open System File!"));
  EXPECT_TRUE(Shot(1, "Systems File."));
  EXPECT_FALSE(Shot(2, "Transfer - Send"));
}

}  // namespace
