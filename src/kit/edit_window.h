// The kit's multi-line edit control: a kit window that shows a TextBuffer
// (text_buffer.h), loads it from a file or from text in memory through the
// line-in hook, runs its own keys and mouse until its exit command or a
// "done" request, and writes the text back through the line-out hook only
// when it was changed.
//
// Every operation of the control is a function (RunEditOp with an EditOp,
// or the calls below), so a front end can bind keys as it likes: its key
// hook sees each key first; then the window's kit key table (when it has
// one: its command numbers reach the window's command hook first, then the
// kit's command table); then, unless switched off, the
// control's default key table (DefaultEditKeys); last, printable bytes are
// typed into the text. An Alt key that is a hot key of the menu bar shown
// goes to the menu bar, before either key table.
//
// At most kMaxEditWindows exist at once. Each keeps all of its state (text,
// cursor, block, search values, name buffer, hooks) with it; nothing is
// shared between edit windows but the kit's paste buffer (paste_buffer.h).
//
// Bad input: every byte of a line is shown as one glyph of the code page
// (NUL as a highlighted blank, so it can be told from a space); lines of any
// length scroll sideways; a CR before LF ends the line with it, a lone CR
// stays in the text; a last line without LF loads like any other. Writing
// goes to a temporary file beside the target that is synced and then
// renamed over it, so a failed write (full disk, no permission) leaves the
// old file whole; the failure is reported through the notice hook and the
// changed mark stays set.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/screen.h"
#include "kit/text_buffer.h"
#include "kit/window.h"

using EditHandle = int;  // 0: none
constexpr int kMaxEditWindows = 16;

enum class EditLineEnd { Lf, CrLf };

struct EditOptions {
  int top = 1, left = 0, bottom = 24, right = 79;  // screen cells, frame included
  bool frame = true;
  bool singleFrame = false;
  uint8_t frameAttr = 0x0F;
  uint8_t textAttr = 0x07;
  uint8_t blockAttr = 0x70;  // the marked block
  uint8_t foundAttr = 0x70;  // the match the last find stopped on
  std::string title;
  uint16_t menuBar = 0;   // menu bar resource shown on row 0 while active
  uint16_t keyTable = 0;  // kit key table of the window (commands), or 0
  bool defaultKeys = true;
  int rightMargin = 75;  // reformat keeps lines shorter than this
  int tabWidth = 3;
  bool readOnly = false;
  bool insertMode = true;
  EditLineEnd lineEnd = EditLineEnd::Lf;  // written after every line
  // Without a line-in hook, tabs entering the text become blanks to the next
  // tab stop (a line-in hook does what it likes instead).
  bool expandTabs = true;
  // The window belongs to the user's session (WindowOptions::session): a
  // change of user or the end of the session closes it.
  bool session = false;
};

// What the control reports through the notice hook. The default (no hook)
// shows a message box for the file failures and rings the bell for
// NotFound; FileMissing at load is passed over by default, since a text
// that does not exist yet starts empty.
enum class EditNotice { FileMissing, ReadFailed, WriteFailed, NotFound };

struct EditHooks {
  // Whenever the control refreshes its status (every redisplay); the hook
  // writes the status where it likes (WriteFrameText on EditWindowOf(h)).
  std::function<void(EditHandle)> status;
  // Every line entering the text from a file or from memory, without its
  // line end; the hook may change it, and a '\n' it puts in breaks it. The
  // lines of a large text pass it on a helper thread of the load, one at a
  // time and in order (line_splitter.h): besides the line it may read and
  // change only what nothing else uses while the text comes in.
  std::function<void(EditHandle, std::string& line)> lineIn;
  // When set, asked first for each such line: a line it answers false for
  // goes into the text as it is, without being copied for lineIn (most
  // lines of a file need nothing). Runs where lineIn runs.
  std::function<bool(EditHandle, std::string_view line)> lineInChanges;
  // Every line written to a file (and given to EditOutputLines), without
  // its line end.
  std::function<void(EditHandle, std::string& line)> lineOut;
  // Before a file is inserted at the cursor: may set the name buffer; an
  // empty name then inserts nothing.
  std::function<void(EditHandle)> beforeInsert;
  // Before the block or the text is written to the named file (WriteBlock,
  // SaveAs): may set the name buffer; an empty name writes nothing.
  std::function<void(EditHandle)> beforeSave;
  // When Find or Replace starts (the buffer's search.replaceMode tells which):
  // fills EditBufferOf(h).search; an empty find string then finds nothing.
  std::function<void(EditHandle)> searchPrompt;
  // When the exit command runs. Without a hook the exit command requests
  // "done" and the text is written back when changed; a hook decides itself
  // (RequestEditDone, SetTextChanged to keep the text from being written).
  std::function<void(EditHandle)> exit;
  // Every key first; true when the hook used it.
  std::function<bool(EditHandle, uint16_t key, uint16_t shift)> key;
  // The window's own commands (the kit's command hook, WindowHooks::
  // onCommand): every command number run while the window is the active one,
  // from its key table or its menu bar; true when the hook used it, else the
  // program's command table runs it.
  std::function<bool(EditHandle, uint16_t command)> command;
  // Every mouse press in the window, its frame included, first (row and col
  // relative to the inside: -1 or ViewRows/ViewCols on the frame); true
  // when used.
  std::function<bool(EditHandle, const Event& ev, int row, int col)> mouse;
  // Asked at each match of a replace with confirmation. Default: a message
  // box "Replace this one?" with Yes, No and Cancel (Cancel stops).
  std::function<ReplaceAnswer(EditHandle)> confirmReplace;
  std::function<void(EditHandle, EditNotice, const std::string& name)> notice;
  // When the window is about to close, however that comes (CloseEditWindow,
  // the Close command, CloseSessionWindows), while its text is still there.
  std::function<void(EditHandle)> close;
};

// Every operation of the control.
enum class EditOp {
  // movement
  CharLeft,
  CharRight,
  WordLeft,
  WordRight,
  LineUp,
  LineDown,
  LineStart,
  LineEnd,
  PageUp,
  PageDown,
  TextStart,
  TextEnd,
  WindowTop,
  WindowBottom,
  TabNext,
  TabPrev,
  // view only (the cursor stays in the text, the view moves)
  ScrollUp,
  ScrollDown,
  ScrollLeft,
  ScrollRight,
  // editing
  ToggleInsert,
  NewLine,
  DeleteLine,
  DeleteToEol,
  DeleteToNextWord,
  DeleteWord,
  DeleteChar,
  Backspace,
  Reformat,
  Undo,
  Redo,
  // blocks and the paste buffer
  StartBlock,
  EndBlock,
  MarkWord,
  MarkToBol,
  MarkToEol,
  CopyBlock,
  MoveBlock,
  DeleteBlock,
  CopyToPaste,
  Paste,
  Unmark,
  // search
  Find,
  Replace,
  FindAgain,
  ReverseSearch,
  // files and the window
  InsertFile,
  WriteBlock,
  Load,
  Save,
  SaveAs,
  ToggleReadOnly,
  Exit,
  Bell,
};

struct EditKeyBinding {
  uint16_t key;
  EditOp op;
};
// The default key table: the edit keys of the compose editor (cursor and
// word movement, editing, blocks, paste buffer, search, Alt-X exit, Alt-V
// read-only, Alt-I insert file, Alt-W write block, Alt-L/Alt-S/Alt-A load
// and save, F11/F12 bell, Ctrl-Z undo, Alt-Z redo).
const std::vector<EditKeyBinding>& DefaultEditKeys();

// ---- life ----
// Opens the window (not yet active) with an empty text; 0 when
// kMaxEditWindows are open already.
EditHandle OpenEditWindow(const EditOptions& options);
// Closes the window and frees its state (also when its kit window was
// closed otherwise).
void CloseEditWindow(EditHandle h);
bool EditWindowExists(EditHandle h);
int EditWindowCount();
void SetEditHooks(EditHandle h, const EditHooks& hooks);
EditHooks& EditHooksOf(EditHandle h);

// ---- text source ----
// The text comes from this file (kept in the name buffer), loaded when the
// window next runs (or by LoadEditText).
void SetEditSourceFile(EditHandle h, const std::string& name);
// The text comes from memory ('\n' between lines), through the line-in hook
// like a file's lines; loaded when the window next runs.
void SetEditSourceText(EditHandle h, const std::string& text);
// The text is these lines, made already (as a file's would be: line_splitter.h),
// put in when the window next runs (or by LoadEditText); the name buffer
// stays as it is.
void SetEditSourceLines(EditHandle h, TextLines lines);
// Loads the pending source now (the text, undo log and changed mark start
// afresh). A missing file gives an empty text (FileMissing); an unreadable
// one an empty text and ReadFailed. False on either.
bool LoadEditText(EditHandle h);

// ---- running ----
enum class EditEnd {
  Exit,    // the exit command ran (and the text was written when changed)
  Done,    // a "done" request without the exit command (Change Window)
  Closed,  // the window was closed while running
  NoInput  // the input ran out (tests) or the screen is gone
};
// Loads a pending source, makes the window active and handles keys and
// mouse until the exit command or a done request. After the exit command
// a changed text is written back to the file in the name buffer; when
// that write fails the run goes on (the text is never dropped unsaved).
EditEnd RunEditWindow(EditHandle h);
// Ends the current run after the key being handled.
void RequestEditDone(EditHandle h);
bool EditDoneRequested(EditHandle h);
// The exit command: runs the exit hook (default: requests done).
void RunEditExit(EditHandle h);

// ---- operations ----
// Carries out an operation as its key would; false when it did nothing
// (an edit in read-only mode, nothing to delete, no block...). Keeps the
// cursor in view (except the Scroll ops); the screen shows the result at
// the next refresh (RedisplayEdit to show it at once).
bool RunEditOp(EditHandle h, EditOp op);
// The key as the control handles it after the front end's hook: the window's
// kit key table is not consulted here; the default table (when on), then
// typing. True when used.
bool HandleEditKey(EditHandle h, uint16_t key);
// Types a byte at the cursor (insert or overwrite mode).
bool TypeEditChar(EditHandle h, char ch);
// Text pasted into the terminal (UTF-8), as the window takes it: inserted
// at the cursor whole, as one undo step (in overwrite mode too), its line
// ends as new lines and each tab as the blanks up to the next tab stop,
// as typing them inserts; the characters the code page cannot hold are
// left out and a notice says how many. A read-only text takes nothing and
// sounds a tone. False when nothing was inserted.
bool PasteEditText(EditHandle h, const std::string& utf8);
// Insert file: the before-insert hook, then the file named in the name
// buffer is read through the line-in hook and inserted at the cursor (one
// undo step). The name buffer is given back as it was before the hook ran,
// so the text is still written to its own file. False when nothing was
// inserted.
bool InsertEditFile(EditHandle h);
// What a writer hands its bytes to, in pieces of any size.
using EditTextSink = std::function<void(std::string_view bytes)>;
// Inserts at the cursor (one undo step) the bytes `write` hands to the sink
// it is given, made into lines through the line-in hook as a file's would
// be: a text made by a copy goes in without a work file. expectedLines:
// about how many lines come (0: unknown). Nothing is inserted when write
// returns false or the window is read-only. False when nothing was
// inserted.
bool InsertEditText(EditHandle h, const std::function<bool(const EditTextSink& put)>& write,
                    size_t expectedLines = 0);
// Write block: the before-save hook, then the marked block goes to the file
// named in the name buffer, through the line-out hook. Nothing without a
// block or a name. False when nothing was written.
bool WriteEditBlock(EditHandle h);
// Writes the whole text to the named file through the line-out hook and
// clears the changed mark on success.
bool WriteEditText(EditHandle h);
// The text's lines as they would be written (line-out hook applied).
void EditOutputLines(EditHandle h, const std::function<void(const std::string& line)>& out);
// True when the last write of this window failed.
bool EditWriteFailed(EditHandle h);

// ---- state the front end reads and sets ----
// The text with the cursor, block, search values, modes and changed mark
// (text_buffer.h); its editCount grows with every change (a checkpoint can
// tell from it whether the text moved on).
TextBuffer& EditBufferOf(EditHandle h);
std::string& EditNameBuffer(EditHandle h);
WinHandle EditWindowOf(EditHandle h);
EditHandle EditHandleOf(WinHandle w);  // 0 when w is no edit window
// The edit window that is active or, with a dialog or menu above it, the
// topmost one; 0 when none is open.
EditHandle ActiveEditWindow();
const EditOptions& EditOptionsOf(EditHandle h);
int EditTopLine(EditHandle h);
int EditLeftCol(EditHandle h);
// Sets the view's first line and column (clamped); the cursor stays.
void SetEditView(EditHandle h, int topLine, int leftCol);
// Moves the window (frame included) and keeps the cursor in view.
void MoveEditWindow(EditHandle h, int top, int left, int bottom, int right);
void SetEditReadOnly(EditHandle h, bool readOnly);
void SetEditMenuBar(EditHandle h, uint16_t menuBar);
// Redraws the window (and calls the status hook).
void RedisplayEdit(EditHandle h);
