// The registered resources (menus, key tables), the command table and the
// enabled state of commands.
#include <map>

#include "kit/event.h"
#include "kit/event_internal.h"
#include "kit/window.h"
#include "kit/window_internal.h"

namespace {

std::map<uint16_t, MenuRes> gMenus;
std::map<uint16_t, KeyTableRes> gKeyTables;
std::map<uint16_t, CommandHandler> gCommands;
std::map<uint16_t, bool> gEnabled;  // commands switched by EnableCommand
std::map<uint16_t, CommandHandler> gBoundKeys;
uint16_t gProgramKeys = 0;

// Goes down through the submenus. An item that has a submenu is itself passed over even when its
// number matches, so only leaf items are switched.
void SetItemsEnabled(std::vector<MenuItemRes>& items, uint16_t command, bool on) {
  for (MenuItemRes& item : items) {
    if (item.command == command && item.items.empty()) item.enabled = on;
    SetItemsEnabled(item.items, command, on);
  }
}

void SetItemsText(std::vector<MenuItemRes>& items, uint16_t command, const std::string& text) {
  for (MenuItemRes& item : items) {
    if (item.command == command && item.items.empty()) item.text = text;
    SetItemsText(item.items, command, text);
  }
}

// Searches depth first and takes the first leaf item that matches. The pointer leads into the
// menu's own vectors, so it goes stale when that menu is registered again.
const MenuItemRes* FindItem(const std::vector<MenuItemRes>& items, uint16_t command) {
  for (const MenuItemRes& item : items) {
    if (item.command == command && item.items.empty()) return &item;
    if (const MenuItemRes* found = FindItem(item.items, command)) return found;
  }
  return nullptr;
}

}  // namespace

void RegisterMenu(const MenuRes& menu) {
  MenuRes& stored = gMenus[menu.number];
  stored = menu;
  // Replays the switches made so far; otherwise a menu registered after EnableCommand would show
  // the states from its resource instead.
  for (const auto& [command, on] : gEnabled) SetItemsEnabled(stored.items, command, on);
}

void RegisterKeyTable(const KeyTableRes& table) {
  gKeyTables[table.number] = table;
}

void RegisterCommands(const std::vector<CommandRes>& commands) {
  for (const CommandRes& entry : commands) {
    if (entry.command == kTableEnd) break;
    RegisterCommand(entry.command, entry.handler);
  }
}

void RegisterCommand(uint16_t command, CommandHandler handler) {
  if (handler) {
    gCommands[command] = std::move(handler);
  } else {
    gCommands.erase(command);
  }
}

// The pointer stays good while other menus are registered, since map nodes do not move, but not
// past ResetCommandTables.
const MenuRes* FindMenu(uint16_t number) {
  auto it = gMenus.find(number);
  return it == gMenus.end() ? nullptr : &it->second;
}

const KeyTableRes* FindKeyTable(uint16_t number) {
  auto it = gKeyTables.find(number);
  return it == gKeyTables.end() ? nullptr : &it->second;
}

const MenuItemRes* FindMenuItem(uint16_t menuNumber, uint16_t command) {
  const MenuRes* menu = FindMenu(menuNumber);
  return menu ? FindItem(menu->items, command) : nullptr;
}

void SetProgramKeys(uint16_t keyTableNumber) {
  gProgramKeys = keyTableNumber;
}
uint16_t ProgramKeys() {
  return gProgramKeys;
}

void BindKey(uint16_t key, CommandHandler handler) {
  if (handler) {
    gBoundKeys[key] = std::move(handler);
  } else {
    gBoundKeys.erase(key);
  }
}

CommandHandler BoundKeyHandler(uint16_t key) {
  auto it = gBoundKeys.find(key);
  return it == gBoundKeys.end() ? CommandHandler{} : it->second;
}

// Returns 0 for no match. The exact key is tried over the whole table first, so a binding with a
// scan code beats a bare character listed before it: 1E61h looks for 1E61h, and only then for
// 0061h.
uint16_t LookUpKey(uint16_t tableNumber, uint16_t key) {
  const KeyTableRes* table = FindKeyTable(tableNumber);
  if (table == nullptr || key == 0) return 0;
  for (const KeyBindingRes& binding : table->keys) {
    if (binding.key == kTableEnd) break;
    if (binding.key == key) return binding.command;
  }
  // An entry written as a bare character (no scan code) matches that
  // character typed with any scan code.
  uint8_t ch = static_cast<uint8_t>(key & 0xFF);
  // Without a character in the low byte there is nothing for a bare entry to match.
  if (ch == 0) return 0;
  for (const KeyBindingRes& binding : table->keys) {
    if (binding.key == kTableEnd) break;
    if ((binding.key >> 8) == 0 && binding.key == ch) return binding.command;
  }
  return 0;
}

// Maximize and close go straight to RunKitCommand. Other commands are offered to the active
// window's hook and reach the registered handler only when there is no hook or it returns false.
void RunCommand(uint16_t command) {
  if (command == kCmdMaximize || command == kCmdClose) {
    WinHandle target = 0;
    std::vector<WinHandle> stack = WindowStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      if (!WindowModal(*it) && !WindowFloating(*it)) {
        target = *it;
        break;
      }
    }
    // The target is still 0 here when the stack holds nothing but modal or floating windows.
    RunKitCommand(command, target);
    return;
  }
  if (WinHandle active = ActiveWindow()) {
    // A copy: the hook may close its window while it runs.
    std::function<bool(uint16_t)> own = WindowHooksOf(active).onCommand;
    if (own && own(command)) return;
  }
  auto it = gCommands.find(command);
  if (it == gCommands.end()) return;  // a number without a handler does nothing
  // A copy: the handler may register commands again while it runs.
  CommandHandler handler = it->second;
  handler();
}

bool CommandBound(uint16_t command) {
  // The two window commands count as bound without a table entry, because RunCommand handles them
  // before it looks in gCommands.
  return command == kCmdMaximize || command == kCmdClose || gCommands.count(command) != 0;
}

// Both the record and the menus are updated: CommandEnabled reads the record first, and
// RegisterMenu applies it to menus that come later.
void EnableCommand(uint16_t command, bool on) {
  gEnabled[command] = on;
  for (auto& [number, menu] : gMenus) SetItemsEnabled(menu.items, command, on);
}

// Nothing is recorded here, so a menu registered afterwards keeps the text of its resource.
void SetMenuItemText(uint16_t command, const std::string& text) {
  for (auto& [number, menu] : gMenus) SetItemsText(menu.items, command, text);
}

// The first source that knows the command decides: the top-level window's own switch, then
// gEnabled, then the first menu holding it, in order of menu number. A command switched off
// globally but on in the top-level window is therefore enabled.
bool CommandEnabled(uint16_t command) {
  if (const Window* win = FindWindow(TopLevelWindow())) {
    auto own = win->commands.find(command);
    if (own != win->commands.end()) return own->second;
  }
  auto it = gEnabled.find(command);
  if (it != gEnabled.end()) return it->second;
  for (const auto& [number, menu] : gMenus) {
    if (const MenuItemRes* item = FindItem(menu.items, command)) return item->enabled;
  }
  return true;
}

void EnableWindowCommand(WinHandle w, uint16_t command, bool on) {
  if (Window* win = FindWindow(w)) win->commands[command] = on;
}

// Removing the entry is not the same as switching the command on: CommandEnabled falls back to the
// global state.
void ForgetWindowCommand(WinHandle w, uint16_t command) {
  if (Window* win = FindWindow(w)) win->commands.erase(command);
}

// Switches set by EnableWindowCommand are kept in the windows, so they are not cleared here.
void ResetCommandTables() {
  gMenus.clear();
  gKeyTables.clear();
  gCommands.clear();
  gEnabled.clear();
  gBoundKeys.clear();
  gProgramKeys = 0;
}
