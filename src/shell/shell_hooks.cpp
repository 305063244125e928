#include "config/session_hooks.h"
#include "shell/shell_internal.h"

void ToggleHeaderHiding() {
  if (gSessionHooks.toggleHeaderHiding) gSessionHooks.toggleHeaderHiding();
}
