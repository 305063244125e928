// Key codes: the PC's 16-bit codes, scan code * 256 + character.
#pragma once
#include <cstdint>

constexpr uint16_t kKeyEsc = 0x011B;
constexpr uint16_t kKeyEnter = 0x1C0D;
constexpr uint16_t kKeyTab = 0x0F09;
constexpr uint16_t kKeyShiftTab = 0x0F00;
constexpr uint16_t kKeyBackspace = 0x0E08;
constexpr uint16_t kKeySpace = 0x3920;
constexpr uint16_t kKeyUp = 0x4800;
constexpr uint16_t kKeyDown = 0x5000;
constexpr uint16_t kKeyLeft = 0x4B00;
constexpr uint16_t kKeyRight = 0x4D00;
constexpr uint16_t kKeyPgUp = 0x4900;
constexpr uint16_t kKeyPgDn = 0x5100;
constexpr uint16_t kKeyHome = 0x4700;
constexpr uint16_t kKeyEnd = 0x4F00;
constexpr uint16_t kKeyIns = 0x5200;
constexpr uint16_t kKeyDel = 0x5300;
constexpr uint16_t kKeyCtrlPgUp = 0x8400;
constexpr uint16_t kKeyCtrlPgDn = 0x7600;
constexpr uint16_t kKeyCtrlHome = 0x7700;
constexpr uint16_t kKeyCtrlEnd = 0x7500;
constexpr uint16_t kKeyCtrlLeft = 0x7300;
constexpr uint16_t kKeyCtrlRight = 0x7400;
constexpr uint16_t kKeyF1 = 0x3B00;
constexpr uint16_t kKeyF2 = 0x3C00;
constexpr uint16_t kKeyF3 = 0x3D00;
constexpr uint16_t kKeyF4 = 0x3E00;
constexpr uint16_t kKeyF5 = 0x3F00;
constexpr uint16_t kKeyF6 = 0x4000;
constexpr uint16_t kKeyF7 = 0x4100;
constexpr uint16_t kKeyF8 = 0x4200;
constexpr uint16_t kKeyF9 = 0x4300;
constexpr uint16_t kKeyF10 = 0x4400;
constexpr uint16_t kKeyF11 = 0x8500;
constexpr uint16_t kKeyF12 = 0x8600;
constexpr uint16_t kKeyCtrlF12 = 0x8A00;
constexpr uint16_t kKeyAltF12 = 0x8C00;
constexpr uint16_t kKeyAltF4 = 0x6B00;
constexpr uint16_t kKeyShiftF4 = 0x5700;

// Alt + letter or digit (0 for anything else): Alt-X is 2D00h.
uint16_t AltKey(char letterOrDigit);
// Ctrl + letter: Ctrl-A is 1E01h.
uint16_t CtrlKey(char letter);
// The key code of a plain printable byte (scan code of the US layout where
// there is one, else 0, plus the byte).
uint16_t CharKey(unsigned char ch);
// The letter of an Alt key code, or 0.
char AltKeyLetter(uint16_t key);

// Shift state bits as the PC keeps them (Event::shift).
constexpr uint16_t kShiftRight = 0x01;
constexpr uint16_t kShiftLeft = 0x02;
constexpr uint16_t kShiftCtrl = 0x04;
constexpr uint16_t kShiftAlt = 0x08;

constexpr uint16_t kKeyCtrlUp = 0x8D00;
constexpr uint16_t kKeyCtrlDown = 0x9100;
constexpr uint16_t kKeyAltEsc = 0x0100;
constexpr uint16_t kKeyShiftIns = 0x5230;
constexpr uint16_t kKeyShiftDel = 0x532E;
constexpr uint16_t kKeyCtrlIns = 0x9200;
constexpr uint16_t kKeyCtrlBackspace = 0x0E7F;
// The keypad's grey minus as the edit keys take it (no character), and with
// Ctrl.
constexpr uint16_t kKeyKeypadMinus = 0x4A00;
constexpr uint16_t kKeyCtrlKeypadMinus = 0x8E00;

// The code of a plain key (a code above, a CharKey or a function key) pressed
// with the modifiers in shift (kShiftCtrl, kShiftAlt, either shift bit): for
// example Ctrl with kKeyPgDn gives kKeyCtrlPgDn, Alt with F12 kKeyAltF12,
// Shift with Tab kKeyShiftTab, Alt with 'x' AltKey('x'). Combinations the PC
// has no code for give the plain key back. Alt wins over Ctrl over Shift.
uint16_t ModifiedKey(uint16_t plainKey, uint16_t shift);
