// A scroll bar drawn in a window's frame: where its thumb stands, what a
// press on it does and the cells it shows, apart from the window.
#pragma once
#include <string>

// One bar: `cells` cells between its two arrows, showing `view` of `total`
// lines (or columns) from `first` on.
struct ScrollBarState {
  int first = 0, total = 0, view = 0, cells = 0;
};
// The thumb's cell (0 .. cells-1).
int ThumbCell(const ScrollBarState& bar);
// Where `first` goes for a press at `cell` of the bar (-1: the first arrow,
// cells: the second arrow): one step at an arrow, the view less one between
// an arrow and the thumb, nothing on the thumb; never before the first or
// past the last line.
int ScrollForPress(const ScrollBarState& bar, int cell);
// The bar's text: an arrow, the track with the thumb, the other arrow (up
// and down for a vertical bar, left and right for a horizontal one).
std::string ScrollBarText(const ScrollBarState& bar, bool vertical);
