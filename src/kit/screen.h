// The screen: one grid of cells (character byte in the PC code page and
// attribute byte) that every window draws into, and two backends that show
// it and deliver input. The ncurses backend copies the grid to a real
// terminal (CP437 shown as UTF-8, PC colours mapped to the terminal's) and
// turns terminal input into PC key codes and mouse events; the memory backend
// keeps the grid for tests and takes its input from a script.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
};

// Paste: text pasted into the terminal, told from typing by the terminal's
// bracketed paste; it comes whole, as one event.
enum class EventKind { None, Key, MouseDown, MouseDouble, Resize, Paste };

struct Event {
  EventKind kind = EventKind::None;
  uint16_t key = 0;      // PC key code
  uint16_t shift = 0;    // shift state bits (right shift 1, left shift 2, ctrl 4, alt 8)
  int row = 0, col = 0;  // mouse position (screen cells)
  int window = 0;        // target window of a posted event (0: the active one)
  uint32_t time = 0;     // milliseconds
  std::string text;      // Paste: the pasted bytes as the terminal sent them (UTF-8)
};

constexpr int kMinScreenRows = 24;
constexpr int kMinScreenCols = 80;

enum class BackendKind { Terminal, Memory };

// Starts the screen. Terminal: false (after printing nothing) when it is not a
// terminal or is smaller than 80 x 24. Memory: a grid of the given size.
bool ScreenStart(BackendKind kind, int rows = 25, int cols = 80);
void ScreenStop();
bool ScreenStarted();
BackendKind ScreenBackend();
int ScreenRows();
int ScreenCols();

Cell& ScreenCell(int row, int col);
void ScreenSetCursor(int row, int col, bool visible);
// True when the screen runs on a terminal that has hung up (its other side
// closed); never reads or waits.
bool ScreenHungUp();
// Shows the grid (the terminal backend sends only what changed); nothing
// once the program is ending for a signal on a terminal that hung up.
void ScreenFlush();
// Waits for input; timeoutMs < 0 waits for ever. False on time-out.
bool ScreenReadEvent(Event& ev, int timeoutMs);
void ScreenBeep();
// Around child programs: give the terminal back, then take it again and redraw.
void ScreenSuspend();
void ScreenResume();
// While suspended: the prompt on the terminal below what is there, and a
// wait for one key (see KitSuspendedKeyWait).
void ScreenSuspendedKeyWait(const std::string& prompt);
// While suspended: bytes written to the terminal as they are (a clear, a
// banner, a note at a place), for the screen a child program starts on.
void ScreenSuspendedWrite(const std::string& bytes);
// Outside the screen: a text of the program while no screen is up (before
// the start, when it cannot start, after the stop), written as it is to
// standard error (toErrors) or standard output. With the screen's own output
// and the two above, the only writes of the program to its terminal.
void ConsoleWrite(const std::string& text, bool toErrors);

// ---- memory backend, for tests ----
// Appends scripted events; a key script string uses these forms:
//   plain characters, and <Name> for keys: <Enter> <Esc> <Tab> <S-Tab> <Up>
//   <Down> <Left> <Right> <PgUp> <PgDn> <Home> <End> <Del> <Ins> <BS> <F1>..<F12>
//   <C-F12> <A-F12> <A-F4> <C-PgUp> <C-PgDn> <A-x> (Alt+letter) <C-x> (Ctrl+letter)
//   <Click r c> <Double r c> <Resize rows cols>
//   <U+20AC>: the character of that Unicode code point typed on a UTF-8
//   terminal (its CP437 byte's key, or kKeyNoGlyph when CP437 has none)
void ScriptKeys(const std::string& script);
void ScriptEvent(const Event& ev);
// Appends a paste of text (UTF-8, as a terminal sends it) after the
// scripted events.
void ScriptPaste(const std::string& text);
size_t ScriptRemaining();
// Screen text, one string per row (cells as bytes, trailing blanks kept).
std::vector<std::string> ScreenLines();
std::string ScreenText();  // rows joined with '\n'
uint8_t ScreenAttr(int row, int col);
// Bell rings recorded by ScreenBeep; every tone of the speaker (PlayTone,
// RingBell) rings the bell too while the screen runs.
int BeepCount();
// What happens when the program waits for input and the script is used up:
// by default the screen is printed to stderr and the process aborts, so the
// test fails and shows where it stood.
void SetScriptExhaustedHandler(void (*handler)());

// ---- additions ----
// Milliseconds of the kit's clock (the memory backend counts 50 ms per
// scripted event, so that tests never depend on real time).
uint32_t ScreenNow();
// Tests: moves the memory backend's clock on (the passing of real time).
void AdvanceMemoryClock(uint32_t ms);
// Position of the last mouse event seen (screen cells).
void ScreenMousePosition(int& row, int& col);
// The cursor as last set (for tests and for the window code).
void ScreenCursor(int& row, int& col, bool& visible);
// Waiting form of the mouse pointer: the terminal shows a very visible cursor.
void ScreenSetPointerBusy(bool busy);
bool ScreenPointerBusy();
// The next flush repaints every cell of the terminal (after a resize or a
// child program).
void ScreenInvalidate();
// Memory backend: true once the script ran out while the program waited and
// the exhausted handler returned (cleared when more script is added). Event
// loops end then instead of waiting for ever.
bool ScriptExhausted();
// Memory backend: the grid changes size as a scripted <Resize> would.
void ScreenResizeForTest(int rows, int cols);
