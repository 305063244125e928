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
  // Installed by the reader.
  std::function<void()> toggleHeaderHiding;  // Alt-F12
  std::function<bool()> searchedViewActive;
  std::function<void()> searchReset;
  // Installed by the mailbox list.
  std::function<void(bool clear)> redrawList;  // RedrawList
  // Index position of list row `row` (ListedIndex).
  std::function<bool(uint32_t row, uint32_t& index)> listedIndex;
  // Makes the message at index position `index` the list's current one when
  // the list shows it (the message window's Delete moves on from there).
  std::function<void(uint32_t index)> selectMessage;
};

extern SessionHooks gSessionHooks;

// Writes the position and the mailbox path into the main window's frame.
void StatusLineRefresh();
// Switches the mailbox commands on or off together; off also empties the
// message count and clears the main window.
void SetMailboxCommands(bool on);
// Redraws the mailbox list (clear: from its first entry).
void RedrawMailboxList(bool clear);
// Index position of list row `row`, or false (also without a list).
bool ListedIndexOf(uint32_t row, uint32_t& index);
