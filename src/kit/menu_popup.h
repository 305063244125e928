// One pull-down: a box of menu items run as a nested modal loop. Used by the
// menu bar and the window menus.
#pragma once
#include <cstdint>
#include <vector>

#include "kit/resource_types.h"

enum class PullDownEnd { Chosen, Closed, Left, Right, OtherTitle, BarClick };

struct PullDownResult {
  PullDownEnd end = PullDownEnd::Closed;
  uint16_t command = 0;  // Chosen
  char altLetter = 0;    // OtherTitle: an Alt letter no item of this pull-down has
  int clickCol = -1;     // BarClick: the screen column clicked on row 0
};

// Shows the items in a box whose top-left corner is at the screen cell
// (top, left) (moved in when it would not fit) and runs it. onBar: the
// pull-down belongs to a menu bar, so Left/Right, other Alt letters and
// clicks on row 0 end it for the bar to act on.
PullDownResult RunPullDown(const std::vector<MenuItemRes>& items, int top, int left, bool onBar);
