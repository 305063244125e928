// Drawing the edit control's view and its mouse: only the lines and columns
// in view are drawn, so a keystroke costs the same in a text of any size.
#include <algorithm>

#include "kit/edit_internal.h"

namespace {

// Sideways scrolling jumps by a part of the view, so typing at the right
// edge does not scroll at every byte.
constexpr int kSideJumpDivisor = 4;

uint8_t SwappedAttr(uint8_t attr) {
  return static_cast<uint8_t>(((attr & 0x0F) << 4) | ((attr & 0x70) >> 4));
}

bool InBlock(const TextBuffer& t, bool marked, TextPos p) {
  return marked && t.block.start <= p && p < t.block.end;
}

void PaintLine(EditState& s, int row, int cols, std::string& cells, std::vector<uint8_t>& attrs) {
  const TextBuffer& t = s.text;
  uint8_t normal = s.opt.textAttr;
  int line = s.top + row;
  cells.assign(static_cast<size_t>(cols), ' ');
  attrs.assign(static_cast<size_t>(cols), normal);
  if (line < LineCount(t)) {
    std::string_view text = LineText(t, line);
    bool marked = BlockMarked(t);
    bool found = t.lastMatch.line == line && t.lastMatchLength > 0;
    for (int c = 0; c < cols; ++c) {
      size_t at = static_cast<size_t>(s.left) + static_cast<size_t>(c);
      TextPos p{line, static_cast<int>(at)};
      if (at < text.size()) {
        unsigned char ch = static_cast<unsigned char>(text[at]);
        cells[c] = static_cast<char>(ch);
        // NUL shows as a highlighted blank, so it can be told from a space.
        if (ch == 0) attrs[c] = SwappedAttr(normal);
      }
      if (found && p.col >= t.lastMatch.col && p.col < t.lastMatch.col + t.lastMatchLength &&
          at < text.size()) {
        attrs[c] = s.opt.foundAttr;
      } else if (InBlock(t, marked, p) && at <= text.size()) {
        // The line end inside a block shows as one marked cell.
        if (at < text.size() || p < t.block.end) attrs[c] = s.opt.blockAttr;
      }
    }
  }
  int c = 0;
  while (c < cols) {
    int run = c;
    while (run < cols && attrs[run] == attrs[c]) ++run;
    WriteText(s.win, row, c, cells.substr(c, run - c), attrs[c]);
    c = run;
  }
}

}  // namespace

void ClampEditView(EditState& s) {
  int rows = std::max(1, ViewRows(s.win));
  // The last page ends with the last line: no blank page below the text.
  int maxTop = std::max(0, LineCount(s.text) - rows);
  s.top = std::clamp(s.top, 0, maxTop);
  s.left = std::max(0, s.left);
}

void KeepCursorInView(EditState& s) {
  if (!s.win) return;
  int rows = std::max(1, ViewRows(s.win));
  int cols = std::max(1, ViewCols(s.win));
  const TextPos& c = s.text.cursor;
  if (c.line < s.top) s.top = c.line;
  if (c.line >= s.top + rows) s.top = c.line - rows + 1;
  int jump = std::max(1, cols / kSideJumpDivisor);
  if (c.col < s.left) s.left = std::max(0, c.col - jump);
  if (c.col >= s.left + cols) s.left = c.col - cols + jump;
  s.top = std::max(0, s.top);
}

void PaintEdit(EditState& s) {
  if (!s.win || !WindowExists(s.win)) return;
  int rows = ViewRows(s.win), cols = ViewCols(s.win);
  std::string cells;
  std::vector<uint8_t> attrs;
  for (int r = 0; r < rows; ++r) PaintLine(s, r, cols, cells, attrs);
  const TextPos& c = s.text.cursor;
  SetWindowCursor(s.win, c.line - s.top, c.col - s.left, true);
  if (s.hooks.status) {
    std::function<void(EditHandle)> status = s.hooks.status;
    status(s.handle);
  }
}

bool EditMouse(EditState& state, const Event& ev, int row, int col) {
  EditHandle h = state.handle;
  if (state.hooks.mouse) {
    std::function<bool(EditHandle, const Event&, int, int)> hook = state.hooks.mouse;
    if (hook(h, ev, row, col)) return true;
  }
  // The hook may have closed the window.
  EditState* found = FindEditState(h);
  if (!found || !found->win) return true;
  EditState& s = *found;
  int rows = ViewRows(s.win), cols = ViewCols(s.win);
  // The frame scrolls: top and bottom edges by a line, the sides by a column.
  if (row < 0) return RunEditOp(s.handle, EditOp::ScrollUp), true;
  if (row >= rows) return RunEditOp(s.handle, EditOp::ScrollDown), true;
  if (col < 0) return RunEditOp(s.handle, EditOp::ScrollLeft), true;
  if (col >= cols) return RunEditOp(s.handle, EditOp::ScrollRight), true;
  MoveCursorTo(s.text, TextPos{s.top + row, s.left + col});
  if (ev.kind == EventKind::MouseDouble) MarkWord(s.text);
  return true;
}
