// Inside of the compose editor, shared by its files.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>

#include "kit/edit_window.h"
#include "kit/window.h"

// The composition's HeaderWindow (0: none).
extern WinHandle gHeaderWindow;

// What an editor window is for; each kind has its status line, hooks and
// commands.
enum class ComposeRole { Editing, Reference, ViewAndSave, KeyHelp };

// The front end's own state of one edit window (the control keeps the rest).
struct ComposeWindow {
  EditHandle edit = 0;
  ComposeRole role = ComposeRole::Editing;
  WinHandle statusStrip = 0;          // the reference window's status row (it has no frame)
  unsigned long seenEdits = 0;        // edits already reported to the checkpoint
  int normalTop = 0, normalLeft = 0;  // the editing window's place when not maximised
  // The frame RunEditor was given, held against the screen's size (bottom
  // and right from the last row and column; the first row from the middle
  // row, or fixed when it is right below the menu bar), so that the
  // windows follow a resize of the terminal.
  bool firstRowFixed = false;
  int firstRow = 0, bottomFromEnd = 0, rightFromEnd = 0;
  // A file is being inserted at the cursor (the lines that come in now are
  // not the window's own text); it goes in as it is (an enclosure); and
  // the lines that went in so (enclosure parts, armour), which are written
  // out unchanged too.
  bool inserting = false;
  bool insertingVerbatim = false;
  std::unordered_set<std::string> verbatimLines;
  // The column the status line is measured from when the window keeps its
  // own (the view-and-save window, which may stand over a composition);
  // -1: the composition's gStatusRightCol.
  int statusRightCol = -1;
};

// Holds the frame (first row, left, bottom, right) against the present
// screen size; EditorFrameNow gives it back for the screen size of now.
void HoldEditorFrame(ComposeWindow& cw, int firstRow, int left, int bottom, int right);
void EditorFrameNow(const ComposeWindow& cw, int& firstRow, int& left, int& bottom, int& right);

// Registers the front end's state and hooks of a new edit window; the
// window's kit commands are routed to ComposeCommand.
ComposeWindow& AddComposeWindow(EditHandle h, ComposeRole role);
ComposeWindow* ComposeWindowOf(EditHandle h);
// The lines of text ('\n' between them) came from an enclosure or PGP:
// the window writes them out as they are.
void KeepLinesVerbatim(EditHandle h, const std::string& text);
// Closes the edit window (and its status row) and forgets it.
void CloseComposeWindow(EditHandle h);
// The editor windows of the running composition (0 when there is none).
extern EditHandle gEditingWindow;
extern EditHandle gReferenceWindow;

// The screen column the status lines are measured from (RunEditor's right
// column) and the command being carried out (the menu item or key that is
// running, for the exit hook).
extern int gStatusRightCol;
extern uint16_t gCommandInProgress;

// The status texts.
std::string EditingStatusText(int line, long lines, int col, bool insert);
std::string ReferenceStatusText(int line, long lines, int col);
std::string KeyHelpStatusText(int line, long lines);
// The status hook of every editor window.
void WriteEditorStatus(EditHandle h);

// The reference text SetReferenceText made (none: one empty line), taken
// out; returns its longest line as it came (LineSplitter::LongestLine).
size_t TakeReferenceText(TextLines& lines);

// The hooks the editor installs.
void SearchDialog(EditHandle h);
void ChooseInsertSource(EditHandle h);
// Import Cur Msg and Import Oth Msg (command): the message number typed for
// the latter, then the import hook brings the message in at the cursor.
void ImportMessageCommand(EditHandle h, uint16_t command);
void EditorExitHook(EditHandle h);
bool EditorKeyHook(EditHandle h, uint16_t key, uint16_t shift);
bool ScrollBarMouse(EditHandle h, const Event& ev, int row, int col);
void DrawScrollBars(EditHandle h);

// The commands.
bool ComposeCommand(EditHandle h, uint16_t command);
void WipSave(EditHandle h);
void QuitMessage(EditHandle h);
void KeyHelp();
void SaveMessageCommand(EditHandle h);
void SaveHelpBox();
// File > Print Message: prints the text through the window's line-out hook
// (RetabLine), CR LF after every line, counting the lines in a small window
// in the top-left corner; off line, a port that cannot be opened and a
// failed print are told there and wait for a key.
void PrintEditorText(EditHandle h);

// Runs one of the editor's prompt boxes (one input; Enter accepts, Esc
// leaves); false after Esc. text gives the start value and gets the answer.
bool RunPromptBox(uint16_t dialogNumber, std::string& text);
// The WIP file for a typed name: the name itself when it is absolute or has
// a drive, else the name (or "$$$.$$$" for none) in the user's own folder.
std::string WipTarget(const std::string& typed, const std::string& ownFolder);
// An attribute of the editor colours (entries 44 to 52 of the colour set).
uint8_t EditorColour(int entry);
constexpr int kEdColourText = 45;
constexpr int kEdColourFrame = 46;
constexpr int kEdColourBlock = 48;
constexpr int kEdColourFound = 49;
// The options every window of the editor starts from: the given cells, the
// editor colours, the compose keys, the user's tabs and margin, and a
// session window (a change of user or the end of the session closes it).
EditOptions EditorWindowOptions(int top, int left, int bottom, int right);
constexpr int kEdColourStatus = 51;
