// Text with the kit's in-line escapes, laid out as rows of cells: ESC V
// centres its line, ESC A and one byte set the attribute of what follows,
// ESC L makes what follows blink. The attribute and blinking carry on over
// line breaks until changed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kit/screen.h"

struct BoxLine {
  std::vector<Cell> cells;
  bool centred = false;
};

constexpr uint8_t kBlinkBit = 0x80;

// The kit's in-line escapes: a line starting with kCentre is centred; kAttr
// and one byte set the colour attribute; kBlink makes the rest blink.
inline constexpr const char* kCentre = "\x1bV";
inline constexpr const char* kAttr =
    "\x1b"
    "A";
inline constexpr const char* kBlink = "\x1bL";

// Centres every line of text (puts kCentre after each line break too).
std::string Centred(const std::string& text);

// The escape that starts at text[at], if one does: applies it to attr (ESC A,
// ESC L) or centred (ESC V) and returns how many bytes it takes; 0 when no
// complete escape starts there (the byte is then plain text).
size_t ApplyStyleEscape(const std::string& text, size_t at, uint8_t& attr, bool& centred);

// Splits the text at '\n' and resolves the escapes, starting with baseAttr.
// Lines longer than maxWidth are wrapped at the last blank before the limit
// (or cut there when there is none); the rest of a centred line stays centred.
std::vector<BoxLine> LayoutBoxText(const std::string& text, uint8_t baseAttr, int maxWidth);
