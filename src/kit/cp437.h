// The PC code page (CP437) as Unicode: how the terminal backend shows each
// byte of the grid, control bytes included (as their PC glyphs), and the
// UTF-8 the terminal sends read back into it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The Unicode code point of the byte's CP437 glyph (00h shows as a blank).
char32_t Cp437ToUnicode(uint8_t byte);
// The same glyph encoded as UTF-8.
std::string Cp437ToUtf8(uint8_t byte);
// The byte whose glyph is the code point (ASCII maps to itself), or -1.
int UnicodeToCp437(char32_t codePoint);
// The UTF-8 character that starts at bytes[pos] (a byte of 80h or more).
// length: its bytes, 0 when the byte starts none (a stray continuation
// byte, a lead byte followed by a byte that continues nothing) or when the
// bytes end before it does (cutShort). overlong: the code point was written
// with more bytes than it needs.
struct Utf8Char {
  size_t length = 0;
  char32_t codePoint = 0;
  bool cutShort = false;
  bool overlong = false;
};
Utf8Char DecodeUtf8Char(std::string_view bytes, size_t pos);
// A plain ASCII stand-in for terminals without UTF-8 (never a control byte).
char Cp437ToAscii(uint8_t byte);
