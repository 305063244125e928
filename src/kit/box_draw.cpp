/*
 * Draws single-line frames and separators into a window through FillRow and WriteText, with both
 * corners inclusive, so the line between them is right - left - 1 cells; a separator replaces side
 * cells with tees and must therefore follow its box.
 */
#include "kit/box_draw.h"

void DrawBox(WinHandle w, int top, int left, int bottom, int right, uint8_t attr,
             const std::string& title) {
  if (bottom <= top || right <= left) return;
  int inner = right - left - 1;
  FillRow(w, top, left, 1, kCornerTopLeft, attr);
  FillRow(w, top, left + 1, inner, kLineHorizontal, attr);
  FillRow(w, top, right, 1, kCornerTopRight, attr);
  for (int r = top + 1; r < bottom; ++r) {
    FillRow(w, r, left, 1, kLineVertical, attr);
    FillRow(w, r, right, 1, kLineVertical, attr);
  }
  FillRow(w, bottom, left, 1, kCornerBottomLeft, attr);
  FillRow(w, bottom, left + 1, inner, kLineHorizontal, attr);
  FillRow(w, bottom, right, 1, kCornerBottomRight, attr);
  if (!title.empty() && inner > 2) {
    std::string t = " " + title + " ";
    // With left 0 and right 9, inner is 8: " Settings " is cut to " Setting", which keeps the
    // right corner intact.
    if (static_cast<int>(t.size()) > inner) t.resize(inner);
    WriteText(w, top, left + 1, t, attr);
  }
}

void DrawBoxSeparator(WinHandle w, int row, int left, int right, uint8_t attr) {
  FillRow(w, row, left, 1, kTeeLeft, attr);
  FillRow(w, row, left + 1, right - left - 1, kLineHorizontal, attr);
  FillRow(w, row, right, 1, kTeeRight, attr);
}
