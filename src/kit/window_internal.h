// Inside of the window module, shared by the kit's window and event files.
#pragma once
#include <map>
#include <vector>

#include "kit/window.h"

struct FrameCell {
  bool set = false;
  Cell cell;
};

struct Window {
  WinHandle handle = 0;
  WindowOptions opt;
  std::vector<Cell> page;
  int pageRows = 0, pageCols = 0;
  bool autoPage = false;  // the page follows the inside size
  int pageTop = 0, pageLeft = 0;
  WindowHooks hooks;
  std::vector<FrameCell> frameTop, frameBottom;  // text written into the frame
  std::vector<FrameCell> frameRight;             // by row, top corner first
  int cursorRow = 0, cursorCol = 0;
  bool cursorVisible = false;
  bool modal = false;
  bool maximized = false;
  int savedTop = 0, savedLeft = 0, savedBottom = 0, savedRight = 0;
  bool closing = false;
  bool hidden = false;                // kept in the lists but not drawn and not clickable
  bool floating = false;              // drawn above the others, never the active window
  std::map<uint16_t, bool> commands;  // enabled commands of its own
};

Window* FindWindow(WinHandle w);
int FrameInset(const Window& win);
// The topmost window that is not modal (the active top-level window), or 0.
WinHandle TopLevelWindow();
// The window whose onReactivate is due (set when a window above it closed or
// it was activated), taken once; 0 when none.
WinHandle TakePendingReactivation();
// Closes every window, top first, calling their onClose hooks.
void CloseAllWindows();
// Paints the menu bar row (event side: the menu bar driver).
void DrawMenuBarRow();
// Composes the grid from the window list without flushing it.
void ComposeScreen();
