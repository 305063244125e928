// The cell grid every window draws into, and the dispatch to the backend
// that shows it.
#include <unistd.h>

#include <algorithm>

#include "kit/screen_backend.h"
#include "platform/speaker.h"
#include "platform/termination.h"

namespace {

// The backends reach this same object through TheScreen, so a resize made by either shows here at
// once.
ScreenState gScreen;
Cell gOffScreenCell;
std::function<void()> gComposer;
// Set while the composer runs, to stop it from being entered again.
bool gComposing = false;
int gRestoreTerminalId = 0;

}  // namespace

ScreenState& TheScreen() {
  return gScreen;
}

// Copies by row and column because the row length changes the index: going from 80 to 100 columns,
// the cell at row 1, column 0 moves from index 80 to 100. The old sizes must match what cells
// holds, or the read runs past its end.
void ResizeCellGrid(std::vector<Cell>& cells, int oldRows, int oldCols, int rows, int cols,
                    Cell blank) {
  std::vector<Cell> resized(static_cast<size_t>(rows) * cols, blank);
  for (int r = 0; r < std::min(rows, oldRows); ++r) {
    for (int c = 0; c < std::min(cols, oldCols); ++c) {
      resized[static_cast<size_t>(r) * cols + c] = cells[static_cast<size_t>(r) * oldCols + c];
    }
  }
  cells.swap(resized);
}

void ResizeScreenGrid(int rows, int cols) {
  rows = std::max(rows, 1);
  cols = std::max(cols, 1);
  // Needs the old rows and cols, so those are overwritten only afterwards.
  ResizeCellGrid(gScreen.cells, gScreen.rows, gScreen.cols, rows, cols, Cell{});
  gScreen.rows = rows;
  gScreen.cols = cols;
}

void SetScreenComposer(std::function<void()> composer) {
  gComposer = std::move(composer);
}

void ComposeScreenForReading() {
  // A composer that itself reads the screen would otherwise call back into here without end.
  if (!gComposer || gComposing) return;
  gComposing = true;
  gComposer();
  gComposing = false;
}

// A running screen is stopped first, then all state is reset, so no cells, cursor or mouse
// position carry over. The size arguments count for the memory backend only; the terminal sets the
// grid from its own size.
bool ScreenStart(BackendKind kind, int rows, int cols) {
  if (gScreen.started) ScreenStop();
  gScreen = ScreenState{};
  gScreen.kind = kind;
  if (kind == BackendKind::Terminal) {
    if (!TerminalStart()) {
      // Puts the backend kind back to its default along with the rest, leaving no half-started
      // state.
      gScreen = ScreenState{};
      return false;
    }
  } else {
    ResizeScreenGrid(std::max(rows, 1), std::max(cols, 1));
    MemoryStart();
  }
  // Set only after the backend is up, because flush, beep and input all test it before calling the
  // backend.
  gScreen.started = true;
  // A Linux machine has no PC speaker the program can reach: every tone and
  // bell rings the terminal's bell instead, so a tone is never silent.
  SetSoundOutput([](const ToneRecord&) { ScreenBeep(); });
  // A hang-up or termination gives the terminal back as an orderly end does.
  gRestoreTerminalId = AddShutdownCallback(ScreenStop);
  return true;
}

void ScreenStop() {
  // Makes a second stop harmless, which matters as this is also registered as a shutdown callback.
  if (!gScreen.started) return;
  SetSoundOutput(nullptr);
  RemoveShutdownCallback(gRestoreTerminalId);
  gRestoreTerminalId = 0;
  if (gScreen.kind == BackendKind::Terminal) {
    TerminalStop();
  } else {
    MemoryStop();
  }
  // The cells and their size are kept, so the last screen can still be read after the stop.
  gScreen.started = false;
}

bool ScreenStarted() {
  return gScreen.started;
}
BackendKind ScreenBackend() {
  return gScreen.kind;
}
int ScreenRows() {
  return gScreen.rows;
}
int ScreenCols() {
  return gScreen.cols;
}

// The reference into the grid holds only until the next resize, which replaces the storage. All
// positions off the grid share one cell, reset to a blank on each such call.
Cell& ScreenCell(int row, int col) {
  if (row < 0 || col < 0 || row >= gScreen.rows || col >= gScreen.cols) {
    // Writes outside the grid land in a scratch cell and are lost.
    gOffScreenCell = Cell{};
    return gOffScreenCell;
  }
  return gScreen.cells[static_cast<size_t>(row) * gScreen.cols + col];
}

void ScreenSetCursor(int row, int col, bool visible) {
  gScreen.cursorRow = row;
  gScreen.cursorCol = col;
  gScreen.cursorVisible = visible;
}

void ScreenCursor(int& row, int& col, bool& visible) {
  row = gScreen.cursorRow;
  col = gScreen.cursorCol;
  visible = gScreen.cursorVisible;
}

bool ScreenHungUp() {
  return gScreen.started && gScreen.kind == BackendKind::Terminal && TerminalHungUp(STDIN_FILENO);
}

void ScreenFlush() {
  if (!gScreen.started || gScreen.kind != BackendKind::Terminal) return;
  // Ending for a signal on a terminal that went away: nothing to draw on.
  if (TerminationRequested() && ScreenHungUp()) return;
  TerminalFlush();
}

void ScreenInvalidate() {
  if (gScreen.started && gScreen.kind == BackendKind::Terminal) TerminalInvalidate();
}

bool ScreenReadEvent(Event& ev, int timeoutMs) {
  ev = Event{};
  EndIfTerminationRequested();
  // Still here with a request standing: the program is ending for a signal
  // and a step of its shutdown asks or reports something. Nobody may be
  // there to answer, and the end must not wait: no key is read from now on.
  if (TerminationRequested()) return false;
  if (!gScreen.started) return false;
  bool got = gScreen.kind == BackendKind::Terminal ? TerminalReadEvent(ev, timeoutMs)
                                                   : MemoryReadEvent(ev, timeoutMs);
  if (!got) return false;
  if (ev.kind == EventKind::MouseDown || ev.kind == EventKind::MouseDouble) {
    gScreen.mouseRow = ev.row;
    gScreen.mouseCol = ev.col;
  }
  return true;
}

void ScreenBeep() {
  if (!gScreen.started) return;
  if (gScreen.kind == BackendKind::Terminal) {
    TerminalBeep();
  } else {
    MemoryBeep();
  }
}

void ScreenSuspend() {
  if (gScreen.started && gScreen.kind == BackendKind::Terminal) TerminalSuspend();
}

void ScreenResume() {
  if (gScreen.started && gScreen.kind == BackendKind::Terminal) TerminalResume();
}

void ScreenSuspendedKeyWait(const std::string& prompt) {
  if (gScreen.started && gScreen.kind == BackendKind::Terminal) TerminalSuspendedKeyWait(prompt);
}

void ScreenSuspendedWrite(const std::string& bytes) {
  if (gScreen.started && gScreen.kind == BackendKind::Terminal) TerminalSuspendedWrite(bytes);
}

void ConsoleWrite(const std::string& text, bool toErrors) {
  TerminalConsoleWrite(text, toErrors);
}

uint32_t ScreenNow() {
  // The memory clock also answers while no screen runs, so times taken before a terminal start
  // cannot be compared with later ones.
  return gScreen.started && gScreen.kind == BackendKind::Terminal ? TerminalNow() : MemoryNow();
}

void ScreenMousePosition(int& row, int& col) {
  row = gScreen.mouseRow;
  col = gScreen.mouseCol;
}

void ScreenSetPointerBusy(bool busy) {
  gScreen.pointerBusy = busy;
}
bool ScreenPointerBusy() {
  return gScreen.pointerBusy;
}

std::vector<std::string> ScreenLines() {
  // Brings the grid up to date first, since windows may have been written to without a repaint.
  ComposeScreenForReading();
  std::vector<std::string> lines;
  for (int r = 0; r < gScreen.rows; ++r) {
    std::string line;
    for (int c = 0; c < gScreen.cols; ++c) {
      line.push_back(
          static_cast<char>(gScreen.cells[static_cast<size_t>(r) * gScreen.cols + c].ch));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string ScreenText() {
  std::vector<std::string> lines = ScreenLines();
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Separates rows without ending the last one: 25 rows give 24 newlines.
    if (i > 0) text.push_back('\n');
    text += lines[i];
  }
  return text;
}

uint8_t ScreenAttr(int row, int col) {
  ComposeScreenForReading();
  // A position off the grid reads the blank scratch cell and gives 0x07.
  return ScreenCell(row, col).attr;
}
