// The compose editor on the memory screen: scripted keys in, screens, the
// body file, the WIP files and the checkpoint out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "compose/checkpoint.h"
#include "compose/compose.h"
#include "compose/editor.h"
#include "compose/editor_internal.h"
#include "compose/line_hooks.h"
#include "compose/search_form.h"
#include "config/session.h"
#include "kit/edit_window.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "kit/menu.h"
#include "kit/screen.h"
#include "kit/scroll_bar.h"
#include "mailbox/outgoing_header.h"
#include "platform/dos_path.h"
#include "resources/commands.h"
#include "resources/resource_numbers.h"
#include "resources/resources.h"
#include "scratch_dir.h"
#include "support/notice.h"
#include "support/question.h"
#include "support/work_files.h"
#include "working_dir.h"

namespace {

constexpr uint16_t kShotKey = kKeyAltF12;  // no compose window uses it

struct Shot {
  std::vector<std::string> rows;
  std::map<uint16_t, bool> enabled;
  std::string menuMax, menuShow;
};

class EditorScreen : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::vector<Shot> shots;
  std::vector<std::string> notices;
  WinHandle header = 0;

  void SetUp() override {
    setenv("TMPDIR", dir.path.c_str(), 1);
    gState = ProgramState();
    gState.userName = "bob";
    gState.paths.uDir = dir.path + "/users";
    gState.paths.spool = dir.path + "/spool";
    gState.user.tabs = 3;
    gState.user.rightMarg = 75;
    dir.Write("spool/.keep", "");
    gOutgoingHeader = OutgoingHeader{};
    gOutgoingHeader.to = "alice@wonder.example";
    gOutgoingHeader.subject = "Plans";
    RegisterMailerResources();
    KitStartOptions o;
    o.backend = BackendKind::Memory;
    KitStart(o);
    InstallMenuBar();
    RegisterComposeEditor();
    gEditorHooks = ComposeEditorHooks{};
    DropRestoredText();
    BindKey(kShotKey, [this] { TakeShot(); });
    SetNoticeSink([this](const std::string&, const std::string& body) { notices.push_back(body); });
  }
  void TearDown() override {
    KitStop();
    SetNoticeSink(nullptr);
    RemoveWorkDirectory();
    unsetenv("TMPDIR");
  }

  void TakeShot() {
    Shot s;
    s.rows = ScreenLines();
    for (uint16_t c : {kCmdEdImportCurMsg, kCmdEdMaxWindow, kCmdEdChangeWindow, kCmdEdReplace})
      s.enabled[c] = CommandEnabled(c);
    s.menuMax = FindMenuItem(kResComposeMenuBar, kCmdEdMaxWindow)->text;
    s.menuShow = FindMenuItem(kResComposeMenuBar, kCmdEdShowHeader)->text;
    shots.push_back(s);
  }

  std::string Body() const { return WorkFilePath(kBodyWorkFile); }
  std::string BodyText() const { return ScratchDir::ReadFile(HostPath(Body())); }
  bool BodyExists() const { return DosExists(Body()); }
  static std::string HostPath(const std::string& dos) { return ::HostPath(dos); }

  // Runs a new message (or a reply to `answered`) with the keys.
  bool Run(const std::string& keys, const std::string* answered = nullptr) {
    StartEditorComposition(answered != nullptr);
    if (answered) {
      SetReferenceText([answered](const EditTextSink& put) {
        put(*answered);
        return true;
      });
    }
    if (header) SetEditorHeaderWindow(header);
    ScriptKeys(keys);
    int rows = ScreenRows(), cols = ScreenCols();
    bool sent = RunEditor(Body(), rows / 2 + 1, 0, rows - 1, cols - 1);
    EXPECT_EQ(ScriptRemaining(), 0u) << "keys left over";
    return sent;
  }

  const std::string& Row(size_t shot, int row) const { return shots.at(shot).rows.at(row); }
  bool Shows(size_t shot, const std::string& text) const {
    for (const std::string& r : shots.at(shot).rows)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
};

std::string Lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "answered line " + std::to_string(i) + "\n";
  return s;
}

TEST_F(EditorScreen, NewMessageFillsTheScreenBelowItsMenuBarWithTheStatusInTheFrame) {
  EXPECT_FALSE(Run("Hi<A-F12><A-x>"));
  EXPECT_EQ(Row(0, 0).substr(0, 30), "  File  Edit  Search  Windows ");
  EXPECT_EQ(Row(0, 0).substr(72), "  Keys  ");
  EXPECT_EQ(Row(0, 1).substr(48, 29), "[Ln    1/   1  Col    3  Ins]");
  EXPECT_EQ(static_cast<uint8_t>(Row(0, 1)[0]), 0xC9);  // framed from row 1
  EXPECT_EQ(Row(0, 2).substr(1, 2), "Hi");
  EXPECT_EQ(static_cast<uint8_t>(Row(0, 24)[0]), 0xC8);
  // A new message has no reference window to change to or import from.
  EXPECT_FALSE(shots[0].enabled[kCmdEdImportCurMsg]);
  EXPECT_FALSE(shots[0].enabled[kCmdEdMaxWindow]);
  EXPECT_FALSE(shots[0].enabled[kCmdEdChangeWindow]);
  EXPECT_TRUE(shots[0].enabled[kCmdEdReplace]);
}

// Line numbers wider than four digits move the status line left, so that
// it ends before the frame's top-right corner instead of writing over it;
// what fits stands where it always stood, and a shorter status line leaves
// nothing of a longer one behind.
TEST_F(EditorScreen, TheStatusLineOfALongTextEndsBeforeTheFramesCorner) {
  std::string text;
  for (int i = 1; i <= 123456; ++i) text += "x\n";
  for (int i = 123457; i <= 1000001; ++i) text += "y\n";
  ASSERT_TRUE(CheckWorkDirectory());
  {
    FILE* f = CreateWorkFile(Body());
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  Run("<A-F12><C-PgDn><A-F12><C-PgUp><A-F12><A-x>");
  EXPECT_EQ(Row(0, 1).substr(47, 32), "[Ln    1/1000001  Col    1  Ins]");
  EXPECT_EQ(Row(1, 1).substr(44, 35), "[Ln 1000001/1000001  Col    2  Ins]");
  EXPECT_EQ(Row(2, 1).substr(44, 35), "\xCD\xCD\xCD[Ln    1/1000001  Col    1  Ins]");
  for (size_t shot : {0, 1, 2}) EXPECT_EQ(static_cast<uint8_t>(Row(shot, 1)[79]), 0xBB);
}

// The reference window's status row follows the same rule: a line count
// of seven digits moves it left instead of cutting off its end, and a
// shorter one leaves nothing of a longer one behind.
TEST_F(EditorScreen, TheReferenceStatusOfAMillionLinesIsShownWhole) {
  std::string answered;
  answered.reserve(2000004);
  for (int i = 1; i <= 1000001; ++i) answered += "x\n";
  Run("<F9><A-F12><C-PgDn><A-F12><C-PgUp><A-F12><F9><A-x>", &answered);
  EXPECT_EQ(Row(0, 1).substr(46, 34), "[Ln    1/1000001  Col    1  View] ");
  EXPECT_EQ(Row(1, 1).substr(43, 37), "[Ln 1000001/1000001  Col    2  View] ");
  EXPECT_EQ(Row(2, 1).substr(43, 37), "   [Ln    1/1000001  Col    1  View] ");
}

TEST_F(EditorScreen, WaysOutOfTheEditor) {
  struct Case {
    const char* name;
    const char* keys;
    bool sent;
    const char* body;  // nullptr: no body file
  } cases[] = {
      {"Exit (Saves) writes the body and sends", "Hello<Enter>world<A-f>x", true, "Hello\nworld\n"},
      {"Exit (Saves) of an untouched text sends nothing", "<A-f>x", false, nullptr},
      {"Alt-X after typing ends without sending", "Hello<A-x>", false, nullptr},
      {"Quit, Y abandons", "Hello<A-f>qy", false, nullptr},
      {"Quit, N stays; Esc stays too", "Hello<A-f>qn<A-f>q<Esc> again<A-f>x", true,
       "Hello again\n"},
  };
  for (const Case& c : cases) {
    DosRemove(Body());
    bool sent = Run(c.keys);
    EXPECT_EQ(sent, c.sent) << c.name;
    EXPECT_EQ(BodyExists(), c.body != nullptr) << c.name;
    if (c.body) {
      EXPECT_EQ(BodyText(), c.body) << c.name;
    }
    // Abandoned, the checkpoint goes; a message to be sent keeps it for the
    // send path, which removes it once the message has gone out.
    EXPECT_EQ(CheckpointExists(), c.sent) << c.name;
    RemoveCheckpoint();
  }
}

// A paste into the message goes in whole, its lines as lines of the text;
// what the mailbox's code page cannot hold is left out and named once, and
// a typed euro sign only sounds a tone.
TEST_F(EditorScreen, APasteGoesIntoTheMessageAndLeftOutCharactersAreNamed) {
  ScriptPaste("Price: 5\u20AC\r\n\u65E5\u672C and caf\u00E9\n");
  int beeps = BeepCount();
  EXPECT_TRUE(Run("<A-F12><Enter>ok<U+20AC><A-f>x"));
  EXPECT_EQ(BodyText(), "Price: 5\n and caf\x82\nok\n");
  EXPECT_TRUE(Shows(0, "3 characters of the pasted text were left out:"));
  EXPECT_EQ(BeepCount() - beeps, 1);
}

TEST_F(EditorScreen, QuitAsksInItsBox) {
  Run("x<A-f>q<A-F12>y");
  EXPECT_EQ(Row(0, 5).substr(15, 31).find("Abandon Mail Message") != std::string::npos, true);
  EXPECT_EQ(Row(0, 6).substr(18, 14), "Are You Sure? ");
}

TEST_F(EditorScreen, FileMenuHasItsItemsAndSeparators) {
  Run("<A-f><A-F12><Esc><A-e><A-F12><Esc><A-x>");
  for (const char* item : {"Import Cur Msg", "Import File", "Import Oth Msg", "Print Message",
                           "Encrypt Message", "DOS Shell", "WIP Save", "Quit", "Exit (Saves)"})
    EXPECT_TRUE(Shows(0, item)) << item;
  for (const char* item : {"Start block", "End block", "Mark Word", "Mark To BOL", "Mark To EOL",
                           "Move block", "Copy block", "Paste block", "Del block", "Del EOL"})
    EXPECT_TRUE(Shows(1, item)) << item;
}

TEST_F(EditorScreen, ReplyOnTwentyFiveRowsReferenceAboveTextBelowF6ScrollsTheReference) {
  std::string answered = Lines(30);
  Run("typing<A-F12><F6><A-F12> on<A-F12><A-x>", &answered);
  // Reference window: rows 1 to 11 (status on row 1, the message below it).
  EXPECT_EQ(Row(0, 1).substr(48, 30), "[Ln    1/  30  Col    1  View]");
  EXPECT_EQ(Row(0, 2).substr(0, 15), "answered line 1");
  EXPECT_EQ(Row(0, 11).substr(0, 16), "answered line 10");
  // Editing window: rows 12 to 24, framed, with the cursor in it.
  EXPECT_EQ(static_cast<uint8_t>(Row(0, 12)[0]), 0xC9);
  EXPECT_EQ(Row(0, 12).substr(48, 29), "[Ln    1/   1  Col    7  Ins]");
  EXPECT_EQ(Row(0, 13).substr(1, 6), "typing");
  EXPECT_EQ(static_cast<uint8_t>(Row(0, 24)[0]), 0xC8);
  // F6: the reference view moves one line, the typing goes on below.
  EXPECT_EQ(Row(1, 2).substr(0, 15), "answered line 2");
  EXPECT_EQ(Row(2, 13).substr(1, 9), "typing on");
  EXPECT_EQ(Row(2, 2).substr(0, 15), "answered line 2");
}

TEST_F(EditorScreen, ReferenceKeysF5ToF8) {
  std::string answered = Lines(60);
  Run("<F8><A-F12><F7><A-F12><F6><F6><F5><A-F12><A-x>", &answered);
  int rows = 10;  // rows 2 to 11
  EXPECT_EQ(Row(0, 2).substr(0, 17), "answered line " + std::to_string(1 + rows) + " ");
  EXPECT_EQ(Row(1, 2).substr(0, 16), "answered line 1 ");
  EXPECT_EQ(Row(2, 2).substr(0, 16), "answered line 2 ");
}

TEST_F(EditorScreen, ChangeWindowLoopsBetweenTextAndReference) {
  std::string answered = Lines(3);
  Run("a<F9><A-F12>b<F9>c<A-F12><A-x>", &answered);
  // In the reference window: its own bar, read-only, Replace and Max Window off.
  EXPECT_EQ(Row(0, 0).substr(0, 30), "  File  Edit  Search  Windows ");
  EXPECT_FALSE(shots[0].enabled[kCmdEdReplace]);
  EXPECT_FALSE(shots[0].enabled[kCmdEdMaxWindow]);
  EXPECT_EQ(Row(0, 2).substr(0, 15), "answered line 1");  // 'b' typed nothing there
  // Back in the text: both on again, and the typing went on.
  EXPECT_TRUE(shots[1].enabled[kCmdEdReplace]);
  EXPECT_TRUE(shots[1].enabled[kCmdEdMaxWindow]);
  EXPECT_EQ(Row(1, 13).substr(1, 2), "ac");
}

TEST_F(EditorScreen, AltVLeavesTheReferenceWindowReadOnly) {
  std::string answered = Lines(3);
  Run("<F9><A-v>zz<A-F12><F9><A-x>", &answered);
  EXPECT_EQ(Row(0, 2).substr(0, 16), "answered line 1 ");
  EXPECT_TRUE(Shows(0, "View]"));
}

// The reference window's lines are made without a work file; Alt-L there
// still reads the answered message again, from the text it shows, and
// brings the view back to its start.
TEST_F(EditorScreen, LoadInTheReferenceWindowReadsTheAnsweredMessageAgain) {
  std::string answered = "first\tline\n" + Lines(40);
  Run("<F9><C-PgDn><A-l><A-F12><F9><A-x>", &answered);
  EXPECT_FALSE(Shows(0, "not found")) << Row(0, 10);
  EXPECT_EQ(Row(0, 2).substr(0, 12), "first line  ");
  EXPECT_EQ(Row(0, 3).substr(0, 16), "answered line 1 ");
  EXPECT_TRUE(Shows(0, "[Ln    1/  41")) << Row(0, 1);
}

TEST_F(EditorScreen, ReferenceBarHasFileAndEditInactive) {
  std::string answered = Lines(3);
  Run("<F9><A-f><A-e><A-F12><A-s><A-F12><Esc><F9><A-x>", &answered);
  // Alt-F and Alt-E open nothing; Alt-S opens Search (without Replace).
  EXPECT_FALSE(Shows(0, "Import File"));
  EXPECT_FALSE(Shows(0, "Start block"));
  EXPECT_TRUE(Shows(1, "Find"));
  EXPECT_TRUE(Shows(1, "Again"));
}

TEST_F(EditorScreen, MaxWindowTwiceGivesTheReplyLayoutBackAndTheTextFollows) {
  std::string answered = Lines(3);
  Run("<A-w>m<A-F12><A-w><A-F12><Esc><A-w>m<A-F12><A-x>", &answered);
  EXPECT_EQ(static_cast<uint8_t>(Row(0, 1)[0]), 0xC9);  // maximised: from row 1
  EXPECT_EQ(shots[0].menuMax, " &Min Window");
  EXPECT_TRUE(Shows(1, "Min Window"));
  EXPECT_EQ(static_cast<uint8_t>(Row(2, 12)[0]), 0xC9);  // back at rows 12 to 24
  EXPECT_EQ(Row(2, 2).substr(0, 15), "answered line 1");
  EXPECT_EQ(shots[2].menuMax, " &Max Window");
  // And every composition starts with " Max Window".
  shots.clear();
  Run("<A-w>m<A-x>", &answered);
  Run("<A-F12><A-x>", &answered);
  EXPECT_EQ(shots[0].menuMax, " &Max Window");
}

// Times text stands in a row: a status line left behind at its old place
// would show twice.
int Count(const std::string& row, const std::string& text) {
  int n = 0;
  for (size_t at = row.find(text); at != std::string::npos; at = row.find(text, at + 1)) ++n;
  return n;
}

uint8_t Cell(const std::string& row, size_t col) {
  return static_cast<uint8_t>(row.at(col));
}

TEST_F(EditorScreen, ANewMessageFollowsTheTerminalShrinkingAndGrowing) {
  ScreenResizeForTest(40, 120);
  std::string keys;
  for (int i = 1; i <= 30; ++i) keys += "line " + std::to_string(i) + (i < 30 ? "<Enter>" : "");
  Run(keys + "<A-F12><Resize 25 80><A-F12><Resize 30 100><A-F12><A-x>");
  struct Case {
    int rows, cols;
  } sizes[] = {{40, 120}, {25, 80}, {30, 100}};
  for (size_t shot = 0; shot < std::size(sizes); ++shot) {
    const int rows = sizes[shot].rows, cols = sizes[shot].cols;
    SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(cols));
    ASSERT_EQ(int(shots[shot].rows.size()), rows);
    // The frame runs from row 1 to the last row and column, the status line
    // in it at its distance from the right end, once.
    EXPECT_EQ(Cell(Row(shot, 1), 0), 0xC9);
    EXPECT_EQ(Cell(Row(shot, 1), cols - 1), 0xBB);
    EXPECT_EQ(Cell(Row(shot, rows - 1), 0), 0xC8);
    EXPECT_EQ(Cell(Row(shot, rows - 1), cols - 1), 0xBC);
    EXPECT_EQ(Row(shot, 1).substr(cols - 32, 29), "[Ln   30/  30  Col    8  Ins]");
    EXPECT_EQ(Count(Row(shot, 1), "[Ln"), 1);
    // The cursor's line stays in view: on the last text row once the text
    // is longer than the window, and no rows are left empty below its end.
    const int lastText = std::min(rows - 2, 30 + 1);
    EXPECT_EQ(Row(shot, lastText).substr(1, 8), "line 30 ") << Row(shot, lastText);
  }
}

TEST_F(EditorScreen, AReplyKeepsItsLayoutMaxStateAndReferenceViewThroughResizes) {
  ScreenResizeForTest(40, 120);
  std::string answered = Lines(60);
  Run("typing<F8><A-F12><Resize 25 80><A-F12><A-w>m<A-F12><Resize 40 120><A-F12>"
      "<A-w>m<Resize 30 100><A-F12><A-x>",
      &answered);
  // 40 rows: the reference on rows 2 to 19 (F8 paged it by its 18 rows),
  // its status on row 1; the editing window from row 20.
  EXPECT_EQ(Row(0, 1).substr(88, 30), "[Ln    1/  60  Col    1  View]");
  EXPECT_EQ(Row(0, 2).substr(0, 17), "answered line 19 ");
  EXPECT_EQ(Cell(Row(0, 20), 0), 0xC9);
  EXPECT_EQ(Row(0, 20).substr(88, 29), "[Ln    1/   1  Col    7  Ins]");
  // 25 rows: the 25-row layout, the reference still showing what F8 showed.
  EXPECT_EQ(Row(1, 1).substr(48, 30), "[Ln    1/  60  Col    1  View]");
  EXPECT_EQ(Count(Row(1, 1), "[Ln"), 1);
  EXPECT_EQ(Row(1, 2).substr(0, 17), "answered line 19 ");
  EXPECT_EQ(Row(1, 11).substr(0, 17), "answered line 28 ");
  EXPECT_EQ(Cell(Row(1, 12), 0), 0xC9);
  EXPECT_EQ(Cell(Row(1, 12), 79), 0xBB);
  EXPECT_EQ(Row(1, 12).substr(48, 29), "[Ln    1/   1  Col    7  Ins]");
  EXPECT_EQ(Row(1, 13).substr(1, 6), "typing");
  EXPECT_EQ(Cell(Row(1, 24), 0), 0xC8);
  EXPECT_EQ(Cell(Row(1, 24), 79), 0xBC);
  // Maximised at 25 rows, then grown to 40: still from row 1 to the end.
  EXPECT_EQ(Cell(Row(2, 1), 0), 0xC9);
  EXPECT_EQ(Cell(Row(3, 1), 0), 0xC9);
  EXPECT_EQ(Cell(Row(3, 39), 119), 0xBC);
  EXPECT_EQ(Row(3, 1).substr(88, 29), "[Ln    1/   1  Col    7  Ins]");
  EXPECT_EQ(Count(Row(3, 1), "[Ln"), 1);
  EXPECT_EQ(shots[3].menuMax, " &Min Window");
  // Min Window at 40 rows, then 30 by 100: the reply layout of 30 rows.
  EXPECT_EQ(shots[4].menuMax, " &Max Window");
  EXPECT_EQ(Row(4, 1).substr(68, 30), "[Ln    1/  60  Col    1  View]");
  EXPECT_EQ(Count(Row(4, 1), "[Ln"), 1);
  EXPECT_EQ(Row(4, 2).substr(0, 17), "answered line 19 ");
  EXPECT_EQ(Cell(Row(4, 15), 0), 0xC9);
  EXPECT_EQ(Row(4, 15).substr(68, 29), "[Ln    1/   1  Col    7  Ins]");
  EXPECT_EQ(Row(4, 16).substr(1, 6), "typing");
  EXPECT_EQ(Cell(Row(4, 29), 99), 0xBC);
}

TEST_F(EditorScreen, ShowHeaderShowsItOverTheTextWhileTypingGoesOn) {
  WindowOptions o;
  o.top = 3;
  o.bottom = 12;
  o.left = 0;
  o.right = 79;
  header = OpenWindow(o);
  WriteText(header, 0, 0, "To: alice@wonder.example");
  Run("<A-F12><A-w>h<A-F12>x<A-w><A-F12><Esc><A-w>h<A-F12><A-x>");
  EXPECT_FALSE(Shows(0, "To: alice"));  // hidden when the editor starts
  EXPECT_TRUE(Shows(1, "To: alice"));
  EXPECT_EQ(shots[1].menuShow, " Hide &Header");
  EXPECT_TRUE(Shows(2, "Hide Header"));
  EXPECT_FALSE(Shows(3, "To: alice"));
  EXPECT_EQ(shots[3].menuShow, " Show &Header");
  EXPECT_EQ(Row(3, 2).substr(1, 1), "x");  // typed into the text below the header
}

TEST_F(EditorScreen, ChangeWindowHidesAShownHeaderAndComingBackDoesNotShowIt) {
  WindowOptions o;
  o.top = 3;
  o.bottom = 12;
  header = OpenWindow(o);
  WriteText(header, 0, 0, "To: alice@wonder.example");
  std::string answered = Lines(3);
  Run("<A-w>h<A-F12><F9><A-F12><F9><A-F12><A-x>", &answered);
  EXPECT_TRUE(Shows(0, "To: alice"));
  EXPECT_FALSE(Shows(1, "To: alice"));
  EXPECT_EQ(shots[1].menuShow, " Show &Header");
  EXPECT_FALSE(Shows(2, "To: alice"));
}

TEST_F(EditorScreen, WipSaveWritesTheTextWhereTheNameSays) {
  std::string absolute = dir.path + "/w.wip";  // the input takes 30 characters
  struct Case {
    std::string typed, file;
  } cases[] = {
      {"draft.txt", dir.path + "/users/bob/draft.txt"},
      {"", dir.path + "/users/bob/$$$.$$$"},
      {"sub\\d.txt", dir.path + "/users/bob/sub/d.txt"},
      {absolute, absolute},
  };
  for (const Case& c : cases) {
    Run("one<Enter>x<Tab><Tab>y<A-F1>" + c.typed + "<Enter><A-x>");
    EXPECT_EQ(ScratchDir::ReadFile(c.file), "one\nx\t\ty\n") << c.typed;  // tabs given back
  }
  EXPECT_EQ(WipTarget("C:\\x", "K:\\users\\bob"), "C:\\x");
  EXPECT_EQ(WipTarget("/x", "K:\\users\\bob"), "/x");
  EXPECT_EQ(WipTarget("x", "K:\\users\\bob"), "K:\\users\\bob\\x");
  // The shared spool directory gets no draft.
  EXPECT_FALSE(dir.Exists("spool/draft.txt"));
}

TEST_F(EditorScreen, PromptBoxesStandAroundTheMiddleColumnOnAnyWidth) {
  for (int cols : {80, 120}) {
    SCOPED_TRACE(cols);
    shots.clear();
    ScreenResizeForTest(25, cols);
    Run("<A-F1><A-F12><Esc><A-x>");
    // Rows 5 to 9, columns W/2-25 to W/2+25, the label at row 1, column 3
    // inside the frame.
    const int left = cols / 2 - 25;
    EXPECT_EQ(Cell(Row(0, 5), size_t(left)), 0xC9);
    EXPECT_EQ(Cell(Row(0, 9), size_t(left + 50)), 0xBC);
    EXPECT_NE(Row(0, 5).find("Work-In-Progress Filename"), std::string::npos);
    EXPECT_EQ(Row(0, 7).substr(size_t(left + 4), 9), "Filename:");
  }
}

// Every place a draft must not go, for bob and (where the rule holds for
// everyone) for the administrator: the notice names the path, and the file
// there keeps its bytes, its mode and its absence.
TEST_F(EditorScreen, WipSaveRefusesPathsIntoTheInstallationsFiles) {
  gState.paths.kovalaPath = dir.path + "/kovala";
  gState.paths.mail = dir.path + "/mail";
  gState.paths.bin = dir.path + "/bin";
  dir.Write("kovala/password", "bob|bob123|\n");
  dir.Write("mail/alice", "From x\n");
  dir.Write("users/alice/.keep", "");
  dir.Write("spool/root.dft", "root's draft\n");
  dir.Write("bin/sysinst.exe", "installer");
  chmod((dir / "bin/sysinst.exe").c_str(), 0755);
  dir.Write("kovala-work.1/$$$$.$$$", "another mailer's message\n");
  const struct {
    const char* typed;  // relative names start in users/bob
    const char* file;
    bool rootToo;
  } refused[] = {
      {"..\\..\\kovala\\password", "kovala/password", true},
      {"../../mail/alice", "mail/alice", false},
      {"..\\alice\\x", "users/alice/x", false},
      {"..\\..\\spool\\root.dft", "spool/root.dft", true},
      {"../../spool/got_mail", "spool/got_mail", true},
      {"../../spool/kill_not", "spool/kill_not", true},
      {"..\\..\\bin\\sysinst.exe", "bin/sysinst.exe", true},
      {"../../kovala-work.1/$$$$.$$$", "kovala-work.1/$$$$.$$$", true},
  };
  for (const char* user : {"bob", "root"}) {
    gState.userName = user;
    for (const auto& c : refused) {
      if (gState.userName == "root" && !c.rootToo) continue;
      SCOPED_TRACE(std::string(user) + " " + c.typed);
      std::string before = dir.Exists(c.file) ? dir.Read(c.file) : "(none)";
      notices.clear();
      Run(std::string("text<A-F1>") + c.typed + "<Enter><A-x>");
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_NE(notices[0].find("Refused: "), std::string::npos) << notices[0];
      EXPECT_EQ(dir.Exists(c.file) ? dir.Read(c.file) : "(none)", before);
    }
  }
  gState.userName = "bob";
  Run("text<A-F1>" + dir.path + "/users/alice/x<Enter><A-x>");
  EXPECT_FALSE(dir.Exists("users/alice/x"));
  struct stat st;
  ASSERT_EQ(stat((dir / "bin/sysinst.exe").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST_F(EditorScreen, WipSaveOfAMarkedBlockWritesOnlyTheBlockEscWritesNothing) {
  Run("first<Enter>second<Enter>third<Up><Home><F4><End><C-F4><A-F1>block.txt<Enter><A-F1><Esc>"
      "<A-x>");
  EXPECT_EQ(dir.Read("users/bob/block.txt"), "second\n");
  EXPECT_FALSE(dir.Exists("users/bob/$$$.$$$"));
}

// The replace form filled in field order: search for, replace with,
// direction, confirm, case, global (a one-letter field takes the letter
// typed in place of its own).
std::string Replace(const std::string& find, const std::string& with, char dir, char confirm,
                    char caseSensitive, char global) {
  return "<C-F2>" + find + "<Tab>" + with + "<Tab>" + dir + "<Tab>" + confirm + "<Tab>" +
         caseSensitive + "<Tab>" + global + "<Enter>";
}

struct SearchCase {
  const char* name;
  std::string text;  // typed, then Ctrl-PgUp
  std::string keys;
  std::string expected;
};

TEST_F(EditorScreen, SearchAndReplaceWithEachFlag) {
  const SearchCase cases[] = {
      {"find moves to the match, typing goes in there", "abc xyz abc", "<F2>xyz<Enter>!",
       "abc !xyz abc\n"},
      {"find again", "ab ab ab", "<F2>ab<Enter><F3><F3>!", "ab ab !ab\n"},
      {"replace the next one only, without asking", "cat cat",
       Replace("cat", "dog", 'F', 'N', 'N', 'N'), "dog cat\n"},
      {"replace every one, without asking", "cat cat cat",
       Replace("cat", "dog", 'F', 'N', 'N', 'Y'), "dog dog dog\n"},
      {"case sensitive passes the other case", "Cat cat", Replace("cat", "dog", 'F', 'N', 'Y', 'Y'),
       "Cat dog\n"},
      {"not case sensitive takes it", "Cat cat", Replace("cat", "dog", 'f', 'n', 'n', 'y'),
       "dog dog\n"},
      {"confirm asks at each match", "cat cat", Replace("cat", "dog", 'F', 'Y', 'N', 'Y') + "ny",
       "cat dog\n"},
      {"backwards from the end", "ab ab", "<C-PgDn><F2>ab<Tab>B<Enter>!", "ab !ab\n"},
      {"backwards replace", "cat cat", "<C-PgDn>" + Replace("cat", "dog", 'B', 'N', 'N', 'N'),
       "cat dog\n"},
      {"an empty search string finds nothing and changes nothing", "abc abc",
       Replace("", "zzz", 'F', 'N', 'N', 'Y') + "<F3>", "abc abc\n"},
      {"Esc leaves the text", "abc", "<C-F2>abc<Tab>zzz<Esc>", "abc\n"},
  };
  for (const SearchCase& c : cases) {
    gSearchForm = SearchFormValues{};
    DosRemove(Body());
    Run(c.text + "<C-PgUp>" + c.keys + "<A-f>x");
    EXPECT_EQ(BodyText(), c.expected) << c.name;
  }
}

TEST_F(EditorScreen, SearchFormShowsItsFieldsAndKeepsItsValuesForTheRun) {
  // In search mode Tab goes from "Search for:" straight to "Direction:".
  Run("abc<F2><A-F12>abc<Tab>b<Enter><C-F2><A-F12><Esc><A-x>");
  EXPECT_EQ(Row(0, 1).substr(0, 36).find("[ Search ]") != std::string::npos, true);
  EXPECT_EQ(Row(1, 1).substr(0, 36).find("[ Search/Replace ]") != std::string::npos, true);
  EXPECT_TRUE(Shows(0, "Search for:"));
  EXPECT_TRUE(Shows(0, "Direction: F"));
  EXPECT_TRUE(Shows(0, "Case:  N"));
  EXPECT_EQ(gSearchForm.find, "abc");
  EXPECT_EQ(gSearchForm.direction, "B");  // typed in lower case, kept in capitals
  EXPECT_TRUE(Shows(1, "Direction: B"));
  EXPECT_TRUE(Shows(1, "abc"));
}

TEST_F(EditorScreen, KeyHelpShowsTheKeySummaryAndEscCloses) {
  Run("<F1><A-F12><PgDn><A-F12><Esc>x<A-F12><A-x>");
  EXPECT_EQ(Row(0, 2).substr(5, 66).find("Editor Help   [Ln    1/") != std::string::npos, true);
  EXPECT_TRUE(Shows(0, "(Esc to exit)"));
  EXPECT_TRUE(Shows(0, "Ctrl-PgUp"));
  EXPECT_FALSE(Shows(2, "Editor Help"));
  EXPECT_EQ(Row(2, 2).substr(1, 1), "x");
}

TEST_F(EditorScreen, ImportFileInsertsATextFileWithTabsExpandedAndLongLinesBroken) {
  std::string longLine(100, 'L');
  dir.Write("in.txt", "\tindented\n" + longLine + "\n");
  std::string name = dir.path + "/in.txt";
  Run("<A-f>f" + name + "<Enter><A-f>x");
  EXPECT_EQ(BodyText(),
            "   indented\n" + std::string(74, 'L') + "\n   " + std::string(26, 'L') + "\n\n");
}

TEST_F(EditorScreen, ImportFileRefusesThePasswordFileAndOtherUsersFilesButReadsWipFiles) {
  gState.paths.kovalaPath = dir.path + "/kovala";
  gState.paths.mail = dir.path + "/mail";
  dir.Write("kovala/password", "root|secret|\n");
  dir.Write("users/alice/notes", "alice's notes\n");
  dir.Write("spool/oakbox/D/0000abcd.01", "Bcc: hidden@far\n\nalice's queued mail\n");
  dir.Write("kovala-work.1/$$$$.$$$", "another mailer's message\n");
  dir.Write("users/bob/draft.txt", "my draft\n");
  ScopedWorkingDir cwd(dir.path);  // the names below stay within the 30-character input
  Run("<A-f>fkovala/password<Enter><A-f>fusers/alice/notes<Enter>"
      "<A-f>fspool/oakbox/D/0000abcd.01<Enter><A-f>fkovala-work.1/$$$$.$$$<Enter>"
      "<A-f>fusers/bob/draft.txt<Enter><A-f>x");
  EXPECT_EQ(BodyText(), "my draft\n\n");
  ASSERT_EQ(notices.size(), 4u);
  for (const std::string& n : notices) EXPECT_NE(n.find("Refused: "), std::string::npos) << n;
  // The administrator reads other users' homes, but not the spool tree.
  gState.userName = "root";
  notices.clear();
  Run("<A-f>fusers/alice/notes<Enter><A-f>fspool/oakbox/D/0000abcd.01<Enter><A-f>x");
  EXPECT_EQ(BodyText().rfind("alice's notes\nmy draft\n", 0), 0u);
  EXPECT_EQ(BodyText().find("queued"), std::string::npos);
  EXPECT_EQ(notices.size(), 1u);
}

// Only a plain file is imported: a directory, a named pipe (whose open
// waits for a writer) and a device (/dev/zero reads as binary without end)
// are refused with a notice before anything reads them; nothing of them
// goes to the enclosure hook.
TEST_F(EditorScreen, ImportFileRefusesWhatIsNotAPlainFile) {
  std::filesystem::create_directories(dir / "sub");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::vector<std::string> handed;
  gEditorHooks.importBinaryFile = [&](const std::string& name) {
    handed.push_back(name);
    return InsertedFile{};
  };
  struct Case {
    std::string typed;
    const char* what;
  } cases[] = {
      {dir.path + "/sub", "is a directory"},
      {dir.path + "/fifo", "is a named pipe"},
      {"/dev/zero", "is a device"},
      {"NUL", "is a device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    notices.clear();
    DosRemove(Body());
    EXPECT_TRUE(Run("x<A-f>f" + c.typed + "<Enter><A-f>x"));
    EXPECT_EQ(BodyText(), "x\n");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(c.what), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("Only a plain file is imported."), std::string::npos) << notices[0];
  }
  EXPECT_TRUE(handed.empty());
}

TEST_F(EditorScreen, AltIOffersTheImportPromptAndEscInsertsNothing) {
  dir.Write("in.txt", "imported\n");
  Run("<A-i><A-F12><Esc><A-i>" + dir.path + "/in.txt<Enter>x<A-f>x");
  EXPECT_TRUE(Shows(0, "Import a File"));
  EXPECT_EQ(BodyText(), "imported\nx\n");
}

TEST_F(EditorScreen, ImportFileWithAStarPicksFromTheMatchingFiles) {
  dir.Write("pick/a.txt", "from a\n");
  dir.Write("pick/b.txt", "from b\n");
  Run("<A-f>f" + dir.path + "/pick/*.txt<Enter><A-F12><Down><Enter><A-f>f" + dir.path +
      "/pick/*.txt<Enter><Esc><A-f>x");
  EXPECT_TRUE(Shows(0, "a.txt"));
  EXPECT_EQ(BodyText(), "from b\n\n");
}

// The list of names shows what reading would: a directory of another
// user's, or of the installation, is not listed at all.
TEST_F(EditorScreen, ImportFileListsNoNamesWhereReadingIsRefused) {
  gState.paths.mail = dir.path + "/mail";
  dir.Write("users/alice/from-kari.txt", "");
  dir.Write("mail/alice", "");
  {
    ScopedWorkingDir cwd(dir.path);  // the names below stay within the 30-character input
    Run("<A-f>fusers/alice/*<Enter><A-F12><A-f>fmail/*<Enter><A-F12><A-x>");
  }
  EXPECT_FALSE(Shows(0, "from-kari"));
  EXPECT_FALSE(Shows(1, "alice"));
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_NE(notices[0].find("Refused: users/alice/\n"), std::string::npos) << notices[0];
  EXPECT_NE(notices[1].find("Refused: mail/\n"), std::string::npos) << notices[1];
}

TEST_F(EditorScreen, ABinaryFileIsNotInsertedWithoutTheEnclosureHook) {
  dir.Write("bin.dat", std::string("\x00\x01~binary", 9));
  Run("<A-f>f" + dir.path + "/bin.dat<Enter>x<A-f>x");
  EXPECT_EQ(BodyText(), "x\n");
  std::string handed;
  gEditorHooks.importBinaryFile = [&](const std::string& name) {
    handed = name;
    return InsertedFile{};
  };
  Run("<A-f>f" + dir.path + "/bin.dat<Enter><A-x>");
  EXPECT_EQ(handed, "C:" + dir.path + "/bin.dat");
}

TEST_F(EditorScreen, EditHeaderRunsTheHookAndTheCheckpointTakesTheNewHeader) {
  int ran = 0;
  gEditorHooks.editHeader = [&] {
    ++ran;
    gOutgoingHeader.subject = "Changed plans";
  };
  Run("text<A-w>e<A-F12><A-x>");
  EXPECT_EQ(ran, 1);
}

TEST_F(EditorScreen, TheCheckpointFollowsTheTextAndGoesWhenTheMessageIsAbandoned) {
  std::vector<CheckpointData> seen;
  BindKey(kShotKey, [&] {
    WaitForCheckpointWriter();
    CheckpointData d;
    if (ReadCheckpoint(d)) seen.push_back(d);
  });
  std::string idle;
  for (int i = 0; i < 220; ++i) idle += "<Right>";  // 11 s of the memory screen's clock
  Run("D<A-F12>ear Alice<A-F12>" + idle + "<A-F12><A-x>");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].text, "D\n");  // the first change is written at once
  EXPECT_EQ(seen[0].header.to, "alice@wonder.example");
  EXPECT_EQ(seen[1].text, "D\n");  // later ones within the maximum age
  EXPECT_EQ(seen[2].text, "Dear Alice\n");
  EXPECT_FALSE(CheckpointExists());
}

// The editor's windows belong to the session: closing the session's windows
// (a change of user, Exit) ends the editor wherever the cursor is, sends
// nothing, and keeps the checkpoint with the whole text, even the edits the
// status line has not reported yet.
TEST_F(EditorScreen, ASessionCloseEndsTheEditorAndKeepsTheCheckpoint) {
  struct Case {
    const char* name;
    bool reply;
    std::string keys;  // Ctrl-F12 closes the session's windows
  };
  // Long enough on the memory screen's clock for the keeper to write what
  // was typed: nothing is left marked as changed when the close comes.
  std::string idle;
  for (int i = 0; i < 220; ++i) idle += "<Home>";
  const std::string typed = "Dear Alice<Enter>see you" + idle + "<End>";
  const Case cases[] = {
      {"new message", false, typed + "<C-F12>"},
      {"reply, in the text", true, typed + "<C-F12>"},
      {"reply, in the reference window", true, typed + "<F9><C-F12>"},
  };
  const std::string answered = Lines(30);
  bool typedLate = false;
  BindKey(kKeyCtrlF12, [&] {
    // An edit no repaint has reported yet, then the close.
    if (EditHandle h = gEditingWindow; h && EditWindowExists(h) && ActiveEditWindow() == h) {
      TypeEditChar(h, '!');
      typedLate = true;
    }
    CloseSessionWindows();
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveCheckpoint();
    DosRemove(Body());
    typedLate = false;
    EXPECT_FALSE(Run(c.keys, c.reply ? &answered : nullptr));
    EXPECT_FALSE(BodyExists());
    CheckpointData d;
    ASSERT_TRUE(ReadCheckpoint(d));
    EXPECT_EQ(d.text, typedLate ? "Dear Alice\nsee you!\n" : "Dear Alice\nsee you\n");
    EXPECT_EQ(d.header.to, "alice@wonder.example");
    EXPECT_EQ(EditWindowCount(), 0);
    for (WinHandle w : WindowList()) EXPECT_FALSE(WindowOptionsOf(w).session) << "left open";
  }
  BindKey(kKeyCtrlF12, nullptr);
}

TEST_F(EditorScreen, ARestoredTextStartsTheEditorAndCountsAsChanged) {
  CheckpointData saved;
  saved.header = gOutgoingHeader;
  saved.text = "restored line\n";
  ASSERT_TRUE(ReplaceFileSafely(CheckpointPath(), EncodeCheckpoint(saved)));
  SetQuestionAnswerer([](const MessageBoxRequest&) { return BoxAnswer::Yes; });
  EXPECT_EQ(OfferCheckpoint(), CheckpointChoice::Restored);
  SetQuestionAnswerer(nullptr);
  EXPECT_TRUE(Run("<A-f>x"));
  EXPECT_EQ(BodyText(), "restored line\n");
  EXPECT_TRUE(CheckpointExists());  // until the send path has sent it
}

TEST_F(EditorScreen, AltSOpensSearchAltWOpensWindowsInTheEditingWindow) {
  Run("<A-s><A-F12><Esc><A-w><A-F12><Esc><A-x>");
  EXPECT_TRUE(Shows(0, "Replace"));
  EXPECT_TRUE(Shows(1, "Change Window"));
}

TEST_F(EditorScreen, UndoAndRedoOfAnEdit) {
  Run("abc<C-y><C-z><A-z><C-z><A-f>x");
  EXPECT_EQ(BodyText(), "abc\n");
}

}  // namespace

namespace {

TEST_F(EditorScreen, F10OpensTheFileMenu) {
  Run("<F10><A-F12><Esc><A-x>");
  EXPECT_TRUE(Shows(0, "Import Oth Msg"));
}

TEST_F(EditorScreen, F10InTheReferenceWindowOpensItsFirstSelectableMenu) {
  // File and Edit cannot be opened there: the bar starts at Search.
  std::string answered = Lines(3);
  Run("<F9><F10><A-F12><Esc><F9><A-x>", &answered);
  EXPECT_TRUE(Shows(0, " Find ")) << "F10 opened no menu";
  EXPECT_TRUE(Shows(0, " Again "));
}

TEST_F(EditorScreen, ScrollBarsOfAReplyScrollByLineAndByPage) {
  std::string answered = Lines(3);
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "line" + std::to_string(i) + "<Enter>";
  // Rows 13 to 23 hold the text; the vertical bar stands in column 79.
  Run(text +
          "<C-PgUp><A-F12><Click 13 79><A-F12><Click 23 79><A-F12><Click 20 79><A-F12>"
          "<Click 14 79><A-F12><A-x>",
      &answered);
  EXPECT_EQ(Row(0, 13).substr(79, 1), "\x1e");  // up arrow
  EXPECT_EQ(Row(0, 23).substr(79, 1), "\x1f");  // down arrow
  EXPECT_EQ(Row(0, 14).substr(79, 1), "\xdb");  // the thumb at the top
  EXPECT_EQ(Row(0, 13).substr(1, 5), "line1");
  EXPECT_EQ(Row(1, 13).substr(1, 5), "line1");   // at the first line already
  EXPECT_EQ(Row(2, 13).substr(1, 5), "line2");   // down arrow: one line
  EXPECT_EQ(Row(3, 13).substr(1, 6), "line12");  // below the thumb: the view less one
  EXPECT_EQ(Row(4, 13).substr(1, 5), "line2");   // above the thumb: back a page
  EXPECT_EQ(ScrollForPress({0, 41, 11, 9}, -1), 0);
  EXPECT_EQ(ScrollForPress({30, 41, 11, 9}, 9), 30);  // never past the last line
  EXPECT_EQ(ThumbCell({30, 41, 11, 9}), 8);
}

class ViewAndSave : public EditorScreen {
 protected:
  bool RunView(const std::string& keys,
               const std::string& text = "decrypted one\ndecrypted two\n") {
    dir.Write("plain.txt", text);
    ScriptKeys(keys);
    int rows = ScreenRows(), cols = ScreenCols();
    bool sent = ViewAndSaveEditor(dir.path + "/plain.txt", 2, 0, rows - 1, cols - 1);
    EXPECT_EQ(ScriptRemaining(), 0u) << "keys left over";
    return sent;
  }
};

TEST_F(ViewAndSave, SaveMessageWritesCrLfLinesAndTheFileItselfStays) {
  std::string target = dir.path + "/saved.txt";
  EXPECT_FALSE(RunView("<A-F12>more <A-f>s" + target + "<Enter><A-f>q"));
  EXPECT_EQ(Row(0, 0).substr(0, 8), "  File  ");
  EXPECT_EQ(Row(0, 0).substr(72), "  Help  ");
  EXPECT_EQ(Row(0, 1).substr(48, 29), "[Ln    1/   2  Col    1  Ins]");
  EXPECT_EQ(dir.Read("saved.txt"), "more decrypted one\r\ndecrypted two\r\n");
  EXPECT_EQ(dir.Read("plain.txt"), "decrypted one\ndecrypted two\n");
}

// A decrypted text is shown and saved with its lines as they came: a
// 76-column base64 line, a long line and tabs stay whole (the window
// scrolls sideways), so Save Message writes what was decrypted.
TEST_F(ViewAndSave, TheLinesStayAsDecryptedAndSaveAsTheyCame) {
  std::string base64;
  for (int i = 0; i < 76; ++i)
    base64 += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[i % 64];
  const std::string longLine = std::string(120, 'w') + " end";
  const std::string text = base64 + "\n\tname\tvalue\n" + longLine + "\nlast\n";
  std::string target = dir.path + "/saved.txt";
  RunView("<A-F12><A-f>s" + target + "<Enter><A-f>q", text);
  EXPECT_EQ(Row(0, 2).substr(1, 78), base64 + "  ");
  EXPECT_EQ(Row(0, 3)[1], '\t');
  EXPECT_EQ(Row(0, 4).substr(1, 78), longLine.substr(0, 78));
  EXPECT_EQ(Row(0, 5).substr(1, 4), "last");
  EXPECT_EQ(Row(0, 1).substr(48, 29), "[Ln    1/   4  Col    1  Ins]");
  EXPECT_EQ(dir.Read("saved.txt"), base64 + "\r\n\tname\tvalue\r\n" + longLine + "\r\nlast\r\n");

  // A file the user inserts goes by the margin, as in every editor window.
  dir.Write("in.txt", "\t" + std::string(100, 'L') + "\n");
  RunView("<C-PgDn><Enter><A-i>" + dir.path + "/in.txt<Enter><A-f>s" + target + "<Enter><A-f>q",
          text);
  EXPECT_EQ(dir.Read("saved.txt"), base64 + "\r\n\tname\tvalue\r\n" + longLine + "\r\nlast\r\n   " +
                                       std::string(71, 'L') + "\r\n   " + std::string(29, 'L') +
                                       "\r\n\r\n");
}

TEST_F(ViewAndSave, ATargetThatCannotBeCreatedIsReportedAndTheEditorStays) {
  std::string target = "/nonexistent-dir/x";  // the input takes 30 characters
  RunView("<A-f>s" + target + "<Enter><A-F12><A-x>");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "?Can't open/create '" + target + "'");
  EXPECT_TRUE(Shows(0, "[Ln"));  // still editing
}

TEST_F(ViewAndSave, TheWindowFollowsAResizeFromBelowTheMenuBar) {
  RunView("<Resize 40 120><A-F12><Resize 25 80><A-F12><A-x>");
  EXPECT_EQ(static_cast<uint8_t>(Row(0, 1)[0]), 0xC9);
  EXPECT_EQ(Row(0, 1).substr(88, 29), "[Ln    1/   2  Col    1  Ins]");
  EXPECT_EQ(static_cast<uint8_t>(Row(0, 39)[119]), 0xBC);
  EXPECT_EQ(Row(0, 2).substr(1, 13), "decrypted one");
  EXPECT_EQ(Row(1, 1).substr(48, 29), "[Ln    1/   2  Col    1  Ins]");
  EXPECT_EQ(Row(1, 1).find("[Ln", 49), std::string::npos);
  EXPECT_EQ(static_cast<uint8_t>(Row(1, 24)[79]), 0xBC);
}

TEST_F(ViewAndSave, HelpShowsItsBoxAndWaitsForAKey) {
  RunView("<A-h><A-F12>x<A-F12><A-x>");
  EXPECT_TRUE(Shows(0, "File Save Help"));
  EXPECT_TRUE(Shows(0, "No Help Available..."));
  EXPECT_FALSE(Shows(1, "File Save Help"));
  EXPECT_EQ(Row(1, 2).substr(1, 13), "decrypted one");  // the key only closed the box
}

}  // namespace

namespace {

TEST_F(EditorScreen, AltXInTheReferenceWindowEndsTheReplyWithoutSending) {
  std::string answered = Lines(3);
  EXPECT_FALSE(Run("Thanks!<F9><A-x>", &answered));
  EXPECT_FALSE(BodyExists());
  EXPECT_FALSE(CheckpointExists());
  // Exit (Saves) from the reference window's bar is not there: File is inactive.
  EXPECT_TRUE(Run("Thanks!<F9><F9><A-f>x", &answered));
  EXPECT_EQ(BodyText(), "Thanks!\n");
}

}  // namespace
namespace {

TEST_F(EditorScreen, AClickInTheOtherWindowLeavesTheKeysWithTheTextAndTheHeaderStaysOnTop) {
  WindowOptions o;
  o.top = 3;
  o.bottom = 12;
  header = OpenWindow(o);
  WriteText(header, 0, 0, "To: alice@wonder.example");
  std::string answered = Lines(3);
  bool sent =
      Run("ab<Click 3 5>z<C-PgUp>" + Replace("b", "B", 'F', 'N', 'N', 'N') + "<A-w>h<A-F12><A-f>x",
          &answered);
  EXPECT_TRUE(sent);
  EXPECT_EQ(BodyText(), "aBz\n");      // the replace worked on the text, not the reference
  EXPECT_TRUE(Shows(0, "To: alice"));  // drawn over the reference window
  EXPECT_EQ(Row(0, 4).substr(1, 9), "To: alice");
}

}  // namespace

namespace {

// A checkpoint that cannot be written (a full disk) is told in the editing
// window's status line, left of the position, for as long as it fails: the
// user must not believe the text is kept. Ctrl-F12 waits for the
// checkpoint's writer; Ctrl-F11 mends the disk and lets the next write fall
// due.
TEST_F(EditorScreen, AFailingCheckpointIsToldInTheStatusLine) {
  BindKey(kKeyCtrlF12, [] { WaitForCheckpointWriter(); });
  BindKey(ModifiedKey(kKeyF11, kShiftCtrl), [] {
    DisarmWriteFault();
    AdvanceMemoryClock(kCheckpointMaxAgeMs);
  });
  WriteFault fault;
  fault.failAtWrite = 1;
  fault.error = ENOSPC;
  fault.onlyPathsWith = "compose.ck";
  ArmWriteFault(fault);
  EXPECT_FALSE(Run("H<C-F12>i<A-F12><C-F11>x<C-F12>y<A-F12><A-x>"));
  DisarmWriteFault();
  EXPECT_TRUE(WriteFaultFired());
  EXPECT_EQ(Row(0, 1).substr(22, 55), "[Checkpoint not written!]\xCD[Ln    1/   1  Col    3  Ins]");
  EXPECT_EQ(Row(1, 1).substr(22, 55), std::string(26, '\xCD') + "[Ln    1/   1  Col    5  Ins]");
  EXPECT_TRUE(notices.empty()) << "told in the status line, not in a box";
}

}  // namespace
