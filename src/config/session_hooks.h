// Calls that run upward: a lower layer tells or asks a layer above it
// through these hooks, which the upper layer installs when it registers its
// commands at start-up. An empty hook means the feature is not there: the
// call does nothing and a question gets the answer "no".
#pragma once
#include <cstdint>
#include <functional>

#include "kit/window.h"

struct SessionHooks {
  // Installed by the shell.
  std::function<void()> statusLineRefresh;       // the main window's status line
  std::function<void(bool on)> mailboxCommands;  // enables the mailbox commands
};

extern SessionHooks gSessionHooks;

// Writes the position and the mailbox path into the main window's frame.
void StatusLineRefresh();
// Switches the mailbox commands on or off together; off also empties the
// message count and clears the main window.
void SetMailboxCommands(bool on);
