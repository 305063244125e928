// Seams through which later subsystems hand the shell the work it triggers
// but does not own. An empty hook means the feature is not there, and the
// key or command does nothing.
#pragma once
#include <functional>

#include "kit/window.h"

struct ShellHooks {
  std::function<void()> toggleHeaderHiding;  // Alt-F12
  std::function<void()> printActiveWindow;   // Ctrl-F12
  std::function<bool()> searchedViewActive;
  std::function<void()> searchReset;
  // The open message window, or 0 (Delete and Move then close it to move on).
  std::function<WinHandle()> messageWindow;
};

extern ShellHooks gShellHooks;
