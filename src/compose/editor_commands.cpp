// The commands of the compose windows: every key of ComposeKeys and every
// item of the three menu bars reaches the active editor window through its
// kit command hook, which carries it out here.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "compose/checkpoint.h"
#include "compose/editor.h"
#include "compose/editor_internal.h"
#include "compose/line_hooks.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "kit/menu.h"
#include "kit/screen.h"
#include "resources/commands.h"
#include "support/notice.h"

uint16_t gCommandInProgress = 0;

namespace {

struct OpBinding {
  uint16_t command;
  EditOp op;
};

// Commands that are one operation of the edit control.
constexpr OpBinding kOps[] = {
    {kCmdEdLeft, EditOp::CharLeft},
    {kCmdEdRight, EditOp::CharRight},
    {kCmdEdWordRight, EditOp::WordRight},
    {kCmdEdWordLeft, EditOp::WordLeft},
    {kCmdEdUp, EditOp::LineUp},
    {kCmdEdDown, EditOp::LineDown},
    {kCmdEdLineStart, EditOp::LineStart},
    {kCmdEdLineEnd, EditOp::LineEnd},
    {kCmdEdPageUp, EditOp::PageUp},
    {kCmdEdPageDown, EditOp::PageDown},
    {kCmdEdTextStart, EditOp::TextStart},
    {kCmdEdTextEnd, EditOp::TextEnd},
    {kCmdEdWindowTop, EditOp::WindowTop},
    {kCmdEdWindowBottom, EditOp::WindowBottom},
    {kCmdEdToggleInsert, EditOp::ToggleInsert},
    {kCmdEdNewLine, EditOp::NewLine},
    {kCmdEdDeleteLine, EditOp::DeleteLine},
    {kCmdEdDeleteEol, EditOp::DeleteToEol},
    {kCmdEdDeleteToNextWord, EditOp::DeleteToNextWord},
    {kCmdEdDeleteWord, EditOp::DeleteWord},
    {kCmdEdDeleteChar, EditOp::DeleteChar},
    {kCmdEdBackspace, EditOp::Backspace},
    {kCmdEdReformat, EditOp::Reformat},
    {kCmdEdTabNext, EditOp::TabNext},
    {kCmdEdTabPrev, EditOp::TabPrev},
    {kCmdEdStartBlock, EditOp::StartBlock},
    {kCmdEdEndBlock, EditOp::EndBlock},
    {kCmdEdMarkWord, EditOp::MarkWord},
    {kCmdEdMarkToBol, EditOp::MarkToBol},
    {kCmdEdMarkToEol, EditOp::MarkToEol},
    {kCmdEdCopyBlock, EditOp::CopyBlock},
    {kCmdEdMoveBlock, EditOp::MoveBlock},
    {kCmdEdDeleteBlock, EditOp::DeleteBlock},
    {kCmdEdCopyToPaste, EditOp::CopyToPaste},
    {kCmdEdPasteBlock, EditOp::Paste},
    {kCmdEdFind, EditOp::Find},
    {kCmdEdReplace, EditOp::Replace},
    {kCmdEdFindAgain, EditOp::FindAgain},
    {kCmdEdReverseSearch, EditOp::ReverseSearch},
    {kCmdEdBell, EditOp::Bell},
    {kCmdEdLoad, EditOp::Load},
    {kCmdEdSave, EditOp::Save},
    {kCmdEdSaveAs, EditOp::SaveAs},
};

const OpBinding* OpOf(uint16_t command) {
  auto it = std::find_if(std::begin(kOps), std::end(kOps),
                         [command](const OpBinding& b) { return b.command == command; });
  return it == std::end(kOps) ? nullptr : it;
}

// The command stays "in progress" while it runs, so that the hooks it sets
// off (exit, before-insert) can tell which item started them.
struct InProgress {
  uint16_t saved;
  explicit InProgress(uint16_t command) : saved(gCommandInProgress) {
    gCommandInProgress = command;
  }
  ~InProgress() { gCommandInProgress = saved; }
  InProgress(const InProgress&) = delete;
  InProgress& operator=(const InProgress&) = delete;
};

// F5 to F8: the reference window's view moves, the cursor stays in the text.
void ScrollReference(uint16_t command) {
  EditHandle ref = gReferenceWindow;
  if (!ref || !EditWindowExists(ref)) return;
  int rows = std::max(1, ViewRows(EditWindowOf(ref)));
  int top = EditTopLine(ref), left = EditLeftCol(ref);
  switch (command) {
    case kCmdEdRefLineUp:
      top -= 1;
      break;
    case kCmdEdRefLineDown:
      top += 1;
      break;
    case kCmdEdRefPageUp:
      top -= rows;
      break;
    case kCmdEdRefPageDown:
      top += rows;
      break;
  }
  int last = std::max(0, LineCount(EditBufferOf(ref)) - rows);
  SetEditView(ref, std::clamp(top, 0, last), left);
  RedisplayEdit(ref);
}

void ChangeWindow(EditHandle h) {
  RequestEditDone(h);
  gEditorState.switchWindow = true;
}

void SetMaxWindowText() {
  SetMenuItemText(kCmdEdMaxWindow, gEditorState.maximised ? " &Min Window" : " &Max Window");
}

void MaxWindow() {
  EditHandle h = gEditingWindow;
  ComposeWindow* cw = ComposeWindowOf(h);
  if (!cw) return;
  const EditOptions& o = EditOptionsOf(h);
  int bottom = o.bottom, right = o.right;
  gEditorState.maximised = !gEditorState.maximised;
  if (gEditorState.maximised) {
    // H-3 text rows: the top-left corner goes to row 1, column 0.
    MoveEditWindow(h, kDesktopTop, 0, bottom, right);
  } else {
    MoveEditWindow(h, cw->normalTop, cw->normalLeft, bottom, right);
  }
  SetMaxWindowText();
  RedisplayEdit(h);
}

void EditHeader() {
  if (!gEditorHooks.editHeader) return;
  gEditorHooks.editHeader();
  NoteTextChanged();  // the header is part of the checkpoint
}

// Encrypt Message: the marked block, or the whole text, is replaced by the
// armour the encryption gives back; when it is cancelled or fails, the text
// stays as it was, where it was. True when the text was encrypted.
bool EncryptMessage(EditHandle h, const std::string& recipient) {
  if (!gEditorHooks.encryptText) return false;
  TextBuffer& t = EditBufferOf(h);
  if (!BlockMarked(t)) MarkBlock(t, TextPos{}, EndOfText(t));
  std::string plain;
  TextBlock b = t.block;
  for (int line = b.start.line; line <= b.end.line && line < LineCount(t); ++line) {
    std::string text(LineText(t, line));
    int from = line == b.start.line ? b.start.col : 0;
    int to = line == b.end.line ? b.end.col : int(text.size());
    std::string part = text.substr(size_t(from), size_t(std::max(0, to - from)));
    if (EditHooksOf(h).lineOut) EditHooksOf(h).lineOut(h, part);
    plain += part;
    if (line != b.end.line) plain += '\n';
  }
  std::string armoured;
  if (!gEditorHooks.encryptText(recipient, plain, armoured)) return false;
  // The armour stands on lines of its own, so that a reader finds its
  // first line at the start of a line: a block that starts or ends inside
  // a line gets a line break there, and one that took the line end with it
  // gives it back.
  while (!armoured.empty() && armoured.back() == '\n') armoured.pop_back();
  const bool textAfter =
      b.end.line < LineCount(t) && b.end.col < int(LineText(t, b.end.line).size());
  const bool tookLineEnd = b.end.col == 0 && b.end.line > b.start.line;
  std::string replacement = (b.start.col > 0 ? "\n" : "") + armoured;
  if (textAfter || tookLineEnd) replacement += '\n';
  BeginTextStep(t);
  DeleteBlock(t);
  InsertAtCursor(t, replacement);
  EndTextStep(t);
  KeepLinesVerbatim(h, armoured);
  RedisplayEdit(h);
  return true;
}

// The lines of a file's text as the control takes them in: LF or CR LF
// ends a line, nothing follows a last line end.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t from = 0; from < text.size();) {
    size_t nl = text.find('\n', from);
    size_t end = nl == std::string::npos ? text.size() : nl;
    size_t cut = nl != std::string::npos && end > from && text[end - 1] == '\r' ? end - 1 : end;
    lines.push_back(text.substr(from, cut - from));
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  return lines;
}

// The first line of the text where the lines stand one after the other;
// -1 when they do not.
int FindLineRun(const TextBuffer& t, const std::vector<std::string>& run) {
  for (int at = 0; !run.empty() && at + int(run.size()) <= LineCount(t); ++at) {
    bool all = true;
    for (size_t i = 0; all && i < run.size(); ++i) all = LineText(t, at + int(i)) == run[i];
    if (all) return at;
  }
  return -1;
}

// Exit (Saves) with an alias's encryption id: what the user wrote goes out
// encrypted, all of it (a marked block does not narrow it), in one block.
// An enclosure's part is not encrypted a second time: a PGP enclosure's
// first part follows the block as it went in, so that the recipient
// decrypts the text from message 1 and the file from any of its parts; its
// only part goes out as a message of its own after the text (one message
// with two blocks would give the recipient the text alone). A uuencoded
// enclosure would send its later parts in the clear: the message is not
// sent. True when the text may go; false after a notice saying why.
bool EncryptOnExit(EditHandle h, const std::string& recipient) {
  ExitEnclosure enclosure =
      gEditorHooks.exitEnclosure ? gEditorHooks.exitEnclosure() : ExitEnclosure{};
  if (enclosure.kind == ExitEnclosure::Kind::Uuencoded) {
    ErrorNotice("The message was not sent: mail for\n" + recipient +
                "\ngoes encrypted, and the uuencoded file\nwould go in the clear.");
    return false;
  }
  TextBuffer& t = EditBufferOf(h);
  const std::vector<std::string> part = LinesOf(enclosure.firstPart);
  int from = LineCount(t), to = from;  // the enclosure's lines: none
  if (enclosure.kind == ExitEnclosure::Kind::Pgp) {
    from = FindLineRun(t, part);
    if (from < 0) {
      ErrorNotice(
          "The message was not sent: the enclosure's\nfirst part is no longer whole in the text.");
      return false;
    }
    to = from + int(part.size());
  }
  std::string plain;
  bool first = true, written = false;  // written: anything but blank lines
  for (int line = 0; line < LineCount(t); ++line) {
    if (line >= from && line < to) continue;
    std::string text(LineText(t, line));
    if (EditHooksOf(h).lineOut) EditHooksOf(h).lineOut(h, text);
    written = written || text.find_first_not_of(" \t") != std::string::npos;
    if (!first) plain += '\n';
    plain += text;
    first = false;
  }
  // Nothing but the enclosure: it goes as it is.
  if (!part.empty() && !written) return true;
  std::string armoured;
  if (!gEditorHooks.encryptText || !gEditorHooks.encryptText(recipient, plain, armoured)) {
    ErrorNotice("The message was not sent:\nit could not be encrypted for\n" + recipient);
    return false;
  }
  while (!armoured.empty() && armoured.back() == '\n') armoured.pop_back();
  std::string replacement = armoured;
  if (!part.empty() && !enclosure.onlyPart) {
    replacement += "\n";
    for (const std::string& line : part) replacement += "\n" + line;
  }
  BeginTextStep(t);
  MarkBlock(t, TextPos{}, EndOfText(t));
  DeleteBlock(t);
  InsertAtCursor(t, replacement);
  EndTextStep(t);
  KeepLinesVerbatim(h, armoured);
  RedisplayEdit(h);
  if (!part.empty() && enclosure.onlyPart && gEditorHooks.sendPartAfterText)
    gEditorHooks.sendPartAfterText();
  return true;
}

}  // namespace

void ShowHeaderWindow(bool shown) {
  gEditorState.headerShown = shown && gHeaderWindow && WindowExists(gHeaderWindow);
  if (gHeaderWindow && WindowExists(gHeaderWindow)) {
    SetWindowFloating(gHeaderWindow, gEditorState.headerShown);
    SetWindowHidden(gHeaderWindow, !gEditorState.headerShown);
  }
  SetMenuItemText(kCmdEdShowHeader, gEditorState.headerShown ? " Hide &Header" : " Show &Header");
  RedrawScreen();
}

void ResetWindowsMenuTexts() {
  SetMaxWindowText();
  SetMenuItemText(kCmdEdShowHeader, gEditorState.headerShown ? " Hide &Header" : " Show &Header");
}

void EditorExitHook(EditHandle h) {
  TextBuffer& t = EditBufferOf(h);
  // The view window of decrypted text has no part in a composition: it
  // leaves the send flag and the encryption key of one alone.
  if (ComposeWindow* cw = ComposeWindowOf(h); cw && cw->role == ComposeRole::ViewAndSave) {
    RequestEditDone(h);
    SetTextChanged(t, false);
    return;
  }
  if (gCommandInProgress == kCmdEdExitSaves) {
    // Mail to an alias that carries an encryption id goes out encrypted.
    // An untouched text is not sent at all, so it is not encrypted either
    // (its armour would make it a message). When the encryption fails the
    // message is not sent in the clear: the editor stays, with the id, so
    // that the user decides (Exit (Saves) tries again, Quit abandons).
    if (!gAutoEncryptKey.empty() && TextChanged(t)) {
      std::string savedName = EditNameBuffer(h);
      bool encrypted = EncryptOnExit(h, gAutoEncryptKey);
      EditNameBuffer(h) = savedName;
      if (!encrypted) {
        gEditorState.sendFlag = false;
        return;
      }
    }
    RequestEditDone(h);
    // The control writes a changed text back to the body file after this.
    gEditorState.sendFlag = true;
  } else {
    RequestEditDone(h);
    SetTextChanged(t, false);  // nothing is written
    gEditorState.sendFlag = false;
  }
  gAutoEncryptKey.clear();
}

bool EditorKeyHook(EditHandle h, uint16_t key, uint16_t shift) {
  // A key that is both a menu-bar hot key and an edit key (Alt-S Search,
  // Alt-W Windows) opens the menu; where no menu claims it, it edits.
  if (!MenuBarClaimsKey(key)) return false;
  Event ev;
  ev.kind = EventKind::Key;
  ev.key = key;
  ev.shift = shift;
  return HandleMenuBarEvent(ev);
}

bool ComposeCommand(EditHandle h, uint16_t command) {
  ComposeWindow* cw = ComposeWindowOf(h);
  if (!cw || !EditWindowExists(h)) return false;
  InProgress running(command);
  // Load in the reference window reads its file, the answered message's
  // work file, again; the lines were made without that file, so the text
  // the window shows is written there first.
  if (command == kCmdEdLoad && cw->role == ComposeRole::Reference) WriteEditText(h);
  if (const OpBinding* b = OpOf(command)) {
    RunEditOp(h, b->op);
    return true;
  }
  switch (command) {
    case kCmdEdToggleView:
      // The answered message stays read-only: made editable, the control's
      // save keys could write over the reply's copy of it.
      if (cw->role != ComposeRole::Reference) RunEditOp(h, EditOp::ToggleReadOnly);
      return true;
    case kCmdEdMenuBar: {
      // The bar's first menu that can be opened: in the reference window
      // File and Edit cannot, and the bar starts at Search.
      Event ev;
      ev.kind = EventKind::Key;
      ev.key = kKeyF10;
      HandleMenuBarEvent(ev);
      return true;
    }
    case kCmdEdKeyHelp:
      KeyHelp();
      return true;
    case kCmdEdExit:
    case kCmdEdExitSaves:
      RunEditExit(h);
      return true;
    case kCmdEdQuit:
      QuitMessage(h);
      return true;
    case kCmdEdChangeWindow:
      if (gReferenceWindow) ChangeWindow(h);
      return true;
    case kCmdEdMaxWindow:
      if (gReferenceWindow && h == gEditingWindow) MaxWindow();
      return true;
    case kCmdEdShowHeader:
      ShowHeaderWindow(!gEditorState.headerShown);
      return true;
    case kCmdEdEditHeader:
      EditHeader();
      return true;
    case kCmdEdRefLineUp:
    case kCmdEdRefLineDown:
    case kCmdEdRefPageUp:
    case kCmdEdRefPageDown:
      ScrollReference(command);
      return true;
    case kCmdEdWipSave:
      WipSave(h);
      return true;
    case kCmdEdInsertFile:
      gCommandInProgress = 0;  // Alt-I: no import item is being carried out
      [[fallthrough]];
    case kCmdEdImportFile:
      if (cw->role != ComposeRole::Reference) InsertEditFile(h);
      if (ComposeWindow* after = ComposeWindowOf(h))
        after->inserting = after->insertingVerbatim = false;
      return true;
    case kCmdEdImportCurMsg:
    case kCmdEdImportOthMsg:
      if (cw->role != ComposeRole::Reference) ImportMessageCommand(h, command);
      return true;
    case kCmdEdWriteBlock:
      WriteEditBlock(h);
      return true;
    case kCmdEdEncryptMessage:
      if (cw->role == ComposeRole::Editing) EncryptMessage(h, "");
      return true;
    case kCmdEdPrintMessage:
      if (cw->role == ComposeRole::Editing) PrintEditorText(h);
      return true;
    case kCmdEdSaveMessage:
      if (cw->role == ComposeRole::ViewAndSave) SaveMessageCommand(h);
      return true;
    case kCmdEdSaveHelp:
      SaveHelpBox();
      return true;
    default:
      return false;  // not the editor's: the program's table (DOS Shell) runs it
  }
}
