// The scroll bars of a reply's editing window: where the thumb stands and
// what a press on a bar does, apart from the screen.
#pragma once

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
