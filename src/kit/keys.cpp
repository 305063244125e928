// PC key codes of the US keyboard layout: scan code in the high byte, the
// character (0 for Alt and function keys) in the low byte.
#include "kit/keys.h"

#include <cctype>

namespace {

// Scan codes of the letter keys, 'a' to 'z'.
constexpr uint8_t kLetterScan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// Scan codes of the printable bytes other than letters (0: no key).
uint8_t PunctuationScan(unsigned char ch) {
  // Both characters of a key share its scan code; CharKey adds the byte, so '1' is 0231h and '!'
  // is 0221h. Letters give 0 here, so CharKey has to try kLetterScan first.
  switch (ch) {
    case '1':
    case '!':
      return 0x02;
    case '2':
    case '@':
      return 0x03;
    case '3':
    case '#':
      return 0x04;
    case '4':
    case '$':
      return 0x05;
    case '5':
    case '%':
      return 0x06;
    case '6':
    case '^':
      return 0x07;
    case '7':
    case '&':
      return 0x08;
    case '8':
    case '*':
      return 0x09;
    case '9':
    case '(':
      return 0x0A;
    case '0':
    case ')':
      return 0x0B;
    case '-':
    case '_':
      return 0x0C;
    case '=':
    case '+':
      return 0x0D;
    case '[':
    case '{':
      return 0x1A;
    case ']':
    case '}':
      return 0x1B;
    case ';':
    case ':':
      return 0x27;
    case '\'':
    case '"':
      return 0x28;
    case '`':
    case '~':
      return 0x29;
    case '\\':
    case '|':
      return 0x2B;
    case ',':
    case '<':
      return 0x33;
    case '.':
    case '>':
      return 0x34;
    case '/':
    case '?':
      return 0x35;
    case ' ':
      return 0x39;
    default:
      return 0;
  }
}

}  // namespace

// Either case of a letter gives the same code. The 0 for other characters makes ModifiedKey go on
// to its own rules for '-', '=' and the rest.
uint16_t AltKey(char letterOrDigit) {
  unsigned char ch = static_cast<unsigned char>(letterOrDigit);
  if (std::isalpha(ch)) return static_cast<uint16_t>(kLetterScan[std::tolower(ch) - 'a'] << 8);
  // Alt-1 .. Alt-9 are 7800h .. 8000h, Alt-0 follows them at 8100h.
  if (ch >= '1' && ch <= '9') return static_cast<uint16_t>((0x78 + (ch - '1')) << 8);
  if (ch == '0') return kKeyAlt0;
  return 0;
}

uint16_t CtrlKey(char letter) {
  unsigned char ch = static_cast<unsigned char>(letter);
  if (!std::isalpha(ch)) return 0;
  int index = std::tolower(ch) - 'a';
  // The control character is the letter's place in the alphabet: 'c' has index 2, scan code 2Eh
  // and character 03h, together 2E03h.
  return static_cast<uint16_t>((kLetterScan[index] << 8) | (index + 1));
}

uint16_t CharKey(unsigned char ch) {
  // These bytes belong to keys of their own and must be taken before the control range below,
  // where 0Dh would become Ctrl-M (320Dh) and 09h Ctrl-I (1709h).
  switch (ch) {
    case 0x0D:
      return kKeyEnter;
    case 0x1B:
      return kKeyEsc;
    case 0x09:
      return kKeyTab;
    case 0x08:
      return kKeyBackspace;
    default:
      break;
  }
  // isalpha may accept bytes from 80h up in some locales; the bound keeps the index inside the 26
  // scan codes.
  if (ch < 0x80 && std::isalpha(ch)) {
    return static_cast<uint16_t>((kLetterScan[std::tolower(ch) - 'a'] << 8) | ch);
  }
  if (ch >= 0x01 && ch <= 0x1A) return static_cast<uint16_t>((kLetterScan[ch - 1] << 8) | ch);
  return static_cast<uint16_t>((PunctuationScan(ch) << 8) | ch);
}

// The reverse of AltKey, digits included, with letters in upper case: 2D00h gives 'X', 7900h gives
// '2'. The low byte must be 0, since plain 'x' (2D78h) has the same scan code.
char AltKeyLetter(uint16_t key) {
  if ((key & 0xFF) != 0) return 0;
  uint8_t scan = static_cast<uint8_t>(key >> 8);
  for (int i = 0; i < 26; ++i) {
    if (kLetterScan[i] == scan) return static_cast<char>('A' + i);
  }
  if (scan >= 0x78 && scan <= 0x80) return static_cast<char>('1' + (scan - 0x78));
  if (scan == 0x81) return '0';
  return 0;
}

namespace {

// Function keys F1..F12: plain, Shift, Ctrl and Alt codes (scan codes).
constexpr uint8_t kFunctionScan[4][12] = {
    {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x85, 0x86},
    {0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x87, 0x88},
    {0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x89, 0x8A},
    {0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x8B, 0x8C},
};

// A 0 in ctrl or alt means the combination has no code; ModifiedKey then goes on to the next
// modifier or the plain key.
struct NavigationCodes {
  uint16_t plain, ctrl, alt;
};

// The grey keys with their Ctrl and Alt codes (0: none).
constexpr NavigationCodes kNavigation[] = {
    {kKeyUp, kKeyCtrlUp, kKeyAltUp},
    {kKeyDown, kKeyCtrlDown, kKeyAltDown},
    {kKeyLeft, kKeyCtrlLeft, kKeyAltLeft},
    {kKeyRight, kKeyCtrlRight, kKeyAltRight},
    {kKeyHome, kKeyCtrlHome, kKeyAltHome},
    {kKeyEnd, kKeyCtrlEnd, kKeyAltEnd},
    {kKeyPgUp, kKeyCtrlPgUp, kKeyAltPgUp},
    {kKeyPgDn, kKeyCtrlPgDn, kKeyAltPgDn},
    {kKeyIns, kKeyCtrlIns, kKeyAltIns},
    {kKeyDel, kKeyCtrlDel, kKeyAltDel},
    {kKeyTab, kKeyCtrlTab, kKeyAltTab},
    {kKeyEnter, kKeyCtrlEnter, kKeyAltEnter},
    {kKeyBackspace, kKeyCtrlBackspace, kKeyAltBackspace},
    {kKeyEsc, 0, kKeyAltEsc},
    {kKeyKeypadMinus, kKeyCtrlKeypadMinus, 0},
};

// Gives 0 to 11 for F1 to F12, else -1. Just the plain row is searched, so a code that already
// holds a modifier, such as Shift-F4 (5700h), is not found.
int FunctionKeyIndex(uint16_t key) {
  if ((key & 0xFF) != 0) return -1;
  uint8_t scan = static_cast<uint8_t>(key >> 8);
  for (int i = 0; i < 12; ++i) {
    if (kFunctionScan[0][i] == scan) return i;
  }
  return -1;
}

}  // namespace

uint16_t ModifiedKey(uint16_t plainKey, uint16_t shift) {
  bool alt = (shift & kShiftAlt) != 0;
  bool ctrl = (shift & kShiftCtrl) != 0;
  bool shifted = (shift & (kShiftLeft | kShiftRight)) != 0;
  if (!alt && !ctrl && !shifted) return plainKey;
  int fn = FunctionKeyIndex(plainKey);
  if (fn >= 0) {
    // The index found in the plain row picks the same key in the modifier's row: Ctrl with F4 is
    // row 2, index 3, scan code 61h, so 6100h.
    int row = alt ? 3 : ctrl ? 2 : 1;
    return static_cast<uint16_t>(kFunctionScan[row][fn] << 8);
  }
  // The grey keys are matched before the character rules because Tab, Enter, Backspace and Esc
  // carry characters too: by those rules Alt-Tab would come out as 0F00h, which is kKeyShiftTab.
  for (const NavigationCodes& nav : kNavigation) {
    if (nav.plain != plainKey) continue;
    if (alt && nav.alt) return nav.alt;
    if (ctrl && nav.ctrl) return nav.ctrl;
    if (shifted && plainKey == kKeyTab) return kKeyShiftTab;
    // Shift with the keypad's Ins and Del gives their digit-pad characters.
    if (shifted && plainKey == kKeyIns) return kKeyShiftIns;
    if (shifted && plainKey == kKeyDel) return kKeyShiftDel;
    return plainKey;
  }
  unsigned char ch = static_cast<unsigned char>(plainKey & 0xFF);
  if (ch == 0) return plainKey;
  if (alt) {
    if (uint16_t code = AltKey(static_cast<char>(ch))) return code;
    if (ch == '-') return kKeyAltMinus;
    if (ch == '=') return kKeyAltEquals;
    // Other keys keep their scan code without the character: ';' (273Bh) gives 2700h. A byte with
    // no scan code stays as it is, since its code would otherwise become 0.
    uint8_t scan = static_cast<uint8_t>(plainKey >> 8);
    return scan ? static_cast<uint16_t>(scan << 8) : plainKey;
  }
  if (ctrl) {
    if (uint16_t code = CtrlKey(static_cast<char>(ch))) return code;
    return plainKey;
  }
  return plainKey;
}
