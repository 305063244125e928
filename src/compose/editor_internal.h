// Inside of the compose editor, shared by its files.
#pragma once
#include "kit/window.h"

// The composition's HeaderWindow (0: none).
extern WinHandle gHeaderWindow;
