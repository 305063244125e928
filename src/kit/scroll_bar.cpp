/*
 * Works out a scroll bar's thumb cell, the result of a press and the text to draw from the state
 * passed in. Presses and drawing both take the thumb from ThumbCell, so they agree on its place.
 */
#include "kit/scroll_bar.h"

#include <algorithm>

namespace {

constexpr char kUpArrow = '\x1e', kDownArrow = '\x1f';
constexpr char kLeftArrow = '\x11', kRightArrow = '\x10';
constexpr char kTrack = '\xb0', kThumb = '\xdb';

int LastFirst(const ScrollBarState& bar) {
  return std::max(0, bar.total - bar.view);
}

}  // namespace

int ThumbCell(const ScrollBarState& bar) {
  if (bar.cells <= 1 || LastFirst(bar) == 0) return 0;
  // The division rounds down, so the last cell is reached only at the end: total 100, view 20,
  // cells 10, first 40 gives 40 * 9 / 80 = 4.
  return std::clamp(bar.first * (bar.cells - 1) / LastFirst(bar), 0, bar.cells - 1);
}

int ScrollForPress(const ScrollBarState& bar, int cell) {
  int first = bar.first;
  int page = std::max(1, bar.view - 1);
  if (cell < 0) {
    first -= 1;
  } else if (cell >= bar.cells) {
    first += 1;
  } else if (cell < ThumbCell(bar)) {
    first -= page;
  } else if (cell > ThumbCell(bar)) {
    first += page;
  }
  return std::clamp(first, 0, LastFirst(bar));
}

std::string ScrollBarText(const ScrollBarState& bar, bool vertical) {
  std::string text(size_t(std::max(0, bar.cells)), kTrack);
  if (bar.cells > 0) text[size_t(ThumbCell(bar))] = kThumb;
  return (vertical ? kUpArrow : kLeftArrow) + text + (vertical ? kDownArrow : kRightArrow);
}
