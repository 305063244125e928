/*
 * Defines the single session state shared by the layers through gState.
 */
#include "config/session.h"

ProgramState gState;
