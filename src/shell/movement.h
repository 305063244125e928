// The movement commands (1001 to 1012: Up, Down, Left, Right, PgUp, PgDn,
// Home/Ctrl-PgUp, End/Ctrl-PgDn) are shared by the mailbox list and the
// message window (and other windows with the same key table). Each window
// that takes them registers its routine here; the command goes to the routine
// of the active window.
#pragma once
#include <cstdint>
#include <functional>

#include "kit/window.h"

using MovementRoutine = std::function<void(uint16_t command)>;

void SetMovementRoutine(WinHandle w, MovementRoutine routine);
void ClearMovementRoutine(WinHandle w);
// Runs the active window's routine for the command (nothing when it has none).
void RunMovementCommand(uint16_t command);
// Binds the movement command numbers to RunMovementCommand.
void RegisterMovementCommands();
