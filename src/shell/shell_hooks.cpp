#include "shell/shell_hooks.h"

#include "shell/shell_internal.h"

ShellHooks gShellHooks;

void ToggleHeaderHiding() {
  if (gShellHooks.toggleHeaderHiding) gShellHooks.toggleHeaderHiding();
}

void PrintActiveWindow() {
  if (gShellHooks.printActiveWindow) gShellHooks.printActiveWindow();
}
