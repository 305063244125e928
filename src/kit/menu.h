// Menus: the menu bar on screen row 0, its pull-downs, and the window menus.
//
// The bar shows the titles of the current menu bar resource (CurrentMenuBar)
// with their hot letters highlighted; titles from the first one that begins
// with "\a" on stand at the right end of the bar. Alt + hot letter opens a
// title's pull-down (or runs a title without items), F10 opens the first
// pull-down, a click on a title opens it. In a pull-down Up/Down/Home/End
// move over the enabled items, Left/Right go to the neighbouring pull-down,
// Enter or an item's hot letter chooses it, F1 shows the help topic of the
// item's command, Esc closes. Choosing an item closes the menu and then
// runs RunCommand with the item's command number. Disabled items (by
// CommandEnabled) are drawn greyed and cannot be chosen.
//
// A window menu is a small pull-down at the window's top-left corner,
// opened by Alt-Space or a click on the frame corner; its kit commands
// kCmdMaximize and kCmdClose act on that window.
#pragma once
#include <cstdint>
#include <vector>

#include "kit/resource_types.h"
#include "kit/screen.h"
#include "kit/window.h"

// Where one bar title stands on row 0.
struct MenuBarSlot {
  int col = 0;
  int width = 0;  // the shown text with one blank on either side
};

// Plugs the menu bar into the kit's event loop (SetMenuBarDriver).
void InstallMenuBar();
// Paints the current menu bar onto a screen row.
void DrawMenuBar(int row);
// Takes Alt hot keys, F10, Alt-Space and clicks on the bar or on the active
// window's frame corner; true when the event was used.
bool HandleMenuBarEvent(const Event& ev);
// The slots of a bar's titles on a screen of `cols` columns.
std::vector<MenuBarSlot> LayoutMenuBar(const MenuRes& bar, int cols);
// Opens the pull-down of title `index` of the current menu bar and runs the
// menu until an item is chosen or the menu is closed.
void OpenMenuBarTitle(int index);
// Runs the window menu `menuNumber` for window w at its top-left corner.
void OpenWindowMenu(WinHandle w, uint16_t menuNumber);
// True while a pull-down or window menu is open.
bool MenuActive();

// True when the menu bar shown takes the key: Alt + the hot letter of one
// of its enabled titles. Windows that run their own keys leave such keys to
// the bar.
bool MenuBarClaimsKey(uint16_t key);

// Enabled state of a menu item: by its command number when it has one.
bool MenuItemEnabled(const MenuItemRes& item);
