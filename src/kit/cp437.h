// The PC code page (CP437) as Unicode: how the terminal backend shows each
// byte of the grid, control bytes included (as their PC glyphs).
#pragma once
#include <cstdint>
#include <string>

// The Unicode code point of the byte's CP437 glyph (00h shows as a blank).
char32_t Cp437ToUnicode(uint8_t byte);
// The same glyph encoded as UTF-8.
std::string Cp437ToUtf8(uint8_t byte);
// The byte whose glyph is the code point (ASCII maps to itself), or -1.
int UnicodeToCp437(char32_t codePoint);
// A plain ASCII stand-in for terminals without UTF-8 (never a control byte).
char Cp437ToAscii(uint8_t byte);
