/*
 * Lays out, paints and runs the menu bar. InstallMenuBar hands the event loop two callbacks, one
 * to draw the bar and one to offer it events. An accepted key or click becomes a title index, and
 * OpenMenuBarTitle then loops over pull-downs until one ends in a choice or a close. Painting and
 * hit testing both take their columns from LayoutMenuBar, so what is clicked is what is shown. The
 * title held in gOpenTitle is highlighted by any repaint while its pull-down is open.
 */
#include <algorithm>

#include "kit/event.h"
#include "kit/hot_text.h"
#include "kit/keys.h"
#include "kit/kit_colours.h"
#include "kit/menu.h"
#include "kit/menu_popup.h"

namespace {

// A title beginning with this byte goes to the right end of the bar.
constexpr char kRightTitleMark = '\a';
// Column of the first title, and the margin kept at the right end.
constexpr int kBarFirstCol = 1;
constexpr int kBarRightMargin = 1;

int gOpenTitle = -1;  // title whose pull-down is open (highlighted on the bar)

// The mark is removed before parsing, so it counts neither in the title's width nor in the
// position of its hot letter.
HotText TitleText(const MenuItemRes& item) {
  std::string text = item.text;
  if (!text.empty() && text[0] == kRightTitleMark) text.erase(0, 1);
  return ParseHotText(text);
}

const MenuRes* CurrentBar() {
  uint16_t number = CurrentMenuBar();
  return number ? FindMenu(number) : nullptr;
}

void RedrawBar() {
  DrawMenuBar(0);
  RefreshScreen();
}

// Disabled titles are passed over, so of two titles with the same hot letter the first enabled one
// answers.
int TitleWithLetter(const MenuRes& bar, char letter) {
  if (!letter) return -1;
  for (size_t i = 0; i < bar.items.size(); ++i)
    if (HotLetter(TitleText(bar.items[i])) == letter && MenuItemEnabled(bar.items[i]))
      return static_cast<int>(i);
  return -1;
}

// Disabled titles are found as well; OpenMenuBarTitle is what turns them away.
int TitleAtColumn(const MenuRes& bar, int col) {
  std::vector<MenuBarSlot> slots = LayoutMenuBar(bar, ScreenCols());
  for (size_t i = 0; i < slots.size(); ++i)
    if (col >= slots[i].col && col < slots[i].col + slots[i].width) return static_cast<int>(i);
  return -1;
}

// The next title in direction step that has a pull-down, or `from` itself.
int NeighbourPullDown(const MenuRes& bar, int from, int step) {
  int n = static_cast<int>(bar.items.size());
  for (int k = 1; k < n; ++k) {
    // The remainder of a negative number is negative in C++, hence the second + n: with 4 titles,
    // from 0 and step -1 give -1, then 3.
    int i = ((from + step * k) % n + n) % n;
    if (!bar.items[i].items.empty() && MenuItemEnabled(bar.items[i])) return i;
  }
  return from;
}

}  // namespace

bool MenuItemEnabled(const MenuItemRes& item) {
  // The item's own enabled flag counts only when it has no command number.
  return item.command ? CommandEnabled(item.command) : item.enabled;
}

std::vector<MenuBarSlot> LayoutMenuBar(const MenuRes& bar, int cols) {
  std::vector<MenuBarSlot> slots(bar.items.size());
  size_t firstRight = bar.items.size();
  for (size_t i = 0; i < bar.items.size(); ++i) {
    slots[i].width = static_cast<int>(TitleText(bar.items[i]).shown.size()) + 2;
    // Only the first marked title matters here: all titles after it go to the right end too,
    // marked or not.
    if (firstRight == bar.items.size() && !bar.items[i].text.empty() &&
        bar.items[i].text[0] == kRightTitleMark)
      firstRight = i;
  }
  int col = kBarFirstCol;
  for (size_t i = 0; i < firstRight; ++i) {
    slots[i].col = col;
    col += slots[i].width;
  }
  int rightCol = cols - kBarRightMargin;
  // Right-hand titles are placed from the last one backwards. On 80 columns a last title showing
  // "Help" is 6 wide and starts at 79 - 6 = 73. On a narrow screen max keeps them from starting
  // left of the column where the left-hand titles end.
  for (size_t i = bar.items.size(); i-- > firstRight;) {
    rightCol -= slots[i].width;
    slots[i].col = std::max(rightCol, col);
  }
  return slots;
}

void DrawMenuBar(int row) {
  const MenuRes* bar = CurrentBar();
  if (!bar || !ScreenStarted()) return;
  int cols = ScreenCols();
  uint8_t text = KitColour(kPalMenuText);
  for (int c = 0; c < cols; ++c) ScreenCell(row, c) = Cell{' ', text};
  std::vector<MenuBarSlot> slots = LayoutMenuBar(*bar, cols);
  for (size_t i = 0; i < bar->items.size(); ++i) {
    HotText t = TitleText(bar->items[i]);
    bool open = static_cast<int>(i) == gOpenTitle;
    bool enabled = MenuItemEnabled(bar->items[i]);
    // Disabled wins over open, and a disabled title's hot letter gets the same grey, so it does
    // not invite a key that would be ignored.
    uint8_t attr = !enabled ? KitDisabledColour(kPalMenuText)
                   : open   ? KitColour(kPalMenuSelect)
                            : text;
    // With the default scheme the hot letter is 71h on a closed title and 31h on the open one: the
    // same foreground on the title's own background.
    uint8_t hot = !enabled ? attr : KitColourOn(kPalMenuHot, open ? kPalMenuSelect : kPalMenuText);
    std::string shown = " " + t.shown + " ";
    for (int k = 0; k < static_cast<int>(shown.size()); ++k) {
      int c = slots[i].col + k;
      if (c < 0 || c >= cols) continue;
      // hotIndex counts within the shown text, which starts one cell later here because of the
      // leading blank.
      bool isHot = t.hotIndex >= 0 && k == t.hotIndex + 1;
      ScreenCell(row, c) = Cell{static_cast<uint8_t>(shown[k]), isHot ? hot : attr};
    }
  }
}

// Each pass of the loop handles one title: a disabled one ends the menu, one without items yields
// its own command, and any other runs its pull-down, whose result picks the next title or ends the
// loop.
void OpenMenuBarTitle(int index) {
  const MenuRes* bar = CurrentBar();
  if (!bar || index < 0 || index >= static_cast<int>(bar->items.size())) return;
  uint16_t command = 0;
  int current = index;
  while (true) {
    const MenuItemRes& title = bar->items[current];
    if (!MenuItemEnabled(title)) break;
    if (title.items.empty()) {
      command = title.command;
      break;
    }
    // This must be set before the redraw, which takes the highlight from it.
    gOpenTitle = current;
    RedrawBar();
    MenuBarSlot slot = LayoutMenuBar(*bar, ScreenCols())[current];
    // A copy: what runs while the pull-down is open (help, say) may register
    // the menus again.
    std::vector<MenuItemRes> items = title.items;
    PullDownResult r = RunPullDown(items, 1, slot.col, true);
    // The bar is looked up again and the index checked against it, since the old pointer and title
    // reference may no longer hold once the pull-down has run.
    bar = CurrentBar();
    if (!bar || current >= static_cast<int>(bar->items.size())) break;
    if (r.end == PullDownEnd::Chosen) {
      command = r.command;
      break;
    }
    if (r.end == PullDownEnd::Left || r.end == PullDownEnd::Right) {
      // With no other enabled pull-down this gives the same title back, and it simply opens again.
      current = NeighbourPullDown(*bar, current, r.end == PullDownEnd::Left ? -1 : 1);
      continue;
    }
    int next = -1;
    if (r.end == PullDownEnd::OtherTitle) next = TitleWithLetter(*bar, r.altLetter);
    if (r.end == PullDownEnd::BarClick) next = TitleAtColumn(*bar, r.clickCol);
    // A letter or click that matches no title closes the menu, and so does a click on the title
    // already open.
    if (next < 0 || next == current) break;
    current = next;
  }
  gOpenTitle = -1;
  RedrawBar();
  // The command runs after the menu has gone, so that what it opens is not
  // drawn under a pull-down.
  if (command) RunCommand(command);
}

bool HandleMenuBarEvent(const Event& ev) {
  if (ev.kind == EventKind::Key) {
    // Alt-Space is tested before the bar is looked up, so window menus open even when no bar is
    // shown.
    if (IsAltSpace(ev.key, ev.shift)) {
      WinHandle w = ActiveWindow();
      uint16_t menu = w ? WindowOptionsOf(w).windowMenu : 0;
      if (!menu) return false;
      OpenWindowMenu(w, menu);
      return true;
    }
    const MenuRes* bar = CurrentBar();
    if (!bar) return false;
    if (ev.key == kKeyF10) {
      // F10 passes over titles that have no items, since it opens a pull-down and does not run
      // commands.
      for (size_t i = 0; i < bar->items.size(); ++i)
        if (!bar->items[i].items.empty() && MenuItemEnabled(bar->items[i])) {
          OpenMenuBarTitle(static_cast<int>(i));
          return true;
        }
      return false;
    }
    int title = TitleWithLetter(*bar, KeyLetter(ev.key, true));
    if (title < 0) return false;
    OpenMenuBarTitle(title);
    return true;
  }
  if (ev.kind == EventKind::MouseDown || ev.kind == EventKind::MouseDouble) {
    // Row 0 belongs to the bar alone: a click there that misses the titles is not tried against
    // the window's corner.
    if (ev.row == 0) {
      const MenuRes* bar = CurrentBar();
      int title = bar ? TitleAtColumn(*bar, ev.col) : -1;
      if (title < 0) return false;
      OpenMenuBarTitle(title);
      return true;
    }
    WinHandle w = ActiveWindow();
    if (!w) return false;
    int top, left, bottom, right;
    WindowRect(w, top, left, bottom, right);
    uint16_t menu = WindowOptionsOf(w).windowMenu;
    if (menu && ev.row == top && ev.col == left) {
      OpenWindowMenu(w, menu);
      return true;
    }
  }
  return false;
}

// Uses the same lookup as HandleMenuBarEvent, so the two agree on which letters belong to the bar.
bool MenuBarClaimsKey(uint16_t key) {
  const MenuRes* bar = CurrentBar();
  char letter = KeyLetter(key, true);
  return bar && letter && TitleWithLetter(*bar, letter) >= 0;
}

void InstallMenuBar() {
  MenuBarDriver driver;
  driver.draw = [](int row) { DrawMenuBar(row); };
  driver.handle = [](const Event& ev) { return HandleMenuBarEvent(ev); };
  SetMenuBarDriver(driver);
}
