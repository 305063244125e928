// Key codes: the PC's 16-bit codes, scan code * 256 + character. Every key
// code the program binds or compares is named here, once; key tables and
// key handlers use the names (tests/checks/key_codes_test.sh keeps raw codes
// out of them).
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
constexpr uint16_t kKeyShiftF6 = 0x5900;
constexpr uint16_t kKeyCtrlF2 = 0x5F00;
constexpr uint16_t kKeyCtrlF3 = 0x6000;
constexpr uint16_t kKeyCtrlF4 = 0x6100;
constexpr uint16_t kKeyCtrlF6 = 0x6300;
constexpr uint16_t kKeyCtrlF7 = 0x6400;
constexpr uint16_t kKeyCtrlF8 = 0x6500;
constexpr uint16_t kKeyAltF1 = 0x6800;
constexpr uint16_t kKeyAltF6 = 0x6D00;

// Ctrl + letter: the letter's scan code and the control character (the same
// codes CtrlKey gives).
constexpr uint16_t kKeyCtrlA = 0x1E01;
constexpr uint16_t kKeyCtrlB = 0x3002;
constexpr uint16_t kKeyCtrlC = 0x2E03;
constexpr uint16_t kKeyCtrlD = 0x2004;
constexpr uint16_t kKeyCtrlE = 0x1205;
constexpr uint16_t kKeyCtrlF = 0x2106;
constexpr uint16_t kKeyCtrlG = 0x2207;
constexpr uint16_t kKeyCtrlH = 0x2308;
constexpr uint16_t kKeyCtrlI = 0x1709;
constexpr uint16_t kKeyCtrlJ = 0x240A;
constexpr uint16_t kKeyCtrlK = 0x250B;
constexpr uint16_t kKeyCtrlL = 0x260C;
constexpr uint16_t kKeyCtrlM = 0x320D;
constexpr uint16_t kKeyCtrlN = 0x310E;
constexpr uint16_t kKeyCtrlO = 0x180F;
constexpr uint16_t kKeyCtrlP = 0x1910;
constexpr uint16_t kKeyCtrlQ = 0x1011;
constexpr uint16_t kKeyCtrlR = 0x1312;
constexpr uint16_t kKeyCtrlS = 0x1F13;
constexpr uint16_t kKeyCtrlT = 0x1414;
constexpr uint16_t kKeyCtrlU = 0x1615;
constexpr uint16_t kKeyCtrlV = 0x2F16;
constexpr uint16_t kKeyCtrlW = 0x1117;
constexpr uint16_t kKeyCtrlX = 0x2D18;
constexpr uint16_t kKeyCtrlY = 0x1519;
constexpr uint16_t kKeyCtrlZ = 0x2C1A;

// Alt + letter or digit: the key's scan code, no character (the same codes
// AltKey gives). Alt-0 follows Alt-9; Alt with '-' and '=' have codes of
// their own.
constexpr uint16_t kKeyAltA = 0x1E00;
constexpr uint16_t kKeyAltB = 0x3000;
constexpr uint16_t kKeyAltC = 0x2E00;
constexpr uint16_t kKeyAltD = 0x2000;
constexpr uint16_t kKeyAltE = 0x1200;
constexpr uint16_t kKeyAltF = 0x2100;
constexpr uint16_t kKeyAltG = 0x2200;
constexpr uint16_t kKeyAltH = 0x2300;
constexpr uint16_t kKeyAltI = 0x1700;
constexpr uint16_t kKeyAltJ = 0x2400;
constexpr uint16_t kKeyAltK = 0x2500;
constexpr uint16_t kKeyAltL = 0x2600;
constexpr uint16_t kKeyAltM = 0x3200;
constexpr uint16_t kKeyAltN = 0x3100;
constexpr uint16_t kKeyAltO = 0x1800;
constexpr uint16_t kKeyAltP = 0x1900;
constexpr uint16_t kKeyAltQ = 0x1000;
constexpr uint16_t kKeyAltR = 0x1300;
constexpr uint16_t kKeyAltS = 0x1F00;
constexpr uint16_t kKeyAltT = 0x1400;
constexpr uint16_t kKeyAltU = 0x1600;
constexpr uint16_t kKeyAltV = 0x2F00;
constexpr uint16_t kKeyAltW = 0x1100;
constexpr uint16_t kKeyAltX = 0x2D00;
constexpr uint16_t kKeyAltY = 0x1500;
constexpr uint16_t kKeyAltZ = 0x2C00;
constexpr uint16_t kKeyAlt1 = 0x7800;
constexpr uint16_t kKeyAlt0 = 0x8100;
constexpr uint16_t kKeyAltMinus = 0x8200;
constexpr uint16_t kKeyAltEquals = 0x8300;
// Alt-Space as the keyboard gives it (scan code of the space bar, no
// character).
constexpr uint16_t kKeyAltSpace = 0x3900;
// Ctrl-2 (Ctrl-@): the NUL character.
constexpr uint16_t kKeyCtrl2 = 0x0300;
// '<' and '>' with their keys' scan codes (the keys of ',' and '.').
constexpr uint16_t kKeyLess = 0x333C;
constexpr uint16_t kKeyGreater = 0x343E;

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
constexpr uint16_t kKeyCtrlDel = 0x9300;
constexpr uint16_t kKeyCtrlTab = 0x9400;
constexpr uint16_t kKeyCtrlBackspace = 0x0E7F;
// Ctrl-Enter carries LF as its character.
constexpr uint16_t kKeyCtrlEnter = 0x1C0A;
// The grey keys with Alt: their own scan codes, no character.
constexpr uint16_t kKeyAltUp = 0x9800;
constexpr uint16_t kKeyAltDown = 0xA000;
constexpr uint16_t kKeyAltLeft = 0x9B00;
constexpr uint16_t kKeyAltRight = 0x9D00;
constexpr uint16_t kKeyAltHome = 0x9700;
constexpr uint16_t kKeyAltEnd = 0x9F00;
constexpr uint16_t kKeyAltPgUp = 0x9900;
constexpr uint16_t kKeyAltPgDn = 0xA100;
constexpr uint16_t kKeyAltIns = 0xA200;
constexpr uint16_t kKeyAltDel = 0xA300;
constexpr uint16_t kKeyAltTab = 0xA500;
constexpr uint16_t kKeyAltEnter = 0x1C00;
constexpr uint16_t kKeyAltBackspace = 0x0E00;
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

// What WaitForKey returns for a mouse click: no key of the PC has this code.
constexpr uint16_t kKeyClick = 0xFFFE;
// A typed character that the PC code page (CP437) has no glyph for, such as
// the euro sign: it cannot go into a text, so it only sounds a tone. No key
// of the PC has this code either.
constexpr uint16_t kKeyNoGlyph = 0xFFFD;
