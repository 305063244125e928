// The event queue, the event loop, key tables and the command table.
//
// One queue of 256 events. Keys reach, in this order: the active window's
// onKey hook, the active window's key table, the menu bar shown (Alt hot
// keys, F10), the program-wide key table and the keys bound at start-up. A
// key table entry or menu item yields a command number; the command table
// maps it to a handler; a number without a handler does nothing. A key
// bound to a disabled command (EnableCommand) is used up and does nothing.
// A key posted for a window (PostKey) goes to that window instead of the
// active one. Keys nobody took: F6 activates the next window, F1 runs the
// help handler. The menu bar gets no keys or clicks while the active window
// is modal (a dialog or box).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "kit/keys.h"
#include "kit/resource_types.h"
#include "kit/screen.h"
#include "kit/window.h"

constexpr int kEventQueueSize = 256;

// Kit commands carried out by the kit itself (window menus).
constexpr uint16_t kCmdMaximize = 0xF030;
constexpr uint16_t kCmdClose = 0xF060;

// Appends a keyboard event for window w (0: the active one), stamped with the
// time and mouse position. Dropped when the queue is full.
void PostKey(uint16_t key, uint16_t shift, WinHandle w);
void PostEvent(const Event& ev);
size_t QueuedEvents();
void ClearEventQueue();

// Registration of the resource block and of the tables of the program.
void RegisterMenu(const MenuRes& menu);
void RegisterKeyTable(const KeyTableRes& table);
void RegisterCommands(const std::vector<CommandRes>& commands);
void RegisterCommand(uint16_t command, CommandHandler handler);
const MenuRes* FindMenu(uint16_t number);
const KeyTableRes* FindKeyTable(uint16_t number);
// Program-wide key table (MainKeys) and single keys bound everywhere.
void SetProgramKeys(uint16_t keyTableNumber);
void BindKey(uint16_t key, CommandHandler handler);
// The handler bound to key with BindKey, or an empty one (a box that waits
// for its closing key runs these keys instead of ending).
CommandHandler BoundKeyHandler(uint16_t key);

// Runs a command number: the active window's onCommand hook (WindowHooks)
// gets it first; unless that used it, the registered handler runs (nothing
// for an unbound number).
void RunCommand(uint16_t command);
bool CommandBound(uint16_t command);

// Enables or disables every menu item that carries the command number.
void EnableCommand(uint16_t command, bool on);
// Whether the command is enabled now: the setting of the active top-level
// window (EnableWindowCommand) when it has one for the command, else the
// program-wide one.
bool CommandEnabled(uint16_t command);
// Gives every menu item that carries the command number a new text (with
// its '&' hot letter), for items whose words follow a state ("Max"/"Min").
void SetMenuItemText(uint16_t command, const std::string& text);
// Enabled commands per window: a window's own settings hold while it is the
// active top-level window (dialogs and menus above it included) and over
// the program-wide ones; they stop holding while another window is active
// and hold again when it becomes active, so nobody re-enables commands by
// hand when a window closes or loses the focus. They go with the window.
void EnableWindowCommand(WinHandle w, uint16_t command, bool on);
// Drops the window's setting for the command (the program-wide one holds).
void ForgetWindowCommand(WinHandle w, uint16_t command);

// Runs the event loop until window w has been closed. Used for the main
// window and, nested, for windows that run their own keys.
void RunEventLoop(WinHandle w);
// Takes the next event (queue first, then the backend) and handles it.
// Returns false when there was nothing to handle within timeoutMs.
bool DispatchNextEvent(int timeoutMs = -1);
// Waits for any key (or click) and returns it (used by boxes that wait).
uint16_t WaitForKey();

// Current help item of the kit (shown in F12's box and used by F1).
void SetHelpItem(uint16_t item);
uint16_t HelpItem();

// Mouse pointer shape: normal or waiting (shown as the terminal cursor).
void SetMouseWaiting(bool waiting);
// The waiting pointer for as long as this lives: a command that works for
// a while shows it until it ends, whichever way it ends.
struct WaitingPointer {
  WaitingPointer() { SetMouseWaiting(true); }
  ~WaitingPointer() { SetMouseWaiting(false); }
  WaitingPointer(const WaitingPointer&) = delete;
  WaitingPointer& operator=(const WaitingPointer&) = delete;
};

// Child programs: suspend the kit (terminal modes restored) and resume it.
void KitSuspend();
void KitResume();
// Between the two, on the terminal: writes prompt on a line of its own below
// what a child program left on the terminal and waits for one key, so that
// the program's output can be read before the kit's screen comes back. A
// terminal that hangs up or a termination signal ends the wait (and the
// program, as every wait of the kit does). Nothing on the memory backend,
// which never gives its screen away.
void KitSuspendedKeyWait(const std::string& prompt);

// Start-up and shutdown of the kit with the screen backend and the window
// title; opens the desktop (main) window and returns it, or 0 when the screen
// cannot be initialised (the caller prints its error). KitStop closes all.
struct KitStartOptions {
  BackendKind backend = BackendKind::Terminal;
  int rows = 25, cols = 80;  // memory backend size
  std::string title;
  uint16_t menuBar = 0;              // main menu bar resource number
  const uint8_t* palette = nullptr;  // the colour scheme (55 entries)
  uint16_t mainKeyTable = 0;         // key table of the main (desktop) window
  uint16_t mainWindowMenu = 0;       // window menu of the main window
};
WinHandle KitStart(const KitStartOptions& options);
void KitStop();
const uint8_t* KitPalette();

// ---- menu bar wiring ----
// The menu bar code plugs in here so that the event loop can draw the bar and
// hand it events without knowing menus. draw paints the current menu bar
// resource (CurrentMenuBar) onto screen row `row` (0) of the cell grid;
// handle gets every key and mouse event before the program-wide key table
// (after the active window's onKey hook and key table) and returns true when
// it took the event (Alt hot keys, F10, clicks on row 0); it then runs the
// pull-down itself as a nested loop and calls RunCommand. Either may be empty.
struct MenuBarDriver {
  std::function<void(int row)> draw;
  std::function<bool(const Event& ev)> handle;
};
void SetMenuBarDriver(const MenuBarDriver& driver);
const MenuBarDriver& MenuBarDriverOf();

// The menu bar shown on row 0: the active top-level window's menuBar, else
// the main one (KitStartOptions::menuBar). 0 when there is none, and under a
// window without a bar of its own that starts on row 0 (it owns the screen).
uint16_t CurrentMenuBar();
// Changes the main menu bar (the one shown when the active window has none).
void SetMainMenuBar(uint16_t menuNumber);
uint16_t MainMenuBar();
// Changes the menu bar a window shows while it is active.
void SetWindowMenuBar(WinHandle w, uint16_t menuNumber);

// The menu item (with sub-items searched) that carries a command, or nullptr;
// used by menus to show enabled states.
const MenuItemRes* FindMenuItem(uint16_t menuNumber, uint16_t command);

// Windows that run a modal loop of their own (dialogs, pull-downs, message
// boxes) mark themselves modal: the kit then takes no F6 / kit commands to
// other windows and sends clicks outside them to onMouse of the modal
// window with negative or out-of-range page coordinates.
void SetWindowModal(WinHandle w, bool modal);
bool WindowModal(WinHandle w);

// ---- further additions ----

// Carries out a kit command (kCmdMaximize toggles maximised and restored and
// then runs onFrameChange; kCmdClose closes) on window w. RunCommand sends
// the kit commands to the topmost window that is not modal, so a window
// menu may run them while its own pull-down is still open.
void RunKitCommand(uint16_t command, WinHandle w);

// F1 when nothing else took it: the handler gets the current help item.
void SetHelpHandler(std::function<void(uint16_t helpItem)> handler);

// True while KitStop closes the windows (close hooks can tell the end of the
// program from an ordinary close).
bool KitStopping();
// The desktop (main) window opened by KitStart, or 0.
WinHandle DesktopWindow();

// ---- waiting ----
// A hook that runs while the program waits for input: before every wait
// and, on a terminal, at least every kWaitHookPeriodMs while the wait goes
// on (also when a signal interrupted it). It must not wait for input or
// draw. Returns the hook it replaces, so that a caller can put it back.
constexpr int kWaitHookPeriodMs = 250;
std::function<void()> SetWaitHook(std::function<void()> hook);
