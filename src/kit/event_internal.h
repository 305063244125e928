// Inside of the event module, shared by the kit's event files.
#pragma once
#include "kit/event.h"

// Takes the oldest posted event; false when the queue is empty.
bool TakeQueuedEvent(Event& ev);
// The key table binding of key in table number, or 0.
uint16_t LookUpKey(uint16_t tableNumber, uint16_t key);
uint16_t ProgramKeys();
// Runs the help handler for F1; false when there is none.
bool RunHelpHandler();
// Forgets every registration (KitStop).
void ResetCommandTables();
void ResetEventLoopState();
