// ScrollBarMouse: the scroll bars of a reply's editing window, drawn in its
// right and bottom frame, and the presses on them. The kit reports presses
// only (no drags or releases), so a press scrolls once: a line or a column
// at an arrow, a page less one between an arrow and the thumb.
#include <algorithm>

#include "compose/editor_internal.h"
#include "kit/scroll_bar.h"

namespace {

ScrollBarState VerticalBar(EditHandle h) {
  WinHandle w = EditWindowOf(h);
  ScrollBarState bar;
  bar.first = EditTopLine(h);
  bar.total = LineCount(EditBufferOf(h));
  bar.view = ViewRows(w);
  bar.cells = std::max(0, ViewRows(w) - 2);
  return bar;
}

ScrollBarState HorizontalBar(EditHandle h) {
  WinHandle w = EditWindowOf(h);
  const TextBuffer& t = EditBufferOf(h);
  int widest = 0;
  // The widest line in view decides how far the text reaches sideways.
  int top = EditTopLine(h);
  for (int l = top; l < std::min(LineCount(t), top + ViewRows(w)); ++l)
    widest = std::max(widest, int(LineText(t, l).size()) + 1);
  ScrollBarState bar;
  bar.first = EditLeftCol(h);
  bar.total = std::max(widest, bar.first + ViewCols(w));
  bar.view = ViewCols(w);
  bar.cells = std::max(0, ViewCols(w) - 2);
  return bar;
}

}  // namespace

void DrawScrollBars(EditHandle h) {
  WinHandle w = EditWindowOf(h);
  uint8_t attr = EditorColour(kEdColourFrame);
  // Frame row 0 is the top corner: the bar starts on the first text row.
  WriteFrameText(w, FrameEdge::Right, 1, ScrollBarText(VerticalBar(h), true), attr);
  WriteFrameText(w, FrameEdge::Bottom, 1, ScrollBarText(HorizontalBar(h), false), attr);
}

bool ScrollBarMouse(EditHandle h, const Event& ev, int row, int col) {
  WinHandle w = EditWindowOf(h);
  int rows = ViewRows(w), cols = ViewCols(w);
  if (col == cols && row >= 0 && row < rows) {
    ScrollBarState bar = VerticalBar(h);
    SetEditView(h, ScrollForPress(bar, row - 1), EditLeftCol(h));
  } else if (row == rows && col >= 0 && col < cols) {
    ScrollBarState bar = HorizontalBar(h);
    SetEditView(h, EditTopLine(h), ScrollForPress(bar, col - 1));
  } else {
    return false;  // in the text: the control places the cursor
  }
  RedisplayEdit(h);
  return true;
}
