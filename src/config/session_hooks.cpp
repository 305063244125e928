/*
 * Forwards each call to its handler in gSessionHooks, if one is installed.
 */
#include "config/session_hooks.h"

#include "config/session.h"

SessionHooks gSessionHooks;

void StatusLineRefresh() {
  if (gSessionHooks.statusLineRefresh) gSessionHooks.statusLineRefresh();
}

void SetMailboxCommands(bool on) {
  // Done before the hook runs, so its handler already sees the count at 0.
  if (!on) gState.messageCount = 0;
  if (gSessionHooks.mailboxCommands) gSessionHooks.mailboxCommands(on);
}

void RedrawMailboxList(bool clear) {
  if (gSessionHooks.redrawList) gSessionHooks.redrawList(clear);
}

bool ListedIndexOf(uint32_t row, uint32_t& index) {
  // Without a handler, index is left untouched.
  return gSessionHooks.listedIndex && gSessionHooks.listedIndex(row, index);
}
