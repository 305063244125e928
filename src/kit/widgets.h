// The kit's own widgets (menu bar, window menus, dialogs, message boxes,
// help) plugged into the event loop.
#pragma once

// Installs the menu bar driver and the F1 help handler (the current help
// item's topic, when one is registered). Call once after KitStart; the
// program may install its own help handler afterwards.
void InstallKitWidgets();
// Forgets the registered dialogs, their handlers and the help topics (for
// a fresh start after KitStop, as in tests).
void ResetKitWidgets();
