#include "kit/event.h"
#include "kit/menu.h"
#include "kit/menu_popup.h"

namespace {

bool gWindowMenuOpen = false;

}  // namespace

void OpenWindowMenu(WinHandle w, uint16_t menuNumber) {
  const MenuRes* menu = FindMenu(menuNumber);
  if (!menu || menu->items.empty() || !WindowExists(w) || gWindowMenuOpen) return;
  int top, left, bottom, right;
  WindowRect(w, top, left, bottom, right);
  gWindowMenuOpen = true;
  std::vector<MenuItemRes> items = menu->items;
  PullDownResult r = RunPullDown(items, top + 1, left, false);
  gWindowMenuOpen = false;
  if (r.end != PullDownEnd::Chosen || !WindowExists(w)) return;
  // The kit commands act on this window; any other item is a program command.
  if (r.command == kCmdMaximize || r.command == kCmdClose)
    RunKitCommand(r.command, w);
  else
    RunCommand(r.command);
}
