/*
 * Runs one pull-down from layout to result. RunPullDown measures the items, opens a window for
 * them and installs key and mouse hooks that work on a PullDown held on its stack. The hooks move
 * the selection or call Finish, which records how the menu ended and sets the flag RunModalLoop
 * watches. The chosen command is only returned, so the caller can run it once the window has
 * closed.
 */
#include "kit/menu_popup.h"

#include <algorithm>

#include "kit/box_draw.h"
#include "kit/event.h"
#include "kit/help.h"
#include "kit/hot_text.h"
#include "kit/keys.h"
#include "kit/kit_colours.h"
#include "kit/menu.h"
#include "kit/modal_loop.h"

namespace {

// texts and rowOf run parallel to items, one entry for each. items points at the caller's vector,
// which must stay alive and unchanged until RunPullDown returns. A selected of -1 means that no
// item can be chosen.
struct PullDown {
  const std::vector<MenuItemRes>* items = nullptr;
  std::vector<HotText> texts;
  std::vector<int> rowOf;  // page row of each item
  int width = 0, height = 0;
  int selected = -1;
  bool onBar = false;
  bool done = false;
  PullDownResult result;
  WinHandle win = 0;
};

bool Choosable(const PullDown& p, int i) {
  return i >= 0 && i < static_cast<int>(p.items->size()) && MenuItemEnabled((*p.items)[i]);
}

// The next choosable item from `from` in direction step (wrapping), or -1.
int NextChoosable(const PullDown& p, int from, int step) {
  int n = static_cast<int>(p.items->size());
  // k runs up to n, so `from` itself is tried last and a sole enabled item keeps the selection.
  // With 5 items, from 0 and step -1 give item 4.
  for (int k = 1; k <= n; ++k) {
    int i = ((from + step * k) % n + n) % n;
    if (Choosable(p, i)) return i;
  }
  return -1;
}

void Paint(const PullDown& p) {
  uint8_t text = KitColour(kPalMenuText);
  uint8_t frame = KitColour(kPalMenuFrame);
  uint8_t select = KitColour(kPalMenuSelect);
  uint8_t hot = KitColourOn(kPalMenuHot, kPalMenuText);
  uint8_t selectHot = KitColourOn(kPalMenuHot, kPalMenuSelect);
  ClearWindow(p.win);
  DrawBox(p.win, 0, 0, p.height - 1, p.width - 1, frame);
  for (size_t i = 0; i < p.items->size(); ++i) {
    const HotText& t = p.texts[i];
    int row = p.rowOf[i];
    bool enabled = MenuItemEnabled((*p.items)[i]);
    bool isSelected = static_cast<int>(i) == p.selected;
    uint8_t attr = !enabled ? KitDisabledColour(kPalMenuText) : isSelected ? select : text;
    uint8_t hotAttr = !enabled ? attr : isSelected ? selectHot : hot;
    FillRow(p.win, row, 1, p.width - 2, ' ', attr);
    WriteHotText(p.win, row, 2, t, attr, hotAttr);
    if (!t.keyName.empty())
      WriteText(p.win, row, p.width - 2 - static_cast<int>(t.keyName.size()), t.keyName, attr);
    // The line goes on the row RunPullDown left free after this item; both use the same condition,
    // so a separator after the last item is ignored.
    if ((*p.items)[i].separatorAfter && i + 1 < p.items->size())
      DrawBoxSeparator(p.win, row + 1, 0, p.width - 1, frame);
  }
  RefreshScreen();
}

void Finish(PullDown& p, PullDownEnd end) {
  p.result.end = end;
  p.done = true;
}

void Choose(PullDown& p, int i) {
  // Enter with no selection, a click on a greyed item and an item disabled since the last paint
  // all end here, and the menu stays open.
  if (!Choosable(p, i)) return;
  p.result.command = (*p.items)[i].command;
  Finish(p, PullDownEnd::Chosen);
}

// The choosable item whose hot letter is `letter`, or -1.
int ItemWithLetter(const PullDown& p, char letter) {
  if (!letter) return -1;
  for (size_t i = 0; i < p.texts.size(); ++i)
    if (HotLetter(p.texts[i]) == letter && Choosable(p, static_cast<int>(i)))
      return static_cast<int>(i);
  return -1;
}

// A count and not a flag, so that a pull-down ending inside another does not make MenuActive
// report false too early.
int gOpenPullDowns = 0;

bool OnKey(PullDown& p, uint16_t key, uint16_t shift) {
  int last = static_cast<int>(p.items->size()) - 1;
  switch (key) {
    case kKeyEsc:
    case kKeyF10:
      Finish(p, PullDownEnd::Closed);
      return true;
    case kKeyUp:
      if (p.selected >= 0) p.selected = NextChoosable(p, p.selected, -1);
      break;
    case kKeyDown:
      if (p.selected >= 0) p.selected = NextChoosable(p, p.selected, 1);
      break;
    case kKeyHome:
      // Starting from the last item, one step forward wraps to the first; kKeyEnd mirrors this
      // from item 0. Disabled items at either end are skipped.
      p.selected = NextChoosable(p, last, 1);
      break;
    case kKeyEnd:
      p.selected = NextChoosable(p, 0, -1);
      break;
    case kKeyEnter:
      Choose(p, p.selected);
      return true;
    case kKeyLeft:
    case kKeyRight:
      // A window menu has no neighbours, so there the key is used up without effect.
      if (p.onBar) Finish(p, key == kKeyLeft ? PullDownEnd::Left : PullDownEnd::Right);
      return true;
    case kKeyF1: {
      // Without a topic for the item F1 goes on to the program's help handler.
      uint16_t topic = p.selected >= 0 ? HelpTopicForCommand((*p.items)[p.selected].command) : 0;
      if (!topic) return false;
      ShowHelp(topic);
      break;
    }
    default: {
      // Items are tried before the bar, with or without Alt, so a letter shared by an item and
      // another title chooses the item.
      char alt = KeyLetter(key, true);
      int i = ItemWithLetter(p, alt ? alt : KeyLetter(key, false));
      if (i >= 0) {
        Choose(p, i);
        return true;
      }
      // The letter is handed back unchecked; if no title has it, OpenMenuBarTitle closes the menu.
      if (alt && p.onBar) {
        p.result.altLetter = alt;
        Finish(p, PullDownEnd::OtherTitle);
        return true;
      }
      // Typed letters stop here; keys a menu has no use for go on.
      return !IsPassedOn(key);
    }
  }
  if (!p.done) Paint(p);
  return true;
}

bool OnMouse(PullDown& p, const Event& ev, int row, int col) {
  // Tested before row 0, because a box moved up to fit the screen may cover the bar's row. A click
  // on the frame or a separator matches no item and leaves the menu open.
  if (row >= 0 && row < p.height && col >= 0 && col < p.width) {
    for (size_t i = 0; i < p.rowOf.size(); ++i)
      if (p.rowOf[i] == row) Choose(p, static_cast<int>(i));
    return true;
  }
  if (p.onBar && ev.row == 0) {
    p.result.clickCol = ev.col;
    Finish(p, PullDownEnd::BarClick);
    return true;
  }
  Finish(p, PullDownEnd::Closed);
  return true;
}

}  // namespace

PullDownResult RunPullDown(const std::vector<MenuItemRes>& items, int top, int left, bool onBar) {
  PullDown p;
  p.items = &items;
  p.onBar = onBar;
  // Rows start at 1, below the top frame line. Three items with a separator after the first get
  // rows 1, 3 and 4, and the height is 6. For the width, a longest text of 4 and a longest key
  // name of 2 give 4 + 5 + 4 = 13.
  int longest = 0, longestKey = 0, row = 1;
  for (size_t i = 0; i < items.size(); ++i) {
    p.texts.push_back(ParseHotText(items[i].text));
    longest = std::max(longest, static_cast<int>(p.texts.back().shown.size()));
    longestKey = std::max(longestKey, static_cast<int>(p.texts.back().keyName.size()));
    p.rowOf.push_back(row++);
    if (items[i].separatorAfter && i + 1 < items.size()) ++row;
  }
  // Frame, one blank either side, the text, and the key name three columns on.
  p.width = longest + (longestKey ? longestKey + 3 : 0) + 4;
  p.height = row + 1;
  // On 80 columns a box 20 wide asked for at column 70 moves to 60. One larger than the screen
  // starts at 0, so its top left part shows.
  left = std::max(0, std::min(left, ScreenCols() - p.width));
  top = std::max(0, std::min(top, ScreenRows() - p.height));
  // Selects the first enabled item, or -1 when there is none.
  p.selected = NextChoosable(p, static_cast<int>(items.size()) - 1, 1);

  WindowOptions o;
  o.top = top;
  o.left = left;
  o.bottom = top + p.height - 1;
  o.right = left + p.width - 1;
  // Paint draws the frame inside the window, so rowOf and the mouse position count it as row 0 and
  // column 0.
  o.frame = false;
  o.textAttr = KitColour(kPalMenuText);
  o.shadow = true;
  p.win = OpenWindow(o);
  if (!p.win) return p.result;
  WindowHooks hooks;
  // The hooks hold p by reference, so the window has to be closed before this function returns.
  hooks.onKey = [&p](uint16_t key, uint16_t shift) { return OnKey(p, key, shift); };
  hooks.onMouse = [&p](const Event& ev, int r, int c) { return OnMouse(p, ev, r, c); };
  SetWindowHooks(p.win, hooks);
  Paint(p);
  ++gOpenPullDowns;
  // False means that events stopped coming before the menu was done. If the window was closed from
  // elsewhere the loop returns true, and the result keeps its initial Closed.
  if (!RunModalLoop(p.win, p.done)) p.result.end = PullDownEnd::Closed;
  --gOpenPullDowns;
  CloseModalWindow(p.win);
  return p.result;
}

bool MenuActive() {
  return gOpenPullDowns > 0;
}
