/*
 * Passes the shell's header-hiding toggle straight to ToggleShowAllHeaders, keeping no state here.
 */
#include "config/session_hooks.h"
#include "reader/reader.h"
#include "shell/shell_internal.h"

void ToggleHeaderHiding() {
  ToggleShowAllHeaders();
}
