// The operations of the edit control, as its keys and the front end run
// them.
#include <algorithm>

#include "kit/edit_internal.h"
#include "kit/line_splitter.h"
#include "kit/msgbox.h"
#include "kit/paste_buffer.h"
#include "kit/screen.h"

namespace {

// At least one line, so that paging still moves in a window with no visible rows.
int PageLines(const EditState& s) {
  return std::max(1, ViewRows(s.win));
}

// A hook may also do away with the edit control, so callers look the handle up again before they
// go on with the state.
void CallHook(EditState& s, const std::function<void(EditHandle)>& hook) {
  if (!hook) return;
  std::function<void(EditHandle)> call = hook;  // the hook may replace the hooks
  call(s.handle);
}

// Takes the handle and looks the state up for each question, since an earlier answer may have come
// from a hook that changed things. An answer other than Yes or No ends the replacing.
ReplaceAnswer AskReplace(EditHandle h) {
  EditState* s = FindEditState(h);
  // The match stands at the cursor; the view shows it while the question is asked.
  if (s) KeepCursorInView(*s);
  if (s && s->hooks.confirmReplace) {
    std::function<ReplaceAnswer(EditHandle)> ask = s->hooks.confirmReplace;
    return ask(h);
  }
  MessageBoxRequest box;
  box.title = " Replace ";
  box.body = "Replace this one?";
  box.buttons = ButtonSet::YesNoCancel;
  switch (ShowMessageBox(box)) {
    case BoxAnswer::Yes:
      return ReplaceAnswer::Yes;
    case BoxAnswer::No:
      return ReplaceAnswer::No;
    default:
      return ReplaceAnswer::Stop;
  }
}

void Replace(EditState& s) {
  EditHandle h = s.handle;
  int done = ReplaceMatches(s.text, [h] { return AskReplace(h); });
  // Only a negative count is reported as not found; zero passes without a notice.
  if (done < 0 && !s.text.search.find.empty())
    ReportEditNotice(s, EditNotice::NotFound, s.text.search.find, true);
}

void Find(EditState& s) {
  // An empty search text, such as a prompt left blank, is no search and gives no notice.
  if (s.text.search.find.empty()) return;
  if (!FindNext(s.text)) ReportEditNotice(s, EditNotice::NotFound, s.text.search.find, true);
}

// Reads the file in the name buffer and puts it in place of the whole text
// (one undo step, so nothing typed is lost to it).
bool LoadAgain(EditState& s) {
  if (s.name.empty()) return false;
  TextLines loaded;
  LoadResult result = LoadFileLines(s, s.name, loaded);
  if (result != LoadResult::Ok) {
    ReportEditNotice(
        s, result == LoadResult::Missing ? EditNotice::FileMissing : EditNotice::ReadFailed, s.name,
        true);
    return false;
  }
  // The lines as read, without a line end after the last one.
  loaded.endsWithLineEnd = false;
  TextBuffer& t = s.text;
  BeginTextStep(t);
  DeleteTextRange(t, TextPos{}, EndOfText(t));
  InsertLinesAt(t, TextPos{}, std::move(loaded));
  MoveCursorTo(t, TextPos{});
  EndTextStep(t);
  return true;
}

}  // namespace

// The result tells whether the operation did something; plain cursor moves always give true. `s`
// and `t` point into the control's state, so after a step that may run hooks the handle has to be
// found again before they are used.
bool RunEditOp(EditHandle h, EditOp op) {
  EditState* sp = FindEditState(h);
  if (!sp) return false;
  EditState& s = *sp;
  TextBuffer& t = s.text;
  bool result = true;
  bool keepInView = true;
  switch (op) {
    case EditOp::CharLeft:
      CursorLeft(t);
      break;
    case EditOp::CharRight:
      CursorRight(t);
      break;
    case EditOp::WordLeft:
      WordLeft(t);
      break;
    case EditOp::WordRight:
      WordRight(t);
      break;
    case EditOp::LineUp:
      CursorUp(t);
      break;
    case EditOp::LineDown:
      CursorDown(t);
      break;
    case EditOp::LineStart:
      LineStart(t);
      break;
    case EditOp::LineEnd:
      LineEnd(t);
      break;
    case EditOp::PageUp: {
      int page = PageLines(s);
      // View and cursor move by the same page, which keeps the cursor on its screen row until an
      // end of the text gets in the way. With 20 rows, top 30 becomes 10 and top 5 becomes 0.
      s.top = std::max(0, s.top - page);
      CursorUp(t, page);
      break;
    }
    case EditOp::PageDown: {
      int page = PageLines(s);
      s.top += page;
      CursorDown(t, page);
      ClampEditView(s);
      break;
    }
    case EditOp::TextStart:
      TextStart(t);
      break;
    case EditOp::TextEnd:
      TextEnd(t);
      break;
    case EditOp::WindowTop:
      MoveCursorTo(t, TextPos{s.top, t.cursor.col});
      break;
    case EditOp::WindowBottom:
      MoveCursorTo(t, TextPos{std::min(s.top + PageLines(s) - 1, LineCount(t) - 1), t.cursor.col});
      break;
    case EditOp::TabNext:
      TabRight(t);
      break;
    case EditOp::TabPrev:
      TabLeft(t);
      break;
    case EditOp::ScrollUp:
    case EditOp::ScrollDown:
    case EditOp::ScrollLeft:
    case EditOp::ScrollRight: {
      int oldTop = s.top, oldLeft = s.left;
      if (op == EditOp::ScrollUp) --s.top;
      if (op == EditOp::ScrollDown) ++s.top;
      if (op == EditOp::ScrollLeft) --s.left;
      if (op == EditOp::ScrollRight) ++s.left;
      ClampEditView(s);
      // Scrolling moves the view and leaves the cursor behind; bringing the cursor into view
      // afterwards would undo the scroll. The result is false when the clamping took the step
      // back.
      keepInView = false;
      result = s.top != oldTop || s.left != oldLeft;
      break;
    }
    case EditOp::ToggleInsert:
      ToggleInsertMode(t);
      break;
    case EditOp::NewLine:
      result = SplitLine(t);
      break;
    case EditOp::DeleteLine:
      result = DeleteLine(t);
      break;
    case EditOp::DeleteToEol:
      result = DeleteToLineEnd(t);
      break;
    case EditOp::DeleteToNextWord:
      result = DeleteToNextWord(t);
      break;
    case EditOp::DeleteWord:
      result = DeleteWord(t);
      break;
    case EditOp::DeleteChar:
      result = DeleteChar(t);
      break;
    case EditOp::Backspace:
      result = DeleteCharLeft(t);
      break;
    case EditOp::Reformat:
      result = ReformatParagraph(t);
      // The paragraph now fits the right margin: a sideways scroll left over
      // from its long line would hide the start of every line of it.
      if (result) s.left = 0;
      break;
    case EditOp::Undo:
      result = !t.readOnly && UndoStepBack(t);
      break;
    case EditOp::Redo:
      result = !t.readOnly && RedoStep(t);
      break;
    case EditOp::StartBlock:
      StartBlock(t);
      break;
    case EditOp::EndBlock:
      EndBlock(t);
      break;
    case EditOp::MarkWord:
      MarkWord(t);
      break;
    case EditOp::MarkToBol:
      MarkToLineStart(t);
      break;
    case EditOp::MarkToEol:
      MarkToLineEnd(t);
      break;
    case EditOp::Unmark:
      UnmarkBlock(t);
      break;
    case EditOp::CopyBlock:
      result = CopyBlock(t);
      break;
    case EditOp::MoveBlock:
      result = MoveBlock(t);
      break;
    case EditOp::DeleteBlock:
      result = DeleteBlock(t);
      break;
    case EditOp::CopyToPaste:
      result = BlockMarked(t);
      // Without a marked block the paste buffer keeps what it had.
      if (result) SetPasteBuffer(BlockText(t));
      break;
    case EditOp::Paste:
      result = InsertAtCursor(t, PasteBuffer());
      break;
    case EditOp::Find:
      // Set before the prompt so that the hook can tell a search from a replace, and kept so that
      // FindAgain repeats the same kind.
      t.search.replaceMode = false;
      CallHook(s, s.hooks.searchPrompt);
      if (!(sp = FindEditState(h))) return false;
      Find(s);
      break;
    case EditOp::Replace:
      // A read-only text is turned down before the user is asked for anything.
      if (t.readOnly) return false;
      t.search.replaceMode = true;
      CallHook(s, s.hooks.searchPrompt);
      if (!(sp = FindEditState(h))) return false;
      Replace(s);
      break;
    case EditOp::FindAgain:
      // If the text became read-only after a replace, repeating it only searches.
      if (t.search.replaceMode && !t.readOnly) {
        Replace(s);
      } else {
        Find(s);
      }
      break;
    case EditOp::ReverseSearch:
      t.search.backwards = !t.search.backwards;
      break;
    case EditOp::InsertFile:
      return InsertEditFile(h);
    case EditOp::WriteBlock:
      return WriteEditBlock(h);
    case EditOp::Load:
      result = LoadAgain(s);
      break;
    case EditOp::Save:
      return WriteEditText(h);
    case EditOp::SaveAs:
      CallHook(s, s.hooks.beforeSave);
      // The hook may put a new name in the name buffer, which WriteEditText reads afterwards.
      // Plain Save skips the hook and writes to the name already there.
      if (!(sp = FindEditState(h))) return false;
      return WriteEditText(h);
    case EditOp::ToggleReadOnly:
      t.readOnly = !t.readOnly;
      break;
    case EditOp::Exit:
      RunEditExit(h);
      return true;
    case EditOp::Bell:
      ScreenBeep();
      break;
  }
  // Notice, line-in and confirm hooks can run inside the operations above, so the control may be
  // gone by now; its view is adjusted only if it is still found.
  if (!(sp = FindEditState(h))) return result;
  if (keepInView) KeepCursorInView(s);
  return result;
}

bool InsertEditFile(EditHandle h) {
  EditState* s = FindEditState(h);
  if (!s) return false;
  std::string kept = s->name;
  CallHook(*s, s->hooks.beforeInsert);
  if (!(s = FindEditState(h))) return false;
  std::string name = s->name;
  s->name = kept;
  if (name.empty() || s->text.readOnly) return false;
  TextLines loaded;
  LoadResult result = LoadFileLines(*s, name, loaded);
  if (result != LoadResult::Ok) {
    ReportEditNotice(
        *s, result == LoadResult::Missing ? EditNotice::FileMissing : EditNotice::ReadFailed, name,
        true);
    return false;
  }
  bool inserted = InsertLinesAtCursor(s->text, std::move(loaded));
  KeepCursorInView(*s);
  return inserted;
}

bool InsertEditText(EditHandle h, const std::function<bool(const EditTextSink& put)>& write,
                    size_t expectedLines) {
  EditState* s = FindEditState(h);
  if (!s || s->text.readOnly) return false;
  LineSplitter splitter(LineInRuleOf(*s), 0, expectedLines);
  bool written = write([&splitter](std::string_view bytes) { splitter.Feed(bytes); });
  if (!written || !(s = FindEditState(h)) || s->text.readOnly) return false;
  bool inserted = InsertLinesAtCursor(s->text, splitter.Finish());
  KeepCursorInView(*s);
  return inserted;
}

bool WriteEditBlock(EditHandle h) {
  EditState* s = FindEditState(h);
  if (!s) return false;
  CallHook(*s, s->hooks.beforeSave);
  if (!(s = FindEditState(h))) return false;
  // Checked after the hook, which may have changed both the name and the marked block.
  if (s->name.empty() || !BlockMarked(s->text)) return false;
  // Passing false keeps a block that ends at column 0 from gaining an extra empty line. The text's
  // changed flag stays as it is, since only a part was written.
  return WriteTextRange(*s, s->name, s->text.block.start, s->text.block.end, false);
}

bool WriteEditText(EditHandle h) {
  EditState* s = FindEditState(h);
  if (!s || s->name.empty()) return false;
  // The changed flag is cleared only after the whole text was written. On failure it stays, and
  // WriteTextRange has already reported the error.
  if (!WriteTextRange(*s, s->name, TextPos{}, EndOfText(s->text), true)) return false;
  SetTextChanged(s->text, false);
  return true;
}
