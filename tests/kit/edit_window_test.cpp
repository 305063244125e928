// The edit control's window: loading and writing through the line hooks,
// bad input shown byte for byte, failed writes, the view (sideways
// scrolling, mouse), search and replace through the hooks, and the limits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "edit_fixture.h"
#include "kit/menu.h"
#include "platform/dos_file.h"
#include "scratch_dir.h"

namespace {

// Drives whole edit windows with scripted keys and checks what reaches the text, the screen cells,
// the files and the hooks. A test opens its window on a marked text with Open, or on a file of its
// scratch directory with OpenFile. OpenFile only names the file; the text is read by LoadEditText
// or, where a test goes straight to Type, by the run itself. Hooks that act on loading must
// therefore be set between the two.
class EditWindowTest : public EditTest {
 protected:
  // Opens a window on a file of the scratch directory.
  EditHandle OpenFile(const std::string& rel, EditOptions o = Options()) {
    // Kept in the fixture's handle so that TearDown closes the window.
    edit = OpenEditWindow(o);
    SetEditSourceFile(edit, (dir / rel));
    return edit;
  }
  std::vector<EditNotice> notices;
  // The list is not cleared here, so notices add up from this call to the end of the test. Call it
  // late to leave out earlier ones.
  void RecordNotices() {
    EditHooksOf(edit).notice = [this](EditHandle, EditNotice n, const std::string&) {
      notices.push_back(n);
    };
  }
  ScratchDir dir;
};

TEST_F(EditWindowTest, LoadsCrLfNulAndALastLineWithoutLineEndByteForByte) {
  // The length is given because the text holds a NUL, at which a plain literal would end: 5 + 6 +
  // 8 + 4 bytes make 23.
  dir.Write("in.txt", std::string("one\r\ntw\0o\r\nlone\rcr\nlast", 23));
  OpenFile("in.txt");
  ASSERT_TRUE(LoadEditText(edit));
  TextBuffer& t = Text();
  ASSERT_EQ(LineCount(t), 4);
  EXPECT_EQ(LineText(t, 0), "one");
  EXPECT_EQ(LineText(t, 1), std::string("tw\0o", 4));
  EXPECT_EQ(LineText(t, 2), "lone\rcr");
  EXPECT_EQ(LineText(t, 3), "last");
  RedrawScreen();
  // Row 2 is the first inside row; each byte is one cell, NUL highlighted.
  EXPECT_EQ(Row(3, 1, 4), std::string("tw\0o", 4));
  // The frame takes column 0, so text column c stands in screen column c + 1: the NUL at column 2
  // is in cell 3, and the 'w' before it in cell 2 keeps the plain attribute.
  EXPECT_EQ(ScreenAttr(3, 3), 0x70);
  EXPECT_EQ(ScreenAttr(3, 2), 0x07);
  EXPECT_EQ(Row(4, 1, 7), "lone\rcr");
}

TEST_F(EditWindowTest, TheLineInHookSeesEveryLineAndBreaksThem) {
  dir.Write("in.txt", "a\tb\n" + std::string(30, 'x') + "\n");
  OpenFile("in.txt");
  std::vector<std::string> seen;
  EditHooksOf(edit).lineIn = [&](EditHandle, std::string& line) {
    seen.push_back(line);
    // The 30-byte line becomes 10 bytes and a new line of 3 blanks and 20 bytes. That second part
    // is longer than 10 too but is not passed to the hook again, so two calls give three lines.
    // The tab of the first line stays, as the hook left it there.
    if (line.size() > 10) line.insert(10, "\n   ");
  };
  LoadEditText(edit);
  EXPECT_EQ(seen, (std::vector<std::string>{"a\tb", std::string(30, 'x')}));
  EXPECT_EQ(WholeText(Text()), "a\tb\n" + std::string(10, 'x') + "\n   " + std::string(20, 'x'));
}

TEST_F(EditWindowTest, WithoutALineInHookTabsBecomeBlanksToTheTabStops) {
  Open("a\tbc\td");
  // 'a' fills column 0 and the tab runs to column 4; "bc" ends at column 6 and the second tab runs
  // to column 8.
  EXPECT_EQ(WholeText(Text()), "a   bc  d");
}

TEST_F(EditWindowTest, AnUnchangedTextIsNeverWrittenBack) {
  dir.Write("body", "keep\r\nme");
  OpenFile("body");
  EXPECT_EQ(Type("<Right><End><A-x>"), EditEnd::Exit);
  // A write would have turned the CR LF into LF and ended the last line, so the same bytes show
  // that none took place.
  EXPECT_EQ(dir.Read("body"), "keep\r\nme");
}

TEST_F(EditWindowTest, AChangedTextIsWrittenThroughTheLineOutHookAtExit) {
  dir.Write("body", "keep\r\nme");
  OpenFile("body");
  EditHooksOf(edit).lineOut = [](EditHandle, std::string& line) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 0x7F can be where char is signed.
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  };
  EXPECT_EQ(Type("x<A-x>"), EditEnd::Exit);
  // Lines are written with the window's own line end, here LF, and the last line gets one too,
  // whatever the file had before.
  EXPECT_EQ(dir.Read("body"), "XKEEP\nME\n");
  EXPECT_FALSE(TextChanged(Text()));
}

TEST_F(EditWindowTest, CrLfWindowsWriteCrLfAndAnEmptyTextIsAnEmptyFile) {
  EditOptions o = Options();
  o.lineEnd = EditLineEnd::CrLf;
  OpenFile("new", o);
  Type("a<Enter><Enter>b<A-x>");
  EXPECT_EQ(dir.Read("new"), "a\r\n\r\nb\r\n");
  // The handle is about to be reused, and TearDown closes only the window it holds last.
  CloseEditWindow(edit);
  OpenFile("new");
  // Three presses remove the three lines; the fourth meets an empty text. The file must then have
  // no bytes, not a lone line end.
  Type("<C-y><C-y><C-y><C-y><A-x>");
  EXPECT_EQ(dir.Read("new"), "");
}

TEST_F(EditWindowTest, AMissingFileGivesAnEmptyTextAndNoFileUntilChanged) {
  OpenFile("absent");
  RecordNotices();
  EXPECT_EQ(Type("<A-x>"), EditEnd::Exit);
  EXPECT_EQ(notices, std::vector<EditNotice>{EditNotice::FileMissing});
  EXPECT_FALSE(std::filesystem::exists((dir / "absent")));
  EXPECT_EQ(WholeText(Text()), "");
}

TEST_F(EditWindowTest, AFailedWriteIsReportedKeepsTheOldFileAndTheEditorOpen) {
  dir.Write("body", "old text\n");
  OpenFile("body");
  RecordNotices();
  // The first write fails as on a full disk. It is disarmed right after the run, so that the
  // second exit below can succeed.
  ArmWriteFault({.failAtWrite = 1, .error = ENOSPC});
  EditEnd end = Type("new <A-x>");
  DisarmWriteFault();
  EXPECT_EQ(notices, std::vector<EditNotice>{EditNotice::WriteFailed});
  EXPECT_TRUE(EditWriteFailed(edit));
  // The exit key was in the script, but a failed write cancels the exit, so the run ends only for
  // lack of keys.
  EXPECT_EQ(end, EditEnd::NoInput) << "the run goes on after the failed write";
  EXPECT_EQ(dir.Read("body"), "old text\n");
  EXPECT_TRUE(TextChanged(Text()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1)
      << "no temporary file is left";
  // Once the disk has room again the same exit writes the text.
  EXPECT_EQ(Type("<A-x>"), EditEnd::Exit);
  EXPECT_EQ(dir.Read("body"), "new old text\n");
}

std::string gScreenAtScriptEnd;
// Only the first screen is kept, in case the handler runs more than once. A test must therefore
// clear the string before it installs the handler.
void KeepScreenAtScriptEnd() {
  if (gScreenAtScriptEnd.empty()) gScreenAtScriptEnd = ScreenText();
}

TEST_F(EditWindowTest, TheDefaultWriteErrorBoxSaysTheTextWasNotSaved) {
  dir.Write("body", "old\n");
  OpenFile("body");
  gScreenAtScriptEnd.clear();
  // The error box is on the screen when the keys run out, so the picture is taken at that moment
  // and not after the run has returned.
  SetScriptExhaustedHandler(KeepScreenAtScriptEnd);
  ArmWriteFault({.failAtWrite = 1, .error = ENOSPC});
  Type("x<A-x>");
  DisarmWriteFault();
  std::string screen = gScreenAtScriptEnd;
  EXPECT_NE(screen.find("The text was not saved."), std::string::npos) << screen;
  EXPECT_EQ(dir.Read("body"), "old\n");
}

TEST_F(EditWindowTest, LongLinesScrollSidewaysToKeepTheCursorInView) {
  std::string line;
  for (int i = 0; i < 300; ++i) line += static_cast<char>('a' + i % 26);
  Open("|" + line + "\nshort");
  Type("<End>");
  EXPECT_EQ(Text().cursor.col, 300);
  int left = EditLeftCol(edit);
  // The frame leaves 78 columns inside. For column 300 to be among them, the first column shown
  // must be at least 223 and at most 300.
  EXPECT_GT(left, 300 - 78);
  EXPECT_LE(left, 300);
  RedrawScreen();
  // The last character, at column 299, stands in screen column 300 - left, and the cursor in the
  // cell after it.
  EXPECT_EQ(Row(2, 1, 300 - left), line.substr(left));
  int row, col;
  bool visible;
  ScreenCursor(row, col, visible);
  EXPECT_TRUE(visible);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 1 + 300 - left);
  Type("<Down>");
  EXPECT_EQ(EditLeftCol(edit), 0) << "the short line brings the view back";
}

TEST_F(EditWindowTest, AReformattedLongLineIsShownFromItsFirstColumn) {
  std::string line;
  for (int i = 0; i < 30; ++i) line += "word ";
  EditOptions o = Options();
  // Fifteen words take 74 columns and a sixteenth would make 79, so the 30 words become two lines
  // of 15. The cursor then stands near column 74, which fits in the 78 inside columns, so the view
  // has to return from its sideways position to column 0.
  o.rightMargin = 75;
  Open("|" + line, o);
  Type("<End>");
  ASSERT_GT(EditLeftCol(edit), 0);
  Type("<C-b>");  // two lines, the cursor at the end of the second
  EXPECT_EQ(Text().cursor.line, 1);
  EXPECT_GT(Text().cursor.col, 60);
  EXPECT_EQ(EditLeftCol(edit), 0);
  RedrawScreen();
  EXPECT_EQ(Row(2, 1, 15), "word word word ");
}

TEST_F(EditWindowTest, AMegabyteLineLoadsAndItsEndIsShown) {
  std::string big(1 << 20, 'm');
  // A different last byte marks the true end of the line, so finding "mZx" on the screen proves
  // that the view reached it and that 'x' was added behind it.
  big.back() = 'Z';
  dir.Write("big", big + "\n");
  OpenFile("big");
  Type("<End>x");
  EXPECT_EQ(LineText(Text(), 0).size(), big.size() + 1);
  RedrawScreen();
  EXPECT_NE(Row(2).find("mZx"), std::string::npos);
}

TEST_F(EditWindowTest, MouseClicksPlaceTheCursorAndTheFrameScrolls) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\n";
  Open(text + "end");
  Type("<Click 5 3>");
  EXPECT_EQ(Text().cursor, (TextPos{3, 2}));
  // Row 24 is the bottom frame, where a click scrolls down one line; row 1, the top frame, scrolls
  // up one.
  Type("<Click 24 10><Click 24 10>");
  EXPECT_EQ(EditTopLine(edit), 2);
  EXPECT_EQ(Text().cursor, (TextPos{3, 2})) << "scrolling leaves the cursor";
  Type("<Click 1 10>");
  EXPECT_EQ(EditTopLine(edit), 1);
  Type("<Double 2 1>");
  EXPECT_EQ(BlockText(Text()), "line");
  Type("<Click 9 70>");
  EXPECT_EQ(Text().cursor, (TextPos{8, 6})) << "past the line end: the end";
}

TEST_F(EditWindowTest, PageKeysMoveViewAndCursorByTheWindowHeight) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += std::to_string(i) + "\n";
  Open("|" + text);
  Type("<PgDn>");
  // The inside rows are 2 to 23, which makes a page 22 lines. <C-End> then goes to the last line
  // in view, 22 + 21 = 43.
  EXPECT_EQ(EditTopLine(edit), 22);
  EXPECT_EQ(Text().cursor.line, 22);
  Type("<C-End>");
  EXPECT_EQ(Text().cursor.line, 43);
  Type("<C-Home><PgUp>");
  EXPECT_EQ(EditTopLine(edit), 0);
  EXPECT_EQ(Text().cursor.line, 0);
}

TEST_F(EditWindowTest, TheStatusHookRunsAtEveryRedisplay) {
  Open("ab|c");
  int calls = 0;
  EditHooksOf(edit).status = [&](EditHandle h) {
    ++calls;
    const TextBuffer& t = EditBufferOf(h);
    WriteFrameText(EditWindowOf(h), FrameEdge::Top, 40,
                   "[Col " + std::to_string(t.cursor.col + 1) + "]", 0x0F);
  };
  Type("x");
  RedrawScreen();
  EXPECT_GT(calls, 0);
  // After 'x' the cursor is at column 3, and the hook shows it counted from 1.
  EXPECT_EQ(Row(1, 40, 46), "[Col 4]");
}

TEST_F(EditWindowTest, InsertFileAsksTheHookInsertsTheLinesAndKeepsTheName) {
  dir.Write("part", "p1\tx\np2\n");
  dir.Write("body", "a\nb\n");
  OpenFile("body");
  // The hook names the file to insert through the window's own name buffer. The name is put back
  // after the insert, or a later save would go to the inserted file.
  EditHooksOf(edit).beforeInsert = [&](EditHandle h) { EditNameBuffer(h) = (dir / "part"); };
  Type("<Down><A-i>");
  EXPECT_EQ(Marked(Text()), "a\np1  x\np2\n|b");
  EXPECT_EQ(EditNameBuffer(edit), (dir / "body"));
  // The inserted lines are a single undo step.
  Type("<C-z>");
  EXPECT_EQ(WholeText(Text()), "a\nb");
  EditHooksOf(edit).beforeInsert = [](EditHandle h) { EditNameBuffer(h).clear(); };
  EXPECT_FALSE(InsertEditFile(edit)) << "an empty name inserts nothing";
  // Recording starts only here, so the list holds just the notice for the missing file.
  RecordNotices();
  EditHooksOf(edit).beforeInsert = [&](EditHandle h) { EditNameBuffer(h) = (dir / "gone"); };
  EXPECT_FALSE(InsertEditFile(edit));
  EXPECT_EQ(notices, std::vector<EditNotice>{EditNotice::FileMissing});
}

TEST_F(EditWindowTest, LoadAgainIsOneUndoStepAndAMissingFileLeavesTheText) {
  dir.Write("body", "from disk\n");
  OpenFile("body");
  Type("typed <A-l>");
  EXPECT_EQ(WholeText(Text()), "from disk");
  // The reload is undone on its own, which brings back the typed text and not the one before the
  // typing.
  Type("<C-z>");
  EXPECT_EQ(WholeText(Text()), "typed from disk");
  std::filesystem::remove(dir / "body");
  RecordNotices();
  Type("<A-l>");
  EXPECT_EQ(WholeText(Text()), "typed from disk");
  EXPECT_EQ(notices, std::vector<EditNotice>{EditNotice::FileMissing});
}

TEST_F(EditWindowTest, SaveAsAsksTheBeforeSaveHookAndOutputLinesPassTheLineOutHook) {
  Open("one\n  two");
  // This text was not loaded from a file, so the hook supplies the name to save under.
  EditHooksOf(edit).beforeSave = [&](EditHandle h) { EditNameBuffer(h) = dir / "saved"; };
  EditHooksOf(edit).lineOut = [](EditHandle, std::string& line) { line = "> " + line; };
  Type("<A-a>");
  EXPECT_EQ(dir.Read("saved"), "> one\n>   two\n");
  std::vector<std::string> lines;
  EditOutputLines(edit, [&](const std::string& line) { lines.push_back(line); });
  // A single "> " on each line, although the text was saved before, shows that the hook works on a
  // copy and leaves the text itself alone.
  EXPECT_EQ(lines, (std::vector<std::string>{"> one", ">   two"}));
}

TEST_F(EditWindowTest, WriteBlockWritesTheMarkedLinesToTheNamedFile) {
  // The block ends at column 0 of the third line, so two whole lines are written and no empty
  // third one.
  Open("[one\ntwo\n]|three");
  EditNameBuffer(edit) = (dir / "blk");
  int asked = 0;
  EditHooksOf(edit).beforeSave = [&](EditHandle) { ++asked; };
  Type("<A-w>");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(dir.Read("blk"), "one\ntwo\n");
  UnmarkBlock(Text());
  EXPECT_FALSE(WriteEditBlock(edit)) << "nothing without a block";
}

TEST_F(EditWindowTest, FindAndReplaceTakeTheirValuesFromTheSearchPrompt) {
  Open("|Fox fox\nfOX end fox");
  TextSearch wanted;
  wanted.find = "fox";
  wanted.replace = "cat";
  int prompts = 0;
  EditHooksOf(edit).searchPrompt = [&](EditHandle h) {
    ++prompts;
    // The control has set replaceMode before it asks, to tell find from replace. Assigning the
    // whole struct would wipe it, so it is saved and put back.
    bool replaceMode = EditBufferOf(h).search.replaceMode;
    EditBufferOf(h).search = wanted;
    EditBufferOf(h).search.replaceMode = replaceMode;
  };
  Type("<F2>");
  // A match that starts at the cursor counts for the first find; <F3> goes on to the next one and
  // does not prompt again.
  EXPECT_EQ(Text().cursor, (TextPos{0, 0}));
  Type("<F3>");
  EXPECT_EQ(Text().cursor, (TextPos{0, 4}));
  Type("<F3><F3>");
  EXPECT_EQ(Text().cursor, (TextPos{1, 8}));
  Type("<C-F3><F3>");
  EXPECT_EQ(Text().cursor, (TextPos{1, 0})) << "reversed";
  EXPECT_EQ(prompts, 1);

  // The prompt hook holds wanted by reference, so these changes take effect at the next prompt.
  // With case respected only the two "fox" change, and one undo brings both back.
  wanted.caseSensitive = true;
  wanted.noConfirm = true;
  wanted.global = true;
  Type("<C-PgUp><C-F2>");
  EXPECT_EQ(WholeText(Text()), "Fox cat\nfOX end cat");
  EXPECT_EQ(prompts, 2);
  Type("<C-z>");
  EXPECT_EQ(WholeText(Text()), "Fox fox\nfOX end fox");

  // With confirmation: yes, no, all.
  wanted.caseSensitive = false;
  wanted.noConfirm = false;
  // Four matches need only three answers: "Fox" is replaced, "fox" is kept, and All covers "fOX"
  // and the last "fox" without a further question.
  std::vector<ReplaceAnswer> answers{ReplaceAnswer::Yes, ReplaceAnswer::No, ReplaceAnswer::All};
  EditHooksOf(edit).confirmReplace = [&](EditHandle) {
    ReplaceAnswer a = answers.front();
    answers.erase(answers.begin());
    return a;
  };
  Type("<C-PgUp><C-F2>");
  EXPECT_EQ(WholeText(Text()), "cat fox\ncat end cat");
  EXPECT_TRUE(answers.empty());
}

TEST_F(EditWindowTest, AnEmptySearchStringFindsAndChangesNothing) {
  Open("ab|c abc");
  EditHooksOf(edit).searchPrompt = [](EditHandle h) { EditBufferOf(h).search.find.clear(); };
  RecordNotices();
  Type("<F2><C-F2><F3>");
  EXPECT_EQ(Marked(Text()), "ab|c abc");
  EXPECT_FALSE(TextChanged(Text()));
  EXPECT_TRUE(notices.empty());
  // An empty search is no failed search, so it neither notifies nor rings, not even when <F3>
  // repeats it.
  EXPECT_EQ(BeepCount(), 0);
}

TEST_F(EditWindowTest, ANotFoundSearchRingsTheBellByDefault) {
  Open("|abc");
  EditHooksOf(edit).searchPrompt = [](EditHandle h) { EditBufferOf(h).search.find = "zz"; };
  Type("<F2>");
  EXPECT_EQ(BeepCount(), 1);
  EXPECT_EQ(Text().cursor, (TextPos{0, 0}));
}

TEST_F(EditWindowTest, TheFrontEndKeyHookAndTheExitHookComeFirst) {
  Open("|abc");
  std::vector<uint16_t> seen;
  EditHooksOf(edit).key = [&](EditHandle, uint16_t key, uint16_t) {
    seen.push_back(key);
    // Returning true keeps the key from the control. The hook still sees the other two keys, which
    // makes three in all.
    return key == kKeyF9;
  };
  bool exitRan = false;
  EditHooksOf(edit).exit = [&](EditHandle h) {
    exitRan = true;
    // Clearing the flag makes the exit skip the write; the run still reports Exit because the exit
    // command started it.
    SetTextChanged(EditBufferOf(h), false);  // nothing written
    RequestEditDone(h);
  };
  EXPECT_EQ(Type("<F9>x<A-x>"), EditEnd::Exit);
  EXPECT_TRUE(exitRan);
  EXPECT_EQ(WholeText(Text()), "xabc");
  EXPECT_EQ(seen.size(), 3u);
  // A done request alone ends the run without the exit command.
  EditHooksOf(edit).key = [](EditHandle h, uint16_t key, uint16_t) {
    if (key != kKeyF9) return false;
    RequestEditDone(h);
    return true;
  };
  EXPECT_EQ(Type("y<F9>"), EditEnd::Done);
}

TEST_F(EditWindowTest, KeyTableCommandsReachTheWindowsCommandHook) {
  KeyTableRes keys{78, "edit keys", {{kKeyF4, 950}, {kKeyF5, 951}}};
  RegisterKeyTable(keys);
  int tableRan = 0;
  RegisterCommand(951, [&] { ++tableRan; });
  EditOptions o = Options();
  o.keyTable = 78;
  o.defaultKeys = false;
  Open("a|bc", o);
  EditHooksOf(edit).command = [](EditHandle h, uint16_t command) {
    if (command != 950) return false;
    // The "|| true" reports the command as handled whatever the operation returns. Command 951 is
    // refused above and so goes on to its registered handler.
    return RunEditOp(h, EditOp::MarkToEol) || true;
  };
  Type("<F4><F5>x<Left>");
  // Text typed at the block's start goes before the block, so the mark moves along with "bc".
  EXPECT_EQ(Marked(Text()), "ax[|bc]")
      << "typing still works, Left is no key without the default table";
  EXPECT_EQ(tableRan, 1);
}

TEST_F(EditWindowTest, AltKeysOfTheMenuBarShownGoToTheBar) {
  MenuRes bar;
  bar.number = 7001;
  bar.items = {{"&Search", 0, true, false, {{"&Find", 9001}}}};
  RegisterMenu(bar);
  EditOptions o = Options();
  o.menuBar = 7001;
  Open("|abc", o);
  // The keys go straight to HandleEditKey without a run, so the test activates the window itself.
  ActivateWindow(EditWindowOf(edit));
  EXPECT_FALSE(HandleEditKey(edit, 0x1F00)) << "Alt-S is the bar's Search";
  EXPECT_TRUE(HandleEditKey(edit, 0x2F00)) << "Alt-V is the control's";
  EXPECT_TRUE(Text().readOnly);
}

TEST_F(EditWindowTest, TheMenuBarsAltKeysWinOverTheWindowsKeyTable) {
  MenuRes bar;
  bar.number = 7002;
  bar.items = {{"&Search", 0, true, false, {{"&Find", 9002}}}};
  RegisterMenu(bar);
  // The same key is bound twice, in the bar and in the window's table. <Enter> then takes Find,
  // the only item of the opened menu.
  KeyTableRes keys{79, "keys", {{0x1F00, 9003}}};
  RegisterKeyTable(keys);
  int found = 0, saved = 0;
  RegisterCommand(9002, [&] { ++found; });
  RegisterCommand(9003, [&] { ++saved; });
  EditOptions o = Options();
  o.menuBar = 7002;
  o.keyTable = 79;
  Open("|abc", o);
  Type("<A-s><Enter>");
  EXPECT_EQ(found, 1) << "Alt-S opened the bar's Search menu";
  EXPECT_EQ(saved, 0);
}

TEST_F(EditWindowTest, ReadOnlyWindowsTakeNoEdits) {
  EditOptions o = Options();
  o.readOnly = true;
  Open("a|bc", o);
  Type("x<BS><Del><Enter><C-y><C-b><S-Ins>");
  EXPECT_EQ(Marked(Text()), "a|bc");
  Type("<Tab>");
  // The next tab stop would be column 4, but the line ends at column 3 and no blanks may be added.
  EXPECT_EQ(Marked(Text()), "abc|") << "Tab only moves";
  EXPECT_FALSE(TextChanged(Text()));
}

TEST_F(EditWindowTest, AtMostSixteenEditWindowsAndEachKeepsItsOwnState) {
  // These windows are not held in the fixture's handle, so the test has to close them itself.
  std::vector<EditHandle> open;
  for (int i = 0; i < kMaxEditWindows; ++i) {
    EditHandle h = OpenEditWindow(Options());
    ASSERT_NE(h, 0);
    SetEditSourceText(h, "text " + std::to_string(i));
    LoadEditText(h);
    EditNameBuffer(h) = "name" + std::to_string(i);
    open.push_back(h);
  }
  EXPECT_EQ(OpenEditWindow(Options()), 0);
  EXPECT_EQ(WholeText(EditBufferOf(open[3])), "text 3");
  EXPECT_EQ(EditNameBuffer(open[9]), "name9");
  CloseEditWindow(open[0]);
  EXPECT_FALSE(EditWindowExists(open[0]));
  EditHandle again = OpenEditWindow(Options());
  EXPECT_NE(again, 0);
  // The new handle replaces the closed one, so the loop below closes each open window once.
  open[0] = again;
  for (EditHandle h : open) CloseEditWindow(h);
  EXPECT_EQ(EditWindowCount(), 0);
}

TEST_F(EditWindowTest, ActiveEditWindowIsTheOneUnderADialog) {
  Open("|x");
  ActivateWindow(EditWindowOf(edit));
  EXPECT_EQ(ActiveEditWindow(), edit);
  WindowOptions box = Rect(5, 5, 10, 30);
  WinHandle modal = OpenWindow(box);
  SetWindowModal(modal, true);
  ActivateWindow(modal);
  // The dialog is active but is no edit window, so the search goes on to the one beneath it.
  EXPECT_EQ(ActiveEditWindow(), edit);
  CloseWindow(modal);
}

}  // namespace
