// The edit control's windows: their life, the run loop and the keys.
#include "kit/edit_window.h"

#include <algorithm>
#include <map>
#include <memory>

#include "kit/edit_internal.h"
#include "kit/event.h"
#include "kit/event_internal.h"
#include "kit/keys.h"
#include "kit/line_edit.h"
#include "kit/menu.h"
#include "kit/paste_text.h"
#include "kit/window_internal.h"

namespace {

// Owns each edit control's state under an integer handle and ties it to a kit window.
// OpenEditWindow registers callbacks that capture the handle, not a pointer, so each event looks
// its state up again and finds nothing once the control is gone. Keys pass from OnEditKey to
// HandleEditKey, which runs an operation or types a byte. RunEditWindow dispatches events until
// the state's done or closed flag, set from inside those callbacks, ends the loop. A window closed
// during a run leaves its state alive until the loop has finished with it.
std::map<EditHandle, std::unique_ptr<EditState>> gEdits;
// Starts at 1 because 0 means no edit window. It only counts up, so a handle kept after its window
// closed does not come to name a newer one.
EditHandle gNextEdit = 1;

// Destroys the state, so any EditState pointer still held for this handle dangles afterwards.
void ForgetEdit(EditHandle h) {
  gEdits.erase(h);
}

bool OnEditKey(EditHandle h, uint16_t key, uint16_t shift) {
  EditState* s = FindEditState(h);
  if (!s) return false;
  if (s->hooks.key) {
    // The hook is copied first because it may replace the hooks or close the window, which would
    // destroy the function while it runs.
    std::function<bool(EditHandle, uint16_t, uint16_t)> hook = s->hooks.key;
    if (hook(h, key, shift)) return true;
    s = FindEditState(h);
    // With the editor gone the key counts as used, so nothing further acts on it.
    if (!s || s->closed) return true;
  }
  // The menu bar shown keeps its hot keys, over both key tables.
  if (AltKeyLetter(key) && MenuBarClaimsKey(key)) {
    Event ev;
    ev.kind = EventKind::Key;
    ev.key = key;
    ev.shift = shift;
    HandleMenuBarEvent(ev);
    return true;
  }
  // The window's kit key table runs its own bindings (after this hook).
  if (s->opt.keyTable && LookUpKey(s->opt.keyTable, key)) return false;
  return HandleEditKey(h, key);
}

void OnEditClose(EditHandle h) {
  EditState* s = FindEditState(h);
  if (!s) return;
  if (s->hooks.close) {
    std::function<void(EditHandle)> hook = s->hooks.close;
    hook(h);
    s = FindEditState(h);
    if (!s) return;
  }
  // Zeroing the handle makes EditWindowExists false and keeps later calls from touching the closed
  // window.
  s->win = 0;
  // RunEditWindow holds a pointer to this state across event dispatch, so during a run the state
  // is only marked closed and that loop frees it. Otherwise nobody else would, and it is freed
  // here.
  if (s->running) {
    s->closed = true;
  } else {
    ForgetEdit(h);
  }
}

}  // namespace

// The pointer stays good while other editors open and close, since each state is its own
// allocation, but not past ForgetEdit. Callers look it up again after running a hook.
EditState* FindEditState(EditHandle h) {
  auto it = gEdits.find(h);
  return it == gEdits.end() ? nullptr : it->second.get();
}

const std::vector<EditKeyBinding>& DefaultEditKeys() {
  static const std::vector<EditKeyBinding> keys = {
      {kKeyLeft, EditOp::CharLeft},
      {kKeyCtrlS, EditOp::CharLeft},
      {kKeyRight, EditOp::CharRight},
      {kKeyCtrlD, EditOp::CharRight},
      {kKeyCtrlRight, EditOp::WordRight},
      {kKeyCtrlF, EditOp::WordRight},
      {kKeyCtrlLeft, EditOp::WordLeft},
      {kKeyCtrlA, EditOp::WordLeft},
      {kKeyUp, EditOp::LineUp},
      {kKeyCtrlE, EditOp::LineUp},
      {kKeyDown, EditOp::LineDown},
      {kKeyCtrlX, EditOp::LineDown},
      {kKeyHome, EditOp::LineStart},
      {kKeyEnd, EditOp::LineEnd},
      {kKeyPgUp, EditOp::PageUp},
      {kKeyCtrlR, EditOp::PageUp},
      {kKeyPgDn, EditOp::PageDown},
      {kKeyCtrlC, EditOp::PageDown},
      {kKeyCtrlPgUp, EditOp::TextStart},
      {kKeyCtrlPgDn, EditOp::TextEnd},
      {kKeyCtrlHome, EditOp::WindowTop},
      {kKeyCtrlEnd, EditOp::WindowBottom},
      {kKeyIns, EditOp::ToggleInsert},
      {kKeyEnter, EditOp::NewLine},
      {kKeyCtrlY, EditOp::DeleteLine},
      {kKeyCtrlKeypadMinus, EditOp::DeleteToEol},
      {kKeyCtrlBackspace, EditOp::DeleteToNextWord},
      {kKeyCtrlT, EditOp::DeleteToNextWord},
      {kKeyKeypadMinus, EditOp::DeleteWord},
      {kKeyDel, EditOp::DeleteChar},
      {kKeyCtrlG, EditOp::DeleteChar},
      {kKeyBackspace, EditOp::Backspace},
      {kKeyCtrlB, EditOp::Reformat},
      {kKeyTab, EditOp::TabNext},
      {kKeyShiftTab, EditOp::TabPrev},
      {kKeyF4, EditOp::StartBlock},
      {kKeyCtrlF4, EditOp::EndBlock},
      {kKeyAltF6, EditOp::MarkWord},
      {kKeyShiftF6, EditOp::MarkToBol},
      {kKeyCtrlF6, EditOp::MarkToEol},
      {kKeyCtrlF7, EditOp::CopyBlock},
      {kKeyCtrlF8, EditOp::MoveBlock},
      {kKeyShiftDel, EditOp::DeleteBlock},
      {kKeyCtrlIns, EditOp::CopyToPaste},
      {kKeyShiftIns, EditOp::Paste},
      {kKeyF2, EditOp::Find},
      {kKeyCtrlF2, EditOp::Replace},
      {kKeyF3, EditOp::FindAgain},
      {kKeyCtrlF3, EditOp::ReverseSearch},
      {kKeyAltX, EditOp::Exit},
      {kKeyAltV, EditOp::ToggleReadOnly},
      {kKeyF11, EditOp::Bell},
      {kKeyF12, EditOp::Bell},
      {kKeyAltI, EditOp::InsertFile},
      {kKeyAltW, EditOp::WriteBlock},
      {kKeyAltL, EditOp::Load},
      {kKeyAltS, EditOp::Save},
      {kKeyAltA, EditOp::SaveAs},
      {kKeyCtrlZ, EditOp::Undo},
      {kKeyAltZ, EditOp::Redo},
  };
  return keys;
}

EditHandle OpenEditWindow(const EditOptions& options) {
  if (EditWindowCount() >= kMaxEditWindows) return 0;
  auto s = std::make_unique<EditState>();
  s->handle = gNextEdit++;
  s->opt = options;
  s->text.insertMode = options.insertMode;
  s->text.readOnly = options.readOnly;
  s->text.tabWidth = options.tabWidth;
  s->text.rightMargin = options.rightMargin;
  WindowOptions o;
  o.top = options.top;
  o.left = options.left;
  o.bottom = options.bottom;
  o.right = options.right;
  o.frame = options.frame;
  o.singleFrame = options.singleFrame;
  o.frameAttr = options.frameAttr;
  o.textAttr = options.textAttr;
  o.title = options.title;
  o.menuBar = options.menuBar;
  o.keyTable = options.keyTable;
  o.session = options.session;
  s->win = OpenWindow(o);
  if (!s->win) return 0;
  EditHandle h = s->handle;
  WindowHooks hooks;
  hooks.onKey = [h](uint16_t key, uint16_t shift) { return OnEditKey(h, key, shift); };
  hooks.onMouse = [h](const Event& ev, int row, int col) {
    EditState* st = FindEditState(h);
    return st ? EditMouse(*st, ev, row, col) : false;
  };
  hooks.mouseOnFrame = true;
  hooks.onPaste = [h](const std::string& text) {
    PasteEditText(h, text);
    return true;
  };
  hooks.onCommand = [h](uint16_t command) {
    EditState* st = FindEditState(h);
    if (!st || !st->hooks.command) return false;
    std::function<bool(EditHandle, uint16_t)> hook = st->hooks.command;
    return hook(h, command);
  };
  hooks.onPaint = [h] {
    if (EditState* st = FindEditState(h)) PaintEdit(*st);
  };
  hooks.onClose = [h] { OnEditClose(h); };
  // Printed: the whole text as it stands, one row per line.
  hooks.printRows = [h](const PrintRowSink& row) {
    EditState* st = FindEditState(h);
    for (int line = 0; st && line < LineCount(st->text); ++line) row(LineText(st->text, line));
  };
  hooks.onResize = [h] {
    if (EditState* st = FindEditState(h)) KeepCursorInView(*st);
  };
  SetWindowHooks(s->win, hooks);
  gEdits[h] = std::move(s);
  return h;
}

void CloseEditWindow(EditHandle h) {
  EditState* s = FindEditState(h);
  if (!s) return;
  WinHandle w = s->win;
  if (w && WindowExists(w)) {
    // The state may be freed when this returns, so s must not be used after it.
    CloseWindow(w);  // its close hook forgets the state (or marks it closed)
  } else if (!s->running) {
    ForgetEdit(h);
  }
}

bool EditWindowExists(EditHandle h) {
  EditState* s = FindEditState(h);
  return s && !s->closed && s->win && WindowExists(s->win);
}

// Includes an editor whose window has closed but whose run has not yet returned, so that one still
// takes a place under the limit.
int EditWindowCount() {
  return static_cast<int>(gEdits.size());
}

void SetEditHooks(EditHandle h, const EditHooks& hooks) {
  if (EditState* s = FindEditState(h)) s->hooks = hooks;
}

EditHooks& EditHooksOf(EditHandle h) {
  static EditHooks none;
  if (EditState* s = FindEditState(h)) return s->hooks;
  none = EditHooks{};
  return none;
}

void SetEditSourceFile(EditHandle h, const std::string& name) {
  EditState* s = FindEditState(h);
  if (!s) return;
  s->name = name;
  s->pendingFile = true;
  s->pendingText = s->pendingLines = false;
}

void SetEditSourceLines(EditHandle h, TextLines lines) {
  EditState* s = FindEditState(h);
  if (!s) return;
  s->pendingMade = std::move(lines);
  s->pendingLines = true;
  s->pendingFile = s->pendingText = false;
}

void SetEditSourceText(EditHandle h, const std::string& text) {
  EditState* s = FindEditState(h);
  if (!s) return;
  s->pendingMemory = text;
  s->pendingText = true;
  s->pendingFile = s->pendingLines = false;
}

bool LoadEditText(EditHandle h) {
  EditState* s = FindEditState(h);
  if (!s) return false;
  TextLines loaded;
  LoadResult result = LoadResult::Ok;
  if (s->pendingLines) {
    loaded = std::move(s->pendingMade);
    s->pendingMade = TextLines{};
  } else if (s->pendingText) {
    LoadMemoryLines(*s, s->pendingMemory, loaded);
    s->pendingMemory.clear();
  } else if (s->pendingFile) {
    result = LoadFileLines(*s, s->name, loaded);
  }
  s->pendingFile = s->pendingText = s->pendingLines = false;
  ResetText(s->text, std::move(loaded));
  s->top = s->left = 0;
  if (result == LoadResult::Missing) ReportEditNotice(*s, EditNotice::FileMissing, s->name, false);
  if (result == LoadResult::Failed) ReportEditNotice(*s, EditNotice::ReadFailed, s->name, true);
  return result == LoadResult::Ok;
}

EditEnd RunEditWindow(EditHandle h) {
  EditState* s = FindEditState(h);
  if (!s || !s->win || s->closed) return EditEnd::Closed;
  if (s->pendingFile || s->pendingText || s->pendingLines) LoadEditText(h);
  s = FindEditState(h);
  if (!s || !s->win) return EditEnd::Closed;
  s->done = false;
  s->exitRan = false;
  s->running = true;
  WinHandle w = s->win;
  ActivateWindow(w);
  KeepCursorInView(*s);
  EditEnd end = EditEnd::NoInput;
  for (;;) {
    if (s->closed || !WindowExists(w)) {
      end = EditEnd::Closed;
      break;
    }
    if (s->done) {
      if (!s->exitRan) {
        end = EditEnd::Done;
        break;
      }
      if (!TextChanged(s->text) || s->name.empty() || WriteEditText(h)) {
        end = EditEnd::Exit;
        break;
      }
      // The text could not be written: it stays in the editor.
      s->done = s->exitRan = false;
      continue;
    }
    if (!DispatchNextEvent(-1)) {
      if (!ScreenStarted() || ScriptExhausted()) break;
      continue;
    }
    // While it runs, the edit window keeps the input: a click on a window
    // below does not take it away.
    WinHandle active = ActiveWindow();
    if (!s->closed && WindowExists(w) && active != w && !WindowModal(active)) ActivateWindow(w);
  }
  s->running = false;
  if (s->closed) ForgetEdit(h);
  return end;
}

void RequestEditDone(EditHandle h) {
  if (EditState* s = FindEditState(h)) s->done = true;
}

bool EditDoneRequested(EditHandle h) {
  EditState* s = FindEditState(h);
  return s && s->done;
}

void RunEditExit(EditHandle h) {
  EditState* s = FindEditState(h);
  if (!s) return;
  if (s->hooks.exit) {
    std::function<void(EditHandle)> hook = s->hooks.exit;
    hook(h);
  } else {
    s->done = true;
  }
  // A hook that does not request done leaves exitRan false, and the run goes on. When both are
  // set, the loop treats the end as an exit and writes a changed text.
  if ((s = FindEditState(h))) s->exitRan = s->done;
}

bool HandleEditKey(EditHandle h, uint16_t key) {
  EditState* s = FindEditState(h);
  if (!s) return false;
  if (s->opt.defaultKeys) {
    for (const EditKeyBinding& b : DefaultEditKeys()) {
      if (b.key != key) continue;
      // The menu bar keeps its hot keys.
      if (AltKeyLetter(key) && MenuBarClaimsKey(key)) return false;
      RunEditOp(h, b.op);
      // A bound key counts as used even when its operation did nothing, so it is not typed as
      // well.
      return true;
    }
  }
  unsigned char ch = key & 0xFF;
  uint8_t scan = key >> 8;
  // Control characters and keys without a character are refused: 0x2D00 has low byte 0, while
  // 0x1E61 types 'a'. Bytes from 0x80 up are typed. The two scan codes are refused whatever their
  // low byte.
  if (ch < 0x20 || ch == 0x7F || scan == 0x52 || scan == 0x53) return false;
  TypeEditChar(h, static_cast<char>(ch));
  return true;
}

bool TypeEditChar(EditHandle h, char ch) {
  EditState* s = FindEditState(h);
  if (!s) return false;
  bool done = TypeChar(s->text, ch);
  KeepCursorInView(*s);
  return done;
}

bool PasteEditText(EditHandle h, const std::string& utf8) {
  EditState* s = FindEditState(h);
  if (!s) return false;
  if (s->text.readOnly) {
    ScreenBeep();
    return false;
  }
  PastedText pasted = PastedTextOf(utf8);
  // Tabs as typing them gives: blanks up to the next stop of their line.
  const size_t tab = static_cast<size_t>(std::max(1, s->text.tabWidth));
  std::string text;
  text.reserve(pasted.text.size());
  size_t col = static_cast<size_t>(s->text.cursor.col);
  for (char ch : pasted.text) {
    if (ch == '\t') {
      size_t blanks = tab - col % tab;
      text.append(blanks, ' ');
      col += blanks;
      continue;
    }
    text.push_back(ch);
    col = ch == '\n' ? 0 : col + 1;
  }
  bool inserted = InsertAtCursor(s->text, text);
  KeepCursorInView(*s);
  if (pasted.leftOut > 0) {
    RefreshScreen();
    ShowPasteNotice(PasteLeftOutText(pasted.leftOut));
  }
  return inserted;
}

TextBuffer& EditBufferOf(EditHandle h) {
  static TextBuffer none;
  if (EditState* s = FindEditState(h)) return s->text;
  none = TextBuffer{};
  return none;
}

std::string& EditNameBuffer(EditHandle h) {
  static std::string none;
  if (EditState* s = FindEditState(h)) return s->name;
  none.clear();
  return none;
}

WinHandle EditWindowOf(EditHandle h) {
  EditState* s = FindEditState(h);
  return s ? s->win : 0;
}

EditHandle EditHandleOf(WinHandle w) {
  // An editor closed during its run has window 0, so without this test a lookup of 0 could return
  // it.
  if (!w) return 0;
  for (const auto& [h, s] : gEdits)
    if (s->win == w) return h;
  return 0;
}

EditHandle ActiveEditWindow() {
  return EditHandleOf(TopLevelWindow());
}

const EditOptions& EditOptionsOf(EditHandle h) {
  static const EditOptions none;
  EditState* s = FindEditState(h);
  return s ? s->opt : none;
}

int EditTopLine(EditHandle h) {
  EditState* s = FindEditState(h);
  return s ? s->top : 0;
}

int EditLeftCol(EditHandle h) {
  EditState* s = FindEditState(h);
  return s ? s->left : 0;
}

void SetEditView(EditHandle h, int topLine, int leftCol) {
  EditState* s = FindEditState(h);
  if (!s) return;
  s->top = topLine;
  s->left = leftCol;
  // With 100 lines and 20 rows, a top line of 95 becomes 80 and a negative one 0. The column has
  // no upper limit, and the cursor may end up outside the view.
  ClampEditView(*s);
}

void MoveEditWindow(EditHandle h, int top, int left, int bottom, int right) {
  EditState* s = FindEditState(h);
  if (!s || !s->win) return;
  MoveWindow(s->win, top, left, bottom, right);
  // The options follow the move, so EditOptionsOf reports the position last asked for.
  s->opt.top = top;
  s->opt.left = left;
  s->opt.bottom = bottom;
  s->opt.right = right;
  KeepCursorInView(*s);
}

void SetEditReadOnly(EditHandle h, bool readOnly) {
  if (EditState* s = FindEditState(h)) s->text.readOnly = readOnly;
}

void SetEditMenuBar(EditHandle h, uint16_t menuBar) {
  EditState* s = FindEditState(h);
  if (!s) return;
  s->opt.menuBar = menuBar;
  if (s->win) SetWindowMenuBar(s->win, menuBar);
}

void RedisplayEdit(EditHandle h) {
  // The whole screen is refreshed; the handle only decides whether that happens.
  if (FindEditState(h)) RefreshScreen();
}

bool EditWriteFailed(EditHandle h) {
  EditState* s = FindEditState(h);
  return s && s->writeFailed;
}
