// RunEditor: the editing window of a composition and, for a reply, the
// reference window above it, with the loop that changes between them.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "compose/checkpoint.h"
#include "compose/editor.h"
#include "compose/editor_internal.h"
#include "compose/line_hooks.h"
#include "config/session.h"
#include "kit/event.h"
#include "kit/screen.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "resources/commands.h"
#include "resources/resource_numbers.h"
#include "support/work_files.h"

void ShowHeaderWindow(bool shown);
void ResetWindowsMenuTexts();

namespace {

// The reference window's right margin: at least this, or the longest line
// of the message answered (its line end counted) plus three.
constexpr int kReferenceMinMargin = 80;
constexpr int kReferenceMarginExtra = 3;
constexpr size_t kReferencePiece = 1023;  // lines are read in pieces of this size

// Commands that a new message or the reference window turns off.
constexpr uint16_t kNewMessageOff[] = {kCmdEdImportCurMsg, kCmdEdMaxWindow, kCmdEdChangeWindow};
constexpr uint16_t kReferenceOff[] = {kCmdEdReplace, kCmdEdMaxWindow};

// The longest line as a text file is read, in pieces of 1023 characters: a
// CR before the line feed is no character of the line, its line end is one,
// a longer line counts as one piece.
int ReferenceMargin(size_t longest) {
  return std::max(kReferenceMinMargin,
                  int(std::min(longest, kReferencePiece)) + kReferenceMarginExtra);
}

// The reference window: rows 1 to H/2-1 without a frame, read-only; its
// first row carries the status line, the message follows below it.
int ReferenceBottom() {
  return std::max(kDesktopTop + 1, ScreenRows() / 2 - 1);
}

EditHandle OpenReferenceWindow() {
  int cols = ScreenCols();
  EditOptions o = EditorWindowOptions(kDesktopTop + 1, 0, ReferenceBottom(), cols - 1);
  o.frame = false;
  o.readOnly = true;
  o.menuBar = kResReferenceMenuBar;
  TextLines lines;
  o.rightMargin = ReferenceMargin(TakeReferenceText(lines));
  EditHandle h = OpenEditWindow(o);
  if (!h) return 0;
  ComposeWindow& cw = AddComposeWindow(h, ComposeRole::Reference);
  WindowOptions strip;
  strip.top = strip.bottom = kDesktopTop;
  strip.left = 0;
  strip.right = cols - 1;
  strip.frame = false;
  strip.textAttr = EditorColour(kEdColourFrame);
  strip.session = true;
  cw.statusStrip = OpenWindow(strip);
  EditHooks hooks;
  hooks.status = WriteEditorStatus;
  hooks.searchPrompt = SearchDialog;
  hooks.exit = EditorExitHook;
  hooks.key = EditorKeyHook;
  SetEditHooks(h, hooks);
  // The name is the answered message's work file, for the window's Load
  // and Save; the text is the one made for it.
  SetEditSourceFile(h, WorkFilePath(kReplyWorkFile));
  SetEditSourceLines(h, std::move(lines));
  return h;
}

// Lines entering the text: tabs expanded and long lines broken at the
// margin, except an enclosure's, which a decoder must get as they are (a
// uuencoded line is 61 columns, an armour line 64: any RightMarg below
// that would cut them). For a large text this runs on the load's helper
// thread: it reads the window's options and its compose window, and writes
// only the verbatim set, which nothing else uses while the lines come in.
void EditingLineIn(EditHandle e, std::string& line) {
  ComposeWindow* cw = ComposeWindowOf(e);
  if (cw && cw->insertingVerbatim) {
    if (!line.empty()) cw->verbatimLines.insert(line);
    return;
  }
  const EditOptions& eo = EditOptionsOf(e);
  ExpandAndBreakLineInPlace(line, eo.tabWidth, eo.rightMargin);
}

// Whether EditingLineIn has anything to do with a line: an enclosure's
// lines are all noted, the others only when they hold a tab or are too long.
bool EditingLineInChanges(EditHandle e, std::string_view line) {
  ComposeWindow* cw = ComposeWindowOf(e);
  if (cw && cw->insertingVerbatim) return true;
  return ExpandAndBreakChanges(line, EditOptionsOf(e).rightMargin);
}

// Lines leaving the text: tabs given back for runs of blanks, except in the
// lines an enclosure or PGP put in (a traditional uuencoder writes blanks).
void EditingLineOut(EditHandle e, std::string& line) {
  ComposeWindow* cw = ComposeWindowOf(e);
  if (cw && cw->verbatimLines.count(line)) return;
  line = RetabLine(line, EditOptionsOf(e).tabWidth);
}

// The editing window closes under a running composition (normally the
// keeper has ended before RunEditor closes it, and this does nothing).
void KeepCheckpointOnClose(EditHandle h) {
  // Edits the status line has not reported yet belong in the checkpoint.
  ComposeWindow* cw = ComposeWindowOf(h);
  if (cw && EditBufferOf(h).editCount != cw->seenEdits) {
    cw->seenEdits = EditBufferOf(h).editCount;
    NoteTextChanged();
  }
  EndCheckpoints(true);
}

EditHandle OpenEditingWindow(const std::string& body, int top, int left, int bottom, int right) {
  EditOptions o = EditorWindowOptions(top, left, bottom, right);
  o.frame = true;
  o.insertMode = true;
  o.lineEnd = EditLineEnd::Lf;
  o.menuBar = kResComposeMenuBar;
  EditHandle h = OpenEditWindow(o);
  if (!h) return 0;
  ComposeWindow& cw = AddComposeWindow(h, ComposeRole::Editing);
  cw.normalTop = top;
  cw.normalLeft = left;
  EditHooks hooks;
  hooks.status = WriteEditorStatus;
  hooks.searchPrompt = SearchDialog;
  hooks.beforeInsert = ChooseInsertSource;
  hooks.lineIn = EditingLineIn;
  hooks.lineInChanges = EditingLineInChanges;
  hooks.lineOut = EditingLineOut;
  hooks.exit = EditorExitHook;
  hooks.key = EditorKeyHook;
  // Closed under a running composition (a change of user, Exit or Log&out
  // from outside the editor): the message was neither sent nor abandoned,
  // so its checkpoint is brought up to date from the text while the text
  // is still there, and kept.
  hooks.close = KeepCheckpointOnClose;
  SetEditHooks(h, hooks);
  SetEditSourceFile(h, body);
  return h;
}

// Loads the body file, or the text OfferCheckpoint brought back (which
// counts as changed, so that Exit (Saves) sends it as it is).
void LoadEditingText(EditHandle h) {
  LoadEditText(h);
  std::string restored;
  if (TakeRestoredText(restored)) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < restored.size()) {
      size_t nl = restored.find('\n', from);
      if (nl == std::string::npos) nl = restored.size();
      lines.push_back(restored.substr(from, nl - from));
      from = nl + 1;
    }
    ResetText(EditBufferOf(h), std::move(lines));
    SetTextChanged(EditBufferOf(h), true);
  }
  if (ComposeWindow* cw = ComposeWindowOf(h)) cw->seenEdits = EditBufferOf(h).editCount;
}

// After a resize of the terminal the editor's windows take the places
// they would have had if the composition had started at the new size: the
// reference window and its status row on the upper half, the editing
// window below it (or from the menu bar down while maximised), the status
// line again at its distance from the right end.
void FollowScreenSize() {
  ComposeWindow* cw = ComposeWindowOf(gEditingWindow);
  if (!cw) return;
  int firstRow, left, bottom, right;
  EditorFrameNow(*cw, firstRow, left, bottom, right);
  gStatusRightCol = right;
  const int cols = ScreenCols();
  if (ComposeWindow* ref = ComposeWindowOf(gReferenceWindow)) {
    // F5 to F8 scroll the reference window away from its cursor: while the
    // user writes below, it keeps what it shows.
    const int topLine = EditTopLine(gReferenceWindow), leftCol = EditLeftCol(gReferenceWindow);
    MoveEditWindow(gReferenceWindow, kDesktopTop + 1, 0, ReferenceBottom(), cols - 1);
    if (ActiveEditWindow() != gReferenceWindow) SetEditView(gReferenceWindow, topLine, leftCol);
    if (ref->statusStrip && WindowExists(ref->statusStrip)) {
      MoveWindow(ref->statusStrip, kDesktopTop, 0, kDesktopTop, cols - 1);
      ClearWindow(ref->statusStrip);
    }
  }
  cw->normalTop = gReferenceWindow ? firstRow - 1 : kDesktopTop;
  const int top = gEditorState.maximised ? kDesktopTop : cw->normalTop;
  MoveEditWindow(gEditingWindow, top, left, bottom, right);
  // A taller window shows more of the text instead of rows below its end.
  SetEditView(gEditingWindow, EditTopLine(gEditingWindow), EditLeftCol(gEditingWindow));
  // The status line and the scroll bars are written again at their new
  // places when the window is painted.
  ClearFrameText(EditWindowOf(gEditingWindow));
}

// The editor's windows follow a resize through FollowScreenSize, which
// keeps the cursor of the active one in view; the kit's own resize step of
// each edit window would move the reference window's view to its cursor.
void FollowResizes(EditHandle h) {
  if (h) WindowHooksOf(EditWindowOf(h)).onResize = FollowScreenSize;
}

// The editing window's text for its checkpoint, each line with its line
// end, read where the lines are.
void PutEditorText(EditHandle h, const CheckpointTextPut& put) {
  if (!EditWindowExists(h)) return;
  const TextBuffer& t = EditBufferOf(h);
  for (int i = 0; i < LineCount(t); ++i) {
    put(LineText(t, i));
    put("\n");
  }
}

void EnableAll(bool on, const uint16_t* commands, size_t count) {
  for (size_t i = 0; i < count; ++i) EnableCommand(commands[i], on);
}

}  // namespace

bool RunEditor(const std::string& bodyFile, int firstRow, int left, int bottom, int right) {
  gEditorState.sendFlag = false;
  gEditorState.switchWindow = false;
  gEditorState.maximised = false;
  ShowHeaderWindow(false);
  ResetWindowsMenuTexts();
  gStatusRightCol = right;
  bool reply = gEditorState.reply;

  gReferenceWindow = reply ? OpenReferenceWindow() : 0;
  int top = reply ? firstRow - 1 : kDesktopTop;
  gEditingWindow = OpenEditingWindow(bodyFile, top, left, bottom, right);
  EditHandle editing = gEditingWindow;
  EditEnd end = EditEnd::Closed;
  if (editing) {
    HoldEditorFrame(*ComposeWindowOf(editing), firstRow, left, bottom, right);
    FollowResizes(editing);
    FollowResizes(gReferenceWindow);
    LoadEditingText(editing);
    BeginCheckpoints([editing](const CheckpointTextPut& put) { PutEditorText(editing, put); });
    SetCheckpointFailingHook([editing] {
      WriteEditorStatus(editing);
      RefreshScreen();
    });
    if (!gReferenceWindow) {
      EnableAll(false, kNewMessageOff, std::size(kNewMessageOff));
      end = RunEditWindow(editing);
    } else {
      // The message answered is shown before the user starts typing below it.
      LoadEditText(gReferenceWindow);
      RedisplayEdit(gReferenceWindow);
      EditHooksOf(editing).mouse = ScrollBarMouse;
      EditHandle current = editing;
      for (;;) {
        gEditorState.switchWindow = false;
        end = RunEditWindow(current);
        if (end != EditEnd::Done || !gEditorState.switchWindow) break;
        if (current == editing) {
          EnableAll(false, kReferenceOff, std::size(kReferenceOff));
          if (gEditorState.headerShown) ShowHeaderWindow(false);
          current = gReferenceWindow;
        } else {
          EnableAll(true, kReferenceOff, std::size(kReferenceOff));
          current = editing;
        }
      }
    }
    // A run that ended otherwise than by the user's own exit (its window
    // closed with the session, the terminal went away) sends nothing.
    if (end != EditEnd::Exit) gEditorState.sendFlag = false;
    // Abandoned: the checkpoint goes now. A message about to be sent keeps
    // it until the send path has finished with it (RemoveCheckpoint after
    // the hand-over), so that a hang-up while the send shows its questions
    // and reports loses nothing. Any other end keeps it for the next
    // composition.
    const bool sending = gEditorState.sendFlag && DosExists(bodyFile);
    EndCheckpoints(end != EditEnd::Exit || sending);
    SetCheckpointFailingHook(nullptr);
  }
  DropRestoredText();
  if (editing) CloseComposeWindow(editing);
  if (gReferenceWindow) CloseComposeWindow(gReferenceWindow);
  gEditingWindow = gReferenceWindow = 0;
  EnableAll(true, kNewMessageOff, std::size(kNewMessageOff));
  EnableAll(true, kReferenceOff, std::size(kReferenceOff));
  gEditorState.maximised = false;
  ResetWindowsMenuTexts();

  // An untouched message is never sent: the control wrote no body file.
  if (!DosExists(bodyFile)) gEditorState.sendFlag = false;
  RedrawScreen();
  return gEditorState.sendFlag;
}

EditOptions EditorWindowOptions(int top, int left, int bottom, int right) {
  EditOptions o;
  o.top = top;
  o.left = left;
  o.bottom = bottom;
  o.right = right;
  o.frameAttr = EditorColour(kEdColourFrame);
  o.textAttr = EditorColour(kEdColourText);
  o.blockAttr = EditorColour(kEdColourBlock);
  o.foundAttr = EditorColour(kEdColourFound);
  o.keyTable = kResComposeKeys;
  o.tabWidth = gState.user.tabs;
  o.rightMargin = gState.user.rightMarg;
  o.session = true;
  return o;
}
