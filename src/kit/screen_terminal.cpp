// The terminal backend (ncursesw): copies the cell grid to the terminal,
// CP437 shown as UTF-8 and PC colours mapped onto the terminal's, and turns
// terminal input into PC key codes and mouse events. The grid is drawn into
// ncurses cell by cell, only where it changed since the last flush, and the
// terminal is updated once per flush, so nothing flickers.
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "kit/cp437.h"
#include "kit/keys.h"
#include "kit/screen_backend.h"
#include "kit/terminal_input.h"
#include "platform/termination.h"

namespace {

// How long an ESC waits for the rest of its sequence.
constexpr int kEscDelayMs = 25;
// A wait for input wakes this often to see whether a hang-up or termination
// signal has arrived (a signal also cuts the wait short where it can).
constexpr int kTerminationPollMs = 200;
// xterm mouse reporting (press/release, SGR coordinates) when ncurses does
// not know the terminal's mouse.
constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1000l";
// ncurses keeps a small ring of mouse events; more than this never wait.
constexpr size_t kMaxMouseRun = 16;
// Bracketed paste, so that a paste is told from typing: on while the kit
// has the terminal, off whenever it gives the terminal away.
constexpr const char* kBracketedPasteOn = "\x1b[?2004h";
constexpr const char* kBracketedPasteOff = "\x1b[?2004l";
// How long a paste whose end has not come yet waits for its next bytes
// before it is taken as it stands (a terminal or link that lost its end
// marker must not leave the keyboard dead).
constexpr int kPasteWaitMs = 1000;

enum class ColourMode { Mono, Eight, Sixteen };

SCREEN* gTerminal = nullptr;
bool gUtf8 = false;
ColourMode gColours = ColourMode::Mono;
bool gOwnMouse = false;
bool gRedrawAll = true;
std::vector<Cell> gShown;
int gShownRows = 0, gShownCols = 0;
int gCursorState = -1;
std::string gPendingBytes;
std::deque<Event> gReady;
ClickTracker gClicks;

// PC colour numbers (blue 1, green 2, cyan 3, red 4, ...) to curses colours.
constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool IsUtf8Codeset() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

void ChooseLocale() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  if (current == nullptr || std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0) {
    std::setlocale(LC_CTYPE, "");
  }
  if (!IsUtf8Codeset()) std::setlocale(LC_CTYPE, "C.UTF-8");
  gUtf8 = IsUtf8Codeset();
}

// Pair numbers put light grey on black (the PC's normal text) at pair 0,
// the terminal's default pair, so that 64 or 128 pairs are enough.
short PairOf(int fg, int bg) {
  return static_cast<short>((fg ^ 7) * 8 + bg);
}

void SetUpColours() {
  gColours = ColourMode::Mono;
  if (!has_colors() || start_color() == ERR) return;
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  int foregrounds = 0;
  if (COLORS >= 16 && COLOR_PAIRS >= 128) {
    gColours = ColourMode::Sixteen;
    foregrounds = 16;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    gColours = ColourMode::Eight;
    foregrounds = 8;
  }
  for (int fg = 0; fg < foregrounds; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      short pair = PairOf(fg, bg);
      if (pair == 0) continue;
      short colour = static_cast<short>(kPcToCurses[fg & 7] + ((fg & 8) ? 8 : 0));
      init_pair(pair, colour, kPcToCurses[bg]);
    }
  }
}

void AttributeOf(uint8_t pcAttr, attr_t& attrs, short& pair) {
  int fg = pcAttr & 0x0F;
  int bg = (pcAttr >> 4) & 0x07;
  attrs = (pcAttr & 0x80) ? A_BLINK : A_NORMAL;
  pair = 0;
  switch (gColours) {
    case ColourMode::Sixteen:
      pair = PairOf(fg, bg);
      break;
    case ColourMode::Eight:
      pair = PairOf(fg & 7, bg);
      if (fg & 8) attrs |= A_BOLD;
      break;
    case ColourMode::Mono:
      if (bg != 0) attrs |= A_REVERSE;
      if (fg & 8) attrs |= A_BOLD;
      break;
  }
}

void DrawCell(int row, int col, const Cell& cell) {
  attr_t attrs;
  short pair;
  AttributeOf(cell.attr, attrs, pair);
  wchar_t text[2] = {0, 0};
  text[0] = gUtf8 ? static_cast<wchar_t>(Cp437ToUnicode(cell.ch))
                  : static_cast<wchar_t>(static_cast<unsigned char>(Cp437ToAscii(cell.ch)));
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  mvwadd_wch(stdscr, row, col, &cc);
}

void SetCursorState(int state) {
  if (state == gCursorState) return;
  curs_set(state);
  gCursorState = state;
}

void EnableMouse() {
  mouseinterval(0);  // the kit tells double clicks itself
  mmask_t got = mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED, nullptr);
  gOwnMouse = got == 0;
  if (gOwnMouse) {
    std::fputs(kMouseOn, stdout);
    std::fflush(stdout);
  }
}

void DisableMouse() {
  if (gOwnMouse) {
    std::fputs(kMouseOff, stdout);
    std::fflush(stdout);
  }
}

void SetBracketedPaste(bool on) {
  std::fputs(on ? kBracketedPasteOn : kBracketedPasteOff, stdout);
  std::fflush(stdout);
}

bool TerminalSizeKnownTooSmall() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return false;
  }
  return size.ws_row < kMinScreenRows || size.ws_col < kMinScreenCols;
}

void MatchGridToTerminal() {
  ResizeScreenGrid(LINES, COLS);
  gRedrawAll = true;
}

void PushMouse(const TermInput& in) {
  if (in.button != 0 || !in.press) return;
  Event ev;
  uint32_t now = TerminalNow();
  ev.kind =
      IsDoubleClick(gClicks, now, in.row, in.col) ? EventKind::MouseDouble : EventKind::MouseDown;
  ev.row = in.row;
  ev.col = in.col;
  ev.shift = in.shift;
  ev.time = now;
  gReady.push_back(ev);
}

void PushPaste(std::string text) {
  Event ev;
  ev.kind = EventKind::Paste;
  ev.text = std::move(text);
  ev.time = TerminalNow();
  gReady.push_back(std::move(ev));
}

void PushKey(uint16_t key, uint16_t shift) {
  Event ev;
  ev.kind = EventKind::Key;
  ev.key = key;
  ev.shift = shift;
  ev.time = TerminalNow();
  gReady.push_back(ev);
}

// Decodes what the pending bytes hold; false when a sequence is unfinished.
bool DecodePending(bool final) {
  while (!gPendingBytes.empty()) {
    TermInput in = DecodeTerminalInput(gPendingBytes, final);
    if (in.kind == TermInputKind::Incomplete) return false;
    if (in.length == 0) in.length = 1;
    gPendingBytes.erase(0, in.length);
    if (in.kind == TermInputKind::Key) PushKey(in.key, in.shift);
    if (in.kind == TermInputKind::Mouse) PushMouse(in);
    if (in.kind == TermInputKind::Paste) PushPaste(std::move(in.text));
  }
  return true;
}

void HandleCursesCode(int code) {
  if (code == KEY_RESIZE) {
    MatchGridToTerminal();
    Event ev;
    ev.kind = EventKind::Resize;
    ev.row = LINES;
    ev.col = COLS;
    ev.time = TerminalNow();
    gReady.push_back(ev);
    return;
  }
  if (code == KEY_MOUSE) {
    // Reports that arrived in one read are queued together behind a single
    // KEY_MOUSE, and getmouse hands them out newest first: take them all and
    // replay them oldest first, so that a press followed at once by its
    // release (or several clicks in a row) is not lost behind the release.
    std::vector<MEVENT> run;
    MEVENT me;
    while (run.size() < kMaxMouseRun && getmouse(&me) == OK) run.push_back(me);
    for (auto it = run.rbegin(); it != run.rend(); ++it) {
      if (!(it->bstate & BUTTON1_PRESSED)) continue;
      TermInput in;
      in.kind = TermInputKind::Mouse;
      in.press = true;
      in.button = 0;
      in.row = it->y;
      in.col = it->x;
      PushMouse(in);
    }
    return;
  }
  uint16_t key = 0, shift = 0;
  if (DecodeCursesKey(code, keyname(code), key, shift)) PushKey(key, shift);
}

}  // namespace

bool TerminalStart() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  if (TerminalSizeKnownTooSmall()) return false;
  ChooseLocale();
  gTerminal = newterm(nullptr, stdout, stdin);
  if (gTerminal == nullptr) return false;
  set_term(gTerminal);
  if (LINES < kMinScreenRows || COLS < kMinScreenCols) {
    endwin();
    delscreen(gTerminal);
    gTerminal = nullptr;
    return false;
  }
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  // A refresh is never put off for keys waiting to be read: a box that
  // shows how a long step goes appears while the user types ahead, and the
  // keys stay queued for the window that comes back.
  typeahead(-1);
  set_escdelay(kEscDelayMs);
  gCursorState = -1;
  SetCursorState(0);
  SetUpColours();
  EnableMouse();
  SetBracketedPaste(true);
  gPendingBytes.clear();
  gReady.clear();
  gClicks = ClickTracker{};
  MatchGridToTerminal();
  return true;
}

void TerminalStop() {
  if (gTerminal == nullptr) return;
  DisableMouse();
  SetBracketedPaste(false);
  SetCursorState(1);
  endwin();
  delscreen(gTerminal);
  gTerminal = nullptr;
}

void TerminalInvalidate() {
  gRedrawAll = true;
}

void TerminalFlush() {
  if (gTerminal == nullptr) return;
  ScreenState& screen = TheScreen();
  if (gShownRows != screen.rows || gShownCols != screen.cols) {
    gShown.assign(screen.cells.size(), Cell{});
    gShownRows = screen.rows;
    gShownCols = screen.cols;
    gRedrawAll = true;
  }
  for (int r = 0; r < screen.rows && r < LINES; ++r) {
    for (int c = 0; c < screen.cols && c < COLS; ++c) {
      size_t i = static_cast<size_t>(r) * screen.cols + c;
      const Cell& cell = screen.cells[i];
      if (!gRedrawAll && cell.ch == gShown[i].ch && cell.attr == gShown[i].attr) continue;
      DrawCell(r, c, cell);
      gShown[i] = cell;
    }
  }
  if (gRedrawAll) clearok(curscr, TRUE);
  gRedrawAll = false;
  int row = screen.cursorRow, col = screen.cursorCol;
  bool visible = screen.cursorVisible;
  if (screen.pointerBusy && !visible) {
    row = screen.mouseRow;
    col = screen.mouseCol;
    visible = true;
  }
  if (visible && row >= 0 && col >= 0 && row < LINES && col < COLS) {
    wmove(stdscr, row, col);
    SetCursorState(screen.pointerBusy ? 2 : 1);
  } else {
    SetCursorState(0);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

namespace {

// A terminal that went away while a child program held it (an
// interactive shell takes the terminal's foreground, so the hang-up signal
// went to the shell alone) is a hang-up all the same; without this every
// read would fail at once, for ever.
void NoteLostTerminal() {
  if (!TerminationRequested() && TerminalHungUp(STDIN_FILENO)) raise(SIGHUP);
}

}  // namespace

bool TerminalReadEvent(Event& ev, int timeoutMs) {
  if (gTerminal == nullptr) return false;
  uint32_t start = TerminalNow();
  for (;;) {
    if (!gReady.empty()) {
      ev = gReady.front();
      gReady.pop_front();
      return true;
    }
    if (!gPendingBytes.empty()) {
      if (DecodePending(false)) continue;
      // An unfinished sequence: wait a little for its rest, else take it as it is.
      bool pasting = StartsPaste(gPendingBytes);
      uint32_t waitStart = TerminalNow();
      wtimeout(stdscr, pasting ? kPasteWaitMs : kEscDelayMs);
      int ch = wgetch(stdscr);
      if (ch == ERR && pasting) {
        // A signal may have cut the wait short: unless it ends the program,
        // the paste waits on for its end.
        NoteLostTerminal();
        EndIfTerminationRequested();
        if (TerminationRequested()) return false;
        if (TerminalNow() - waitStart >= static_cast<uint32_t>(kPasteWaitMs)) DecodePending(true);
      } else if (ch == ERR) {
        DecodePending(true);
      } else if (pasting) {
        // What has come of the paste so far is read at once, so that a long
        // one is decoded once it is whole rather than at every byte. Keys
        // the terminal library made of bytes inside it are no text (a
        // resize meanwhile is kept).
        while (ch != ERR) {
          if (ch < KEY_MIN) gPendingBytes.push_back(static_cast<char>(ch));
          if (ch == KEY_RESIZE) HandleCursesCode(ch);
          wtimeout(stdscr, 0);
          ch = wgetch(stdscr);
        }
      } else if (ch >= KEY_MIN && gPendingBytes == "\x1b") {
        // ESC in front of a key the terminal library decoded: that key with Alt.
        gPendingBytes.clear();
        uint16_t key = 0, shift = 0;
        if (DecodeCursesKey(ch, keyname(ch), key, shift)) {
          PushKey(ModifiedKey(key, shift | kShiftAlt), shift | kShiftAlt);
        } else {
          HandleCursesCode(ch);
        }
      } else if (ch >= KEY_MIN) {
        DecodePending(true);
        HandleCursesCode(ch);
      } else {
        gPendingBytes.push_back(static_cast<char>(ch));
      }
      continue;
    }
    int wait = kTerminationPollMs;
    if (timeoutMs >= 0) {
      uint32_t spent = TerminalNow() - start;
      if (spent >= static_cast<uint32_t>(timeoutMs) && timeoutMs > 0) return false;
      wait = std::min(timeoutMs - static_cast<int>(spent), kTerminationPollMs);
      if (wait < 0) wait = 0;
    }
    wtimeout(stdscr, wait);
    int ch = wgetch(stdscr);
    if (ch == ERR) {
      // A time-out or a signal: a hang-up or termination ends the program here.
      NoteLostTerminal();
      EndIfTerminationRequested();
      // Still here with a request standing: the program is ending for the
      // signal and a shutdown step asks something. Nobody may be there to
      // answer (and a signal must end the program): no event comes.
      if (TerminationRequested()) return false;
      if (timeoutMs == 0) return false;
      if (timeoutMs > 0 && TerminalNow() - start >= static_cast<uint32_t>(timeoutMs)) return false;
      continue;
    }
    if (ch >= KEY_MIN) {
      HandleCursesCode(ch);
    } else {
      gPendingBytes.push_back(static_cast<char>(ch));
    }
  }
}

void TerminalBeep() {
  if (gTerminal != nullptr) beep();
}

void TerminalSuspend() {
  if (gTerminal == nullptr) return;
  DisableMouse();
  SetBracketedPaste(false);
  def_prog_mode();
  endwin();
}

void TerminalResume() {
  if (gTerminal == nullptr) return;
  reset_prog_mode();
  if (gOwnMouse) {
    std::fputs(kMouseOn, stdout);
    std::fflush(stdout);
  }
  SetBracketedPaste(true);
  gCursorState = -1;
  gRedrawAll = true;
  // The size may have changed while the child ran: report it like a resize.
  ScreenState& screen = TheScreen();
  if (LINES != screen.rows || COLS != screen.cols) HandleCursesCode(KEY_RESIZE);
}

void TerminalSuspendedWrite(const std::string& bytes) {
  if (gTerminal == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

void TerminalConsoleWrite(const std::string& text, bool toErrors) {
  FILE* stream = toErrors ? stderr : stdout;
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

void TerminalSuspendedKeyWait(const std::string& prompt) {
  if (gTerminal == nullptr) return;
  std::fputs("\r\n", stdout);
  std::fputs(prompt.c_str(), stdout);
  std::fflush(stdout);
  // The key is read as it comes, without echo, and Ctrl-C is a key like any
  // other here; keys typed while the program ran are not the answer.
  struct termios saved {};
  bool haveModes = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (haveModes) {
    struct termios keys = saved;
    keys.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &keys);
    tcflush(STDIN_FILENO, TCIFLUSH);
  }
  for (;;) {
    EndIfTerminationRequested();
    if (TerminationRequested()) break;
    struct pollfd in {
      STDIN_FILENO, POLLIN, 0
    };
    int ready = poll(&in, 1, kTerminationPollMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      NoteLostTerminal();
      continue;
    }
    char bytes[64];
    ssize_t got = ready > 0 ? read(STDIN_FILENO, bytes, sizeof bytes) : -1;
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      // End of file or an error: the terminal is gone, nobody will answer.
      NoteLostTerminal();
      EndIfTerminationRequested();
      break;
    }
    // The rest of the key's escape sequence belongs to the same key.
    struct pollfd more {
      STDIN_FILENO, POLLIN, 0
    };
    while (poll(&more, 1, kEscDelayMs) > 0 && read(STDIN_FILENO, bytes, sizeof bytes) > 0) {
    }
    break;
  }
  if (haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

uint32_t TerminalNow() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(ts.tv_sec * 1000u + ts.tv_nsec / 1000000);
}
