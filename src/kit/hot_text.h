// Item texts with a hot letter: "&Read\tAlt-R" shows "Read" with R as its
// hot letter and "Alt-R" as the key name written at the right of a menu item.
// "&&" stands for a plain '&'.
#pragma once
#include <cstdint>
#include <string>

#include "kit/keys.h"
#include "kit/window.h"

struct HotText {
  std::string shown;    // the text without '&' and without the key name
  int hotIndex = -1;    // index of the hot letter in shown, -1 when none
  std::string keyName;  // text after "\t"
};

HotText ParseHotText(const std::string& text);
// The hot letter upper-cased, or 0.
char HotLetter(const HotText& text);
// The letter (upper-cased) that a key gives: the Alt letter when `alt` is
// true, else a plain printable letter or digit. 0 for anything else.
char KeyLetter(uint16_t key, bool alt);
// Alt-Space (the window menu key): kKeyAltSpace, or the space key code with
// the Alt shift bit.
bool IsAltSpace(uint16_t key, uint16_t shift);

// True for the keys a modal widget passes on when it has no use for them:
// function and other keys without a character (Alt letters excepted, which
// are hot keys).
bool IsPassedOn(uint16_t key);

// Writes the shown text at a page position, the hot letter in hotAttr.
void WriteHotText(WinHandle w, int row, int col, const HotText& text, uint8_t attr,
                  uint8_t hotAttr);
