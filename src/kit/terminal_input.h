// Decoding of terminal input into PC key codes and mouse presses: pure
// functions (bytes in, key code out) used by the ncurses backend.
#pragma once
#include <cstdint>
#include <string>

enum class TermInputKind {
  Incomplete,  // a sequence has begun; wait for more bytes (up to the ESC delay)
  Key,
  Mouse,
  Ignored,  // a complete sequence that means nothing to the kit (consume it)
  Paste,    // a bracketed paste: text holds what was pasted
};

// The terminal's bracketed paste: while the mode is on, a paste comes
// between these two sequences, so that it can be told from typing.
constexpr const char* kPasteStart = "\x1b[200~";
constexpr const char* kPasteEnd = "\x1b[201~";

struct TermInput {
  TermInputKind kind = TermInputKind::Ignored;
  size_t length = 0;  // bytes used from the start of the input
  uint16_t key = 0;
  uint16_t shift = 0;
  // Mouse: button 0 left, 1 middle, 2 right, 3 release / other; screen cell (0-based).
  int button = 0;
  bool press = false;
  int row = 0, col = 0;
  std::string text;  // Paste: the bytes between the two markers
};

// Decodes the first input at the start of bytes (not empty). With final set
// no more bytes are coming soon (the ESC delay has passed): a lone ESC is
// then the Esc key, and a sequence cut short is taken as Alt plus its second
// byte. ESC followed by a key is that key with Alt. Understood: CSI and SS3
// cursor, editing and function keys with xterm modifier parameters
// ("\e[6;5~" Ctrl-PgDn, "\e[24;3~" Alt-F12, "\e[Z" Shift-Tab), the Linux
// console's F1..F5, the keypad in application mode, xterm SGR and X10 mouse
// reports, UTF-8 characters (as their CP437 byte; kKeyNoGlyph for one that
// CP437 has no glyph for) and control bytes. A bracketed paste is Incomplete
// until its end marker has come; with final set (its end was lost) it is
// what came of it.
TermInput DecodeTerminalInput(const std::string& bytes, bool final);
// True when bytes begin a bracketed paste (its start marker has come).
bool StartsPaste(const std::string& bytes);
// The key that typing the character of a Unicode code point gives: the key
// of its CP437 byte, or kKeyNoGlyph (also for the glyphs of the control
// bytes, which type no text).
uint16_t CodePointKey(char32_t codePoint);

// Maps an ncurses key code (keypad mode) to a PC key code; name is
// keyname(code), used for the extended xterm keys ("kNXT5" Ctrl-PgDn). False
// for codes the kit does not use.
bool DecodeCursesKey(int code, const char* name, uint16_t& key, uint16_t& shift);

// Double-click detection: a left press within kDoubleClickMs of the previous
// one on the same cell is a double click (and the next press starts afresh).
constexpr uint32_t kDoubleClickMs = 400;
struct ClickTracker {
  bool valid = false;
  uint32_t time = 0;
  int row = 0, col = 0;
};
bool IsDoubleClick(ClickTracker& tracker, uint32_t time, int row, int col);
