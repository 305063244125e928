// Printing through the whole mailer on the memory screen: Ctrl-F12 in the
// mailbox list, the job window and the editor, and the editor's File >
// Print Message, into a print file and through a private CUPS queue.
#include <filesystem>
#include <string>
#include <vector>

#include "print_server.h"
#include "scoped_env.h"
#include "shell/mailer_run.h"
#include "spool/spool.h"
#include "working_dir.h"

namespace {

// The lines of a printed text, each of which must end in CR LF.
std::vector<std::string> PrintedLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF: " << text.substr(start);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string Messages(int count) {
  std::string box;
  for (int i = 1; i <= count; ++i)
    box += "\x01\x01\x01\nFrom: alice@wonder.example\nTo: bob\nSubject: Note " + std::to_string(i) +
           "\n\nBody " + std::to_string(i) + ".\n";
  return box;
}

class PrintScreen : public MailerRun {
 protected:
  // The installation prints to `port`; the list shows two-row entries
  // "number" / "subject".
  void Setup(const std::string& port, const std::string& more = "", int messages = 3) {
    dir.Write("mail/bob", Messages(messages));
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\nPrinterPort=" + port + "\r\n" + more,
             "\r\n[Formats]\r\nHeaderfmt=No %I||  %S\r\n");
  }
};

// The status marks of a message not yet read, at column 72.
constexpr const char* kUnreadMarks = "U\xF9\xF9\xF9\xF9";

// The expected print of a list of `count` entries (a list this short keeps
// the screen's 25 rows).
std::string ListPrint(int count, int rows = 25) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    std::string first = "No " + std::to_string(i);
    first.resize(72, ' ');
    text += first + kUnreadMarks + "\r\n" + "  Note " + std::to_string(i) + "\r\n";
  }
  for (int r = 2 * count; r < rows; ++r) text += "\r\n";
  return text;
}

}  // namespace

// The print file is replaced by the whole list, entries out of view too, one
// line per row of the list's text area, each without its trailing blanks.
TEST_F(PrintScreen, CtrlF12InTheListPrintsEveryEntryIntoTheReplacedPrintFile) {
  Setup("K:/print.out", "", 30);
  dir.Write("print.out",
            "an old print that is longer than the new one\r\n" + std::string(9000, 'x'));
  EXPECT_EQ(Run("<C-F12><F11><F10>x"), 0);
  EXPECT_FALSE(Shot(0, "Error Notice")) << shots[0];
  std::vector<std::string> lines = PrintedLines(dir.Read("print.out"));
  ASSERT_EQ(lines.size(), 61u);  // two rows per entry and one more
  EXPECT_EQ(lines[0].substr(0, 5), "No 1 ");
  EXPECT_EQ(lines[0].substr(72), kUnreadMarks);
  EXPECT_EQ(lines[1], "  Note 1");
  EXPECT_EQ(lines[58].substr(0, 6), "No 30 ");
  EXPECT_EQ(lines[59], "  Note 30");
  EXPECT_EQ(lines[60], "");
  EXPECT_EQ(dir.Read("print.out").find('x'), std::string::npos);
}

TEST_F(PrintScreen, PrinterInitComesFirstAndTheFormFeedLast) {
  struct Case {
    const char* settings;
    std::string expected;
  } cases[] = {
      {"", ListPrint(3)},
      {"AddFormFeed=0\r\n", ListPrint(3)},
      {"AddFormFeed=1\r\n", ListPrint(3) + "\f\r"},
      {"AddFormFeed=1\r\nPrinterInit=\x1b@\r\n", "\x1b@" + ListPrint(3) + "\f\r"},
  };
  for (const Case& c : cases) {
    Setup("K:/print.out", c.settings);
    EXPECT_EQ(Run("<C-F12><F10>x"), 0);
    EXPECT_EQ(dir.Read("print.out"), c.expected) << c.settings;
  }
}

// PRN goes to the CUPS default destination; the job holds the same text a
// print file would. A lpr planted in the working directory never runs, even
// with "." and an empty entry in PATH.
TEST_F(PrintScreen, PrnPrintsThroughTheDefaultQueue) {
  PrintServer server;
  ASSERT_TRUE(server.running);
  dir.Write("cwd/lpr", "#!/bin/sh\ntouch planted.ran\ncat >/dev/null\n");
  std::filesystem::permissions(dir / "cwd/lpr", std::filesystem::perms::owner_all);
  ScopedWorkingDir cwd(dir / "cwd");
  std::string path = std::string(".::") + std::getenv("PATH");
  ScopedEnv withDot("PATH", path.c_str());
  Setup("PRN", "AddFormFeed=1\r\n");
  EXPECT_EQ(Run("<C-F12><F11><F10>x"), 0);
  EXPECT_FALSE(Shot(0, "Error Notice")) << shots[0];
  EXPECT_EQ(server.JobOutput(), ListPrint(3) + "\f\r");
  EXPECT_FALSE(dir.Exists("cwd/planted.ran"));
}

// A disabled queue is off line: the notice says so and nothing is sent.
TEST_F(PrintScreen, ADisabledQueueIsOffLineAndGetsNothing) {
  PrintServer server;
  ASSERT_TRUE(server.running);
  ASSERT_TRUE(server.Disable());
  Setup("PRN");
  EXPECT_EQ(Run("<C-F12><F11><Enter><F10>x"), 0);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(Shot(0, "Error Notice"));
  EXPECT_TRUE(Shot(0, "Printer Off Line!")) << shots[0];
  EXPECT_TRUE(server.QueueEmpty());
  EXPECT_FALSE(server.Printed());
}

// A job the spooler refuses or fails, and a print file that cannot be
// written, are no print: "Can't Print File!".
TEST_F(PrintScreen, ARefusedOrFailedPrintIsCantPrintFile) {
  PrintServer server;
  ASSERT_TRUE(server.running);
  dir.Write("bin/lpr", "#!/bin/sh\ncat >/dev/null\nexit 1\n");
  std::filesystem::permissions(dir / "bin/lpr", std::filesystem::perms::owner_all);
  struct Case {
    const char* what;
    std::string port;
    bool reject;
    bool failingLpr;
  } cases[] = {
      {"refused by the queue", "PRN", true, false},
      {"lpr fails", "LPT1", false, true},
      {"no such directory", "K:/missing/print.out", false, false},
  };
  for (const Case& c : cases) {
    if (c.reject) {
      ASSERT_TRUE(server.Reject());
    }
    std::string path = (c.failingLpr ? dir / "bin" + ":" : std::string()) + std::getenv("PATH");
    ScopedEnv withLpr("PATH", path.c_str());
    shots.clear();
    Setup(c.port);
    EXPECT_EQ(Run("<C-F12><F11><Enter><F10>x"), 0) << c.what;
    ASSERT_EQ(shots.size(), 1u) << c.what;
    EXPECT_TRUE(Shot(0, "Can't Print File!")) << c.what << "\n" << shots[0];
    EXPECT_FALSE(server.Printed()) << c.what;
    if (c.reject) {
      ASSERT_TRUE(server.Accept());
    }
  }
}

// Ctrl-F12 in "MailBox Status Display" prints its whole text, every line at
// the column it is shown at, in the rows of its text area.
TEST_F(PrintScreen, CtrlF12InTheJobWindowPrintsItsWholeText) {
  Setup("K:/print.out", "Site=mysite\r\n");
  dir.Write("kovala/systems", "bar Any\n");
  dir.Write("kovala/sequence", std::string(2, '\0'));
  std::string lines;
  for (int i = 1; i <= 30; ++i)
    lines += "S D.mysite00" + std::to_string(10 + i) + " D.bar0001 bob - D.bar0001 0666 bob\n";
  dir.Write("spool/bar/C/" + SpoolFileName("C.bar0002"), lines);
  EXPECT_EQ(Run("<A-m>t<C-F12><A-c><F10>x"), 0);
  std::vector<std::string> printed = PrintedLines(dir.Read("print.out"));
  ASSERT_EQ(printed.size(), 33u);  // 32 lines and one more row
  EXPECT_EQ(printed[0], "System:  bar");
  EXPECT_EQ(printed[1].substr(0, 12 + SpoolFileName("C.bar0002").size()),
            "  C. File:  " + SpoolFileName("C.bar0002"));
  EXPECT_EQ(printed[2], "      S D.mysite0011 D.bar0001 bob - D.bar0001 0666 bob");
  EXPECT_EQ(printed[31], "      S D.mysite0040 D.bar0001 bob - D.bar0001 0666 bob");
  EXPECT_EQ(printed[32], "");
}

namespace {

// Mail > Send to root with the subject "Plans"; the editor opens.
constexpr const char* kStartMessage = "<A-m>sroot<Tab>Plans<Enter>";

// Alt-F12 takes the screen shots: F11 is one of the editor's own keys.
class EditorPrintScreen : public PrintScreen {
 protected:
  void SetUp() override {
    PrintScreen::SetUp();
    extraSetup = [this] { BindKey(kKeyAltF12, [this] { shots.push_back(ScreenText()); }); };
    dir.Write("kovala/sequence", std::string("\x10\x00", 2));
    dir.Write("kovala/systems", "hub Any\n");
    dir.Write("kovala/domain", "* hub\n");
    dir.Write("kovala/perms", "");
  }
};

}  // namespace

// Ctrl-F12 prints the editor's text as it shows it; File > Print Message
// prints its lines as they would be written, blanks given back as tabs
// (RetabLine), each line ended by CR LF whatever the window writes.
TEST_F(EditorPrintScreen, CtrlF12AndPrintMessagePrintTheWholeText) {
  Setup("K:/print.out");
  std::string typed = "Dear root,<Enter><Tab><Tab>indented   <Enter>";
  for (int i = 0; i < 30; ++i) typed += "line " + std::to_string(i) + "<Enter>";
  EXPECT_EQ(Run(std::string(kStartMessage) + typed + "<C-F12><A-x><F10>x"), 0);
  std::vector<std::string> shown = PrintedLines(dir.Read("print.out"));
  ASSERT_EQ(shown.size(), 33u);
  EXPECT_EQ(shown[0], "Dear root,");
  EXPECT_EQ(shown[1], "      indented");
  EXPECT_EQ(shown[31], "line 29");
  EXPECT_EQ(shown[32], "");

  shots.clear();
  EXPECT_EQ(Run(std::string(kStartMessage) + typed + "<A-f>p<A-F12><A-x><F10>x"), 0);
  std::string printed = dir.Read("print.out");
  EXPECT_EQ(printed.substr(0, 27), "Dear root,\r\n\t\tindented   \r\n");
  std::vector<std::string> lines = PrintedLines(printed);
  ASSERT_EQ(lines.size(), 33u);
  EXPECT_EQ(lines[31], "line 29");
  // The corner window has gone when the print is done.
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].find("Printing:"), std::string::npos) << shots[0];
}

// Off line, and a port that cannot be opened, are told in the corner window,
// which waits for a key; nothing is printed.
TEST_F(EditorPrintScreen, PrintMessageTellsOffLineAndCantPrintInItsCornerWindow) {
  PrintServer server;
  ASSERT_TRUE(server.running);
  ASSERT_TRUE(server.Disable());
  Setup("PRN");
  EXPECT_EQ(Run(std::string(kStartMessage) + "Hello<A-f>p<A-F12><Enter><A-F12><A-x><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  // The window lies over the menu bar's row, as at the screen's top-left.
  EXPECT_EQ(Row(0, 0).substr(0, 24), "\xC9" + std::string(22, '\xCD') + "\xBB") << shots[0];
  EXPECT_EQ(Row(0, 1).substr(0, 24), "\xBA  Printer Off Line!   \xBA") << shots[0];
  EXPECT_EQ(Row(0, 3).substr(0, 24), "\xBA    Press a key...    \xBA") << shots[0];
  EXPECT_EQ(shots[1].find("Printer Off Line!"), std::string::npos) << shots[1];
  EXPECT_TRUE(server.QueueEmpty());
  EXPECT_FALSE(server.Printed());

  shots.clear();
  Setup("K:/missing/print.out");
  EXPECT_EQ(Run(std::string(kStartMessage) + "Hello<A-f>p<A-F12><Enter><A-x><F10>x"), 0);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(Row(0, 1).substr(0, 24),
            "\xBA"
            "Can't Print File!     \xBA")
      << shots[0];
  EXPECT_EQ(Row(0, 2).substr(0, 24),
            "\xBA"
            "Press a key...        \xBA")
      << shots[0];
}

// The message window prints the message as it shows it: hidden header lines
// left out, lines broken at the margin as they are shown, the rows out of
// view too, then blank rows to the end of its page (the rows and two more,
// at least the window's height). Ctrl-F12 and File > Print do the same.
TEST_F(PrintScreen, TheMessageWindowPrintsItsRowsAsShown) {
  std::string body;
  for (int i = 1; i <= 40; ++i) body += "Line " + std::to_string(i) + "\n";
  dir.Write("mail/bob",
            "\x01\x01\x01\nReceived: from a\n  by b\nFrom: alice@x\nTo: bob\nSubject: Wide\n\n"
            "one two three four five six seven\n" +
                body);
  WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\nPrinterPort=K:/print.out\r\n",
           "\r\n[User:bob]\r\nHideLines=Received:;\r\nForceMarg=1\r\nRightMarg=20\r\n");
  std::string expected = "From: alice@x\r\nTo: bob\r\nSubject: Wide\r\n\r\n";
  expected += "one two three four\r\nfive six seven\r\n";
  for (int i = 1; i <= 40; ++i) expected += "Line " + std::to_string(i) + "\r\n";
  expected += "\r\n\r\n";  // the page's two more rows
  for (const char* keys : {"<A-r><C-F12><Esc><F10>x", "<A-r><F10>p<Esc><F10>x"}) {
    dir.Write("print.out", "old");
    EXPECT_EQ(Run(keys), 0);
    EXPECT_EQ(dir.Read("print.out"), expected) << keys;
  }

  // A short message fills the window's height with blank rows.
  dir.Write("mail/bob", "\x01\x01\x01\nFrom: alice@x\nSubject: Short\n\nHi.\n");
  EXPECT_EQ(Run("<A-r><C-F12><Esc><F10>x"), 0);
  std::vector<std::string> lines = PrintedLines(dir.Read("print.out"));
  EXPECT_EQ(lines.size(), 22u);  // the rows inside the window
  EXPECT_EQ(lines[3], "Hi.");
}
