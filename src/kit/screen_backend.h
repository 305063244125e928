// Inside of the screen module: the shared cell grid and the entry points of
// the two backends. Only the kit's own files include this.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "kit/screen.h"

struct ScreenState {
  bool started = false;
  BackendKind kind = BackendKind::Memory;
  int rows = 0, cols = 0;
  std::vector<Cell> cells;
  int cursorRow = 0, cursorCol = 0;
  bool cursorVisible = false;
  bool pointerBusy = false;
  int mouseRow = 0, mouseCol = 0;
};

ScreenState& TheScreen();
// Changes the grid size, keeping what fits; new cells are blank.
void ResizeScreenGrid(int rows, int cols);
// Resizes the row-major grid `cells` of oldRows by oldCols to rows by cols,
// keeping each cell that fits in its place; new cells are `blank`. Shared by
// the screen grid and the window pages.
void ResizeCellGrid(std::vector<Cell>& cells, int oldRows, int oldCols, int rows, int cols,
                    Cell blank);
// The window code registers its painter here so that reading the screen in a
// test (ScreenLines, ScreenText, ScreenAttr) shows what has been written.
void SetScreenComposer(std::function<void()> composer);
void ComposeScreenForReading();

// Memory backend.
void MemoryStart();
void MemoryStop();
bool MemoryReadEvent(Event& ev, int timeoutMs);
void MemoryBeep();
uint32_t MemoryNow();

// Terminal backend.
bool TerminalStart();
void TerminalStop();
void TerminalFlush();
void TerminalInvalidate();
bool TerminalReadEvent(Event& ev, int timeoutMs);
void TerminalBeep();
void TerminalSuspend();
void TerminalResume();
void TerminalSuspendedKeyWait(const std::string& prompt);
void TerminalSuspendedWrite(const std::string& bytes);
void TerminalConsoleWrite(const std::string& text, bool toErrors);
uint32_t TerminalNow();
