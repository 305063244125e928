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
