/*
 * Pins the 16-bit key codes, with the scan code in the high byte and the character in the low
 * byte. Codes are computed in two ways, from a character for plain, Ctrl and Alt keys, and from a
 * plain key joined with a shift state. The tests compare both with literal values and with the
 * named constants, so a key table and the computed codes cannot drift apart. A result of 0 stands
 * for a combination that has no code.
 */
#include "kit/keys.h"

#include <gtest/gtest.h>

// Letters give the same code in both cases. The digits follow their order on the keyboard, so '0'
// comes after '9': 0x7800 for '1', 0x8000 for '9', 0x8100 for '0'.
TEST(Keys, AltLettersAndDigitsFollowTheUsLayout) {
  const struct {
    char ch;
    uint16_t code;
  } cases[] = {{'a', 0x1E00}, {'Z', 0x2C00}, {'x', 0x2D00}, {'q', 0x1000}, {'m', 0x3200},
               {'r', 0x1300}, {'e', 0x1200}, {'f', 0x2100}, {'1', 0x7800}, {'9', 0x8000},
               {'0', 0x8100}, {'-', 0},      {' ', 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(AltKey(c.ch), c.code) << c.ch;
    // A code of 0 has no letter to turn back into; the others come back in upper case.
    if (c.code != 0) {
      EXPECT_EQ(AltKeyLetter(c.code), std::toupper(c.ch)) << c.ch;
    }
  }
  EXPECT_EQ(AltKeyLetter(0x1E01), 0);  // Ctrl-A is no Alt key
  EXPECT_EQ(AltKeyLetter(kKeyF1), 0);
}

// The named letter keys are the codes CtrlKey and AltKey compute, so a key
// table that uses a name binds the key the user presses.
TEST(Keys, NamedLetterKeysAreTheComputedCodes) {
  // Both arrays must stay in alphabetical order, because the loop below pairs index i with the
  // letter 'a' + i.
  const uint16_t ctrl[26] = {kKeyCtrlA, kKeyCtrlB, kKeyCtrlC, kKeyCtrlD, kKeyCtrlE, kKeyCtrlF,
                             kKeyCtrlG, kKeyCtrlH, kKeyCtrlI, kKeyCtrlJ, kKeyCtrlK, kKeyCtrlL,
                             kKeyCtrlM, kKeyCtrlN, kKeyCtrlO, kKeyCtrlP, kKeyCtrlQ, kKeyCtrlR,
                             kKeyCtrlS, kKeyCtrlT, kKeyCtrlU, kKeyCtrlV, kKeyCtrlW, kKeyCtrlX,
                             kKeyCtrlY, kKeyCtrlZ};
  const uint16_t alt[26] = {kKeyAltA, kKeyAltB, kKeyAltC, kKeyAltD, kKeyAltE, kKeyAltF, kKeyAltG,
                            kKeyAltH, kKeyAltI, kKeyAltJ, kKeyAltK, kKeyAltL, kKeyAltM, kKeyAltN,
                            kKeyAltO, kKeyAltP, kKeyAltQ, kKeyAltR, kKeyAltS, kKeyAltT, kKeyAltU,
                            kKeyAltV, kKeyAltW, kKeyAltX, kKeyAltY, kKeyAltZ};
  for (int i = 0; i < 26; ++i) {
    char letter = static_cast<char>('a' + i);
    EXPECT_EQ(ctrl[i], CtrlKey(letter)) << letter;
    EXPECT_EQ(alt[i], AltKey(letter)) << letter;
  }
  EXPECT_EQ(kKeyAlt1, AltKey('1'));
  EXPECT_EQ(kKeyAlt0, AltKey('0'));
}

// Ctrl keeps the letter's scan code and puts its place in the alphabet in the low byte: Z is the
// 26th, so 0x2C1A. Upper and lower case differ in the low byte alone, 0x41 against 0x61.
TEST(Keys, CtrlAndCharKeys) {
  EXPECT_EQ(CtrlKey('a'), 0x1E01);
  EXPECT_EQ(CtrlKey('Z'), 0x2C1A);
  EXPECT_EQ(CtrlKey('1'), 0);
  EXPECT_EQ(CharKey('a'), 0x1E61);
  EXPECT_EQ(CharKey('A'), 0x1E41);
  EXPECT_EQ(CharKey('1'), 0x0231);
  EXPECT_EQ(CharKey(' '), kKeySpace);
  EXPECT_EQ(CharKey('\r'), kKeyEnter);
  EXPECT_EQ(CharKey(0x1B), kKeyEsc);
  EXPECT_EQ(CharKey(0x84), 0x0084);  // no key on the US layout: scan code 0
}

// For characters, Alt clears the low byte (0x2D78 to 0x2D00) and Ctrl turns it into the control
// character (0x2E63 to 0x2E03). A key without a code for the modifier, such as Up with Shift,
// keeps its plain code.
TEST(Keys, ModifiedKeysGiveThePcCodes) {
  const struct {
    uint16_t plain, shift, code;
  } cases[] = {
      {kKeyPgDn, kShiftCtrl, kKeyCtrlPgDn},
      {kKeyPgUp, kShiftCtrl, kKeyCtrlPgUp},
      {kKeyHome, kShiftCtrl, kKeyCtrlHome},
      {kKeyEnd, kShiftCtrl, kKeyCtrlEnd},
      {kKeyLeft, kShiftCtrl, kKeyCtrlLeft},
      {kKeyF12, kShiftAlt, kKeyAltF12},
      {kKeyF12, kShiftCtrl, kKeyCtrlF12},
      {kKeyF4, kShiftAlt, kKeyAltF4},
      {kKeyF4, kShiftLeft, kKeyShiftF4},
      {kKeyTab, kShiftLeft, kKeyShiftTab},
      {CharKey('x'), kShiftAlt, 0x2D00},
      {CharKey('c'), kShiftCtrl, 0x2E03},
      {kKeyUp, kShiftLeft, kKeyUp},
      {kKeyF1, 0, kKeyF1},
      // the edit control's block and paste keys
      {kKeyIns, kShiftLeft, kKeyShiftIns},
      {kKeyDel, kShiftRight, kKeyShiftDel},
      {kKeyIns, kShiftCtrl, kKeyCtrlIns},
      {kKeyBackspace, kShiftCtrl, kKeyCtrlBackspace},
      {kKeyF8, kShiftCtrl, 0x6500},
      {kKeyF6, kShiftAlt, 0x6D00},
      {kKeyF6, kShiftLeft, 0x5900},
      {kKeyKeypadMinus, kShiftCtrl, kKeyCtrlKeypadMinus},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ModifiedKey(c.plain, c.shift), c.code) << std::hex << c.plain << " " << c.shift;
  }
}
