// Nested modal loops of the kit's own widgets (pull-downs, dialogs, message
// boxes, help windows) on the one event queue, and the box they open in.
#pragma once
#include "kit/window.h"

// Marks w modal, makes it active and handles events until `done` is set or
// w no longer exists. Returns false when the input ran dry before that (the
// memory backend's script ended under a handler that lets it go on); the
// caller then treats the widget as cancelled.
bool RunModalLoop(WinHandle w, const bool& done);
// Closes a widget's window (when it still exists) and repaints the screen.
void CloseModalWindow(WinHandle w);
// The options of a framed, shadowed box `height` rows by `width` columns
// (frame included) in the middle of the screen, in the given colours.
WindowOptions CentredBoxOptions(int height, int width, uint8_t frameAttr, uint8_t textAttr);
// After a resize of the screen the box w stays where it was opened: in the
// middle, or at a fixed row or column (-1: centred), its size kept and moved
// back onto the screen where it would stand off an edge.
void KeepBoxPlacedOnResize(WinHandle w, int fixedTop = -1, int fixedLeft = -1);
