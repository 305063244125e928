/*
 * Defines the one state object that the mailer's parts share.
 */
#include "shell/program_state.h"

ProgramState gState;
