/*
 * Keeps one movement routine per window and looks it up by the window that is active when the
 * command runs.
 */
#include "shell/movement.h"

#include <map>

#include "kit/event.h"
#include "resources/commands.h"

namespace {
std::map<WinHandle, MovementRoutine>& Routines() {
  static std::map<WinHandle, MovementRoutine> routines;
  return routines;
}
constexpr uint16_t kMovementCommands[] = {kCmdLineUp, kCmdLineDown, kCmdColumnLeft, kCmdColumnRight,
                                          kCmdPageUp, kCmdPageDown, kCmdFirstPage,  kCmdLastPage};
}  // namespace

void SetMovementRoutine(WinHandle w, MovementRoutine routine) {
  // A second call for the same window replaces its routine.
  Routines()[w] = std::move(routine);
}

void ClearMovementRoutine(WinHandle w) {
  Routines().erase(w);
}

void RunMovementCommand(uint16_t command) {
  auto it = Routines().find(ActiveWindow());
  // The second test matters because calling an empty std::function throws.
  if (it != Routines().end() && it->second) it->second(command);
}

void RegisterMovementCommands() {
  // The number is captured by value, since c ends with each pass.
  for (uint16_t c : kMovementCommands) RegisterCommand(c, [c] { RunMovementCommand(c); });
}
