// The event loop: takes the next event (posted ones first, then the
// backend's) and sends it where it belongs. Keys go to the target window's
// onKey hook, its key table, the menu bar, the program-wide key table, the
// keys bound at start-up and last the kit's own keys (F6, F1). Mouse presses
// go to the menu bar, then to a modal window on top, else to the window
// under the pointer (activated first). A paste goes to the active window's
// onPaste hook. Loops nest: dialogs and windows with
// keys of their own run RunEventLoop on the same queue.
#include <algorithm>

#include "kit/event.h"
#include "kit/event_internal.h"
#include "kit/keys.h"
#include "kit/window_internal.h"
#include "platform/termination.h"

namespace {

MenuBarDriver gMenuBarDriver;
uint16_t gHelpItem = 0;
std::function<void(uint16_t)> gHelpHandler;
std::function<void()> gWaitHook;
bool gInWaitHook = false;

// The hook never runs inside itself (it may take a while; a wait it causes
// must not call it again).
void RunWaitHook() {
  if (!gWaitHook || gInWaitHook) return;
  gInWaitHook = true;
  std::function<void()> hook = gWaitHook;
  hook();
  gInWaitHook = false;
}

void RunDueReactivation() {
  WinHandle w = TakePendingReactivation();
  if (w == 0 || !WindowExists(w) || ActiveWindow() != w) return;
  ReactivateWindow(w);
}

bool MenuBarTakes(const Event& ev) {
  if (!gMenuBarDriver.handle || WindowModal(ActiveWindow()) || CurrentMenuBar() == 0) return false;
  std::function<bool(const Event&)> handle = gMenuBarDriver.handle;
  return handle(ev);
}

// A key posted for a window below the active one runs its command in that
// window first: its onCommand hook, not the active window's, gets it.
bool RunBinding(uint16_t tableNumber, uint16_t key, WinHandle target = 0) {
  uint16_t command = LookUpKey(tableNumber, key);
  if (command == 0) return false;
  // A key bound to a disabled command is used up and does nothing.
  if (!CommandEnabled(command)) return true;
  if (target != 0 && target != ActiveWindow()) {
    std::function<bool(uint16_t)> own = WindowHooksOf(target).onCommand;
    if (own && own(command)) return true;
  }
  RunCommand(command);
  return true;
}

void HandleKey(const Event& ev) {
  // A character with no glyph in the PC code page cannot go anywhere.
  if (ev.key == kKeyNoGlyph) {
    ScreenBeep();
    return;
  }
  WinHandle target = ev.window != 0 ? ev.window : ActiveWindow();
  if (ev.window != 0 && !WindowExists(ev.window)) return;  // its window is gone
  if (target != 0) {
    if (std::function<bool(uint16_t, uint16_t)> onKey = WindowHooksOf(target).onKey) {
      if (onKey(ev.key, ev.shift)) return;
    }
    if (WindowExists(target) && RunBinding(WindowOptionsOf(target).keyTable, ev.key, target))
      return;
  }
  if (MenuBarTakes(ev)) return;
  if (RunBinding(ProgramKeys(), ev.key)) return;
  if (CommandHandler bound = BoundKeyHandler(ev.key)) {
    bound();
    return;
  }
  if (ev.key == kKeyF6) {
    ActivateNextWindow();
  } else if (ev.key == kKeyF1) {
    RunHelpHandler();
  }
}

void HandlePaste(const Event& ev) {
  WinHandle target = ActiveWindow();
  if (target != 0) {
    if (std::function<bool(const std::string&)> onPaste = WindowHooksOf(target).onPaste) {
      if (onPaste(ev.text)) return;
    }
  }
  ScreenBeep();
}

void CallOnMouse(WinHandle w, const Event& ev, bool insideOnly) {
  int pageRow = 0, pageCol = 0;
  bool inside = ScreenToPage(w, ev.row, ev.col, pageRow, pageCol);
  if (insideOnly && !inside && !WindowHooksOf(w).mouseOnFrame) return;
  if (std::function<bool(const Event&, int, int)> onMouse = WindowHooksOf(w).onMouse) {
    onMouse(ev, pageRow, pageCol);
  }
}

void HandleMouse(const Event& ev) {
  if (MenuBarTakes(ev)) return;
  WinHandle active = ActiveWindow();
  if (active != 0 && WindowModal(active)) {
    // A modal window keeps the mouse: clicks elsewhere reach it too.
    CallOnMouse(active, ev, false);
    return;
  }
  WinHandle w = WindowAt(ev.row, ev.col);
  if (w == 0) return;
  if (w != active) ActivateWindow(w);
  CallOnMouse(w, ev, true);
}

void HandleResize(const Event& ev) {
  WinHandle desktop = DesktopWindow();
  if (desktop != 0) MoveWindow(desktop, kDesktopTop, 0, ScreenRows() - 1, ScreenCols() - 1);
  for (WinHandle w : WindowList()) {
    if (w != desktop && WindowMaximized(w)) MaximizeWindow(w);
  }
  for (WinHandle w : WindowList()) {
    if (!WindowExists(w)) continue;
    if (std::function<void()> onResize = WindowHooksOf(w).onResize) onResize();
  }
  ScreenInvalidate();
  RedrawScreen();
}

void HandleEvent(const Event& ev) {
  switch (ev.kind) {
    case EventKind::Key:
      HandleKey(ev);
      break;
    case EventKind::MouseDown:
    case EventKind::MouseDouble:
      HandleMouse(ev);
      break;
    case EventKind::Resize:
      HandleResize(ev);
      break;
    case EventKind::Paste:
      HandlePaste(ev);
      break;
    case EventKind::None:
      break;
  }
}

// The next event: posted ones first; the screen is brought up to date
// before waiting for the user.
bool NextEvent(Event& ev, int timeoutMs) {
  if (TakeQueuedEvent(ev)) return true;
  if (!ScreenStarted()) return false;
  RefreshScreen();
  if (!gWaitHook) return ScreenReadEvent(ev, timeoutMs);
  RunWaitHook();
  if (ScreenBackend() != BackendKind::Terminal) return ScreenReadEvent(ev, timeoutMs);
  // Wait in slices so that the hook keeps running while nothing comes.
  uint32_t start = ScreenNow();
  for (;;) {
    int slice = kWaitHookPeriodMs;
    if (timeoutMs >= 0) {
      uint32_t spent = ScreenNow() - start;
      if (spent >= uint32_t(timeoutMs)) return false;
      slice = std::min(slice, timeoutMs - int(spent));
    }
    if (ScreenReadEvent(ev, slice)) return true;
    // The program is ending for a signal and a shutdown step waits (a
    // notice nobody may be there to read): no event comes, as from a wait
    // without the hook, instead of slices for ever.
    if (TerminationRequested()) return false;
    RunWaitHook();
  }
}

}  // namespace

std::function<void()> SetWaitHook(std::function<void()> hook) {
  std::function<void()> old = std::move(gWaitHook);
  gWaitHook = std::move(hook);
  return old;
}

void SetMenuBarDriver(const MenuBarDriver& driver) {
  gMenuBarDriver = driver;
}
const MenuBarDriver& MenuBarDriverOf() {
  return gMenuBarDriver;
}

void DrawMenuBarRow() {
  if (CurrentMenuBar() == 0 || !gMenuBarDriver.draw) return;
  std::function<void(int)> draw = gMenuBarDriver.draw;
  draw(0);
}

bool DispatchNextEvent(int timeoutMs) {
  RunDueReactivation();
  Event ev;
  if (!NextEvent(ev, timeoutMs)) return false;
  HandleEvent(ev);
  return true;
}

void RunEventLoop(WinHandle w) {
  while (WindowExists(w)) {
    if (DispatchNextEvent(-1)) continue;
    // Nothing came although we waited for ever: the screen is gone, a
    // test's script ran out (and its handler returned) or the program is
    // ending for a signal.
    if (!ScreenStarted() || ScriptExhausted() || TerminationRequested()) break;
  }
  RunDueReactivation();
}

uint16_t WaitForKey() {
  for (;;) {
    Event ev;
    if (!NextEvent(ev, -1)) return 0;
    switch (ev.kind) {
      case EventKind::Key:
        return ev.key;
      case EventKind::MouseDown:
      case EventKind::MouseDouble:
        return kKeyClick;
      case EventKind::Resize:
        HandleResize(ev);
        break;
      case EventKind::Paste:  // a paste answers no box that waits for a key
      case EventKind::None:
        break;
    }
  }
}

void SetHelpItem(uint16_t item) {
  gHelpItem = item;
}
uint16_t HelpItem() {
  return gHelpItem;
}
void SetHelpHandler(std::function<void(uint16_t)> handler) {
  gHelpHandler = std::move(handler);
}

bool RunHelpHandler() {
  if (!gHelpHandler) return false;
  std::function<void(uint16_t)> handler = gHelpHandler;
  handler(gHelpItem);
  return true;
}

void SetMouseWaiting(bool waiting) {
  ScreenSetPointerBusy(waiting);
  ScreenFlush();
}

void RunKitCommand(uint16_t command, WinHandle w) {
  if (!WindowExists(w)) return;
  if (command == kCmdClose) {
    CloseWindow(w);
  } else if (command == kCmdMaximize) {
    if (WindowMaximized(w)) {
      RestoreWindow(w);
    } else {
      MaximizeWindow(w);
    }
    if (std::function<void()> hook = WindowHooksOf(w).onFrameChange) hook();
  }
}

void ResetEventLoopState() {
  gHelpItem = 0;
  TakePendingReactivation();
}
