// Terminal input decoder: escape sequences, Alt prefixes, xterm modifiers,
// keypad, mouse reports and UTF-8 into PC codes.
#include "kit/terminal_input.h"

#include <curses.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "kit/cp437.h"
#include "kit/keys.h"

namespace {

// Turns the bytes at the front of an input buffer into one event per call. DecodeTerminalInput
// looks at the first bytes and hands over to the paste, CSI, SS3 or plain decoder; each result
// says how many bytes it used, so the caller removes those and calls again. When the bytes could
// still grow into something longer, the answer is Incomplete and the caller keeps them, unless
// `final` is set, which forces a decision on what is there. DecodeCursesKey serves the keys
// ncurses has already decoded and yields the same key codes and shift bits. Nothing is remembered
// between calls here; the double-click test keeps its state in the caller's tracker.
constexpr unsigned char kEsc = 0x1B;

TermInput MakeKey(size_t length, uint16_t key, uint16_t shift) {
  TermInput in;
  in.kind = TermInputKind::Key;
  in.length = length;
  in.key = ModifiedKey(key, shift);
  in.shift = shift;
  return in;
}

// Bytes that mean nothing to the program still need their length, so that the caller drops them
// and does not read them as typed text.
TermInput MakeIgnored(size_t length) {
  TermInput in;
  in.kind = TermInputKind::Ignored;
  in.length = length;
  return in;
}

// A typed character CP437 has no glyph for: a key of its own, never
// changed by modifiers (Alt with it is no Alt key).
TermInput MakeNoGlyph(size_t length, uint16_t shift) {
  TermInput in;
  in.kind = TermInputKind::Key;
  in.length = length;
  in.key = kKeyNoGlyph;
  in.shift = shift;
  return in;
}

TermInput MakeIncomplete() {
  TermInput in;
  in.kind = TermInputKind::Incomplete;
  return in;
}

// The text between the markers is taken literally, so escape sequences and line ends inside a
// paste never act as keys. Until the end marker comes the whole buffer is kept, and each call
// searches it again from the start.
TermInput DecodePaste(const std::string& bytes, bool final) {
  const size_t start = std::strlen(kPasteStart);
  size_t end = bytes.find(kPasteEnd, start);
  if (end == std::string::npos && !final) return MakeIncomplete();
  TermInput in;
  in.kind = TermInputKind::Paste;
  // Only reached without an end marker when `final` is set: all that has come is the text, and the
  // whole buffer is used up.
  if (end == std::string::npos) {
    in.text = bytes.substr(start);
    in.length = bytes.size();
  } else {
    in.text = bytes.substr(start, end - start);
    // Counts both markers; bytes typed after the paste stay in the buffer for the next call.
    in.length = end + std::strlen(kPasteEnd);
  }
  return in;
}

// xterm modifier parameter (1 + bits: 1 shift, 2 alt, 4 ctrl, 8 meta) to PC bits.
uint16_t ModifierBits(int param) {
  // A missing parameter reads as 0 and a plain key as 1, both without modifiers. Parameter 6 gives
  // bits 5, that is Shift and Ctrl.
  if (param < 2) return 0;
  int bits = param - 1;
  uint16_t shift = 0;
  if (bits & 1) shift |= kShiftLeft;
  if (bits & (2 | 8)) shift |= kShiftAlt;
  if (bits & 4) shift |= kShiftCtrl;
  return shift;
}

uint16_t FunctionKey(int n) {
  static constexpr uint16_t kKeys[12] = {kKeyF1, kKeyF2, kKeyF3, kKeyF4,  kKeyF5,  kKeyF6,
                                         kKeyF7, kKeyF8, kKeyF9, kKeyF10, kKeyF11, kKeyF12};
  // 0 stands for no such key, as in LetterKey, TildeKey and KeypadKey.
  return n >= 1 && n <= 12 ? kKeys[n - 1] : 0;
}

// Final letters shared by CSI and SS3 sequences.
uint16_t LetterKey(unsigned char final) {
  switch (final) {
    case 'A':
      return kKeyUp;
    case 'B':
      return kKeyDown;
    case 'C':
      return kKeyRight;
    case 'D':
      return kKeyLeft;
    case 'H':
      return kKeyHome;
    case 'F':
      return kKeyEnd;
    case 'P':
      return kKeyF1;
    case 'Q':
      return kKeyF2;
    case 'R':
      return kKeyF3;
    case 'S':
      return kKeyF4;
    default:
      return 0;
  }
}

// The number codes of "\e[n~".
uint16_t TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return kKeyHome;
    case 2:
      return kKeyIns;
    case 3:
      return kKeyDel;
    case 4:
    case 8:
      return kKeyEnd;
    case 5:
      return kKeyPgUp;
    case 6:
      return kKeyPgDn;
    case 11:
      return kKeyF1;
    case 12:
      return kKeyF2;
    case 13:
      return kKeyF3;
    case 14:
      return kKeyF4;
    case 15:
      return kKeyF5;
    case 17:
      return kKeyF6;
    case 18:
      return kKeyF7;
    case 19:
      return kKeyF8;
    case 20:
      return kKeyF9;
    case 21:
      return kKeyF10;
    case 23:
      return kKeyF11;
    case 24:
      return kKeyF12;
    default:
      return 0;
  }
}

// Returns at least one entry even for empty text, which is why callers read p[0] unchecked. An
// empty field counts as 0: "1;5" gives {1, 5}, ";5" gives {0, 5} and "" gives {0}. Characters
// other than digits and separators are skipped.
std::vector<int> SplitParams(const std::string& params) {
  std::vector<int> out;
  int value = 0;
  bool any = false;
  for (char ch : params) {
    if (ch >= '0' && ch <= '9') {
      value = value * 10 + (ch - '0');
      any = true;
      // The cap keeps a long run of digits from overflowing the int on the next multiplication by
      // ten.
      if (value > 100000) value = 100000;
    } else if (ch == ';' || ch == ':') {
      out.push_back(any ? value : 0);
      value = 0;
      any = false;
    }
  }
  out.push_back(any ? value : 0);
  return out;
}

// `params` still begins with '<', which substr(1) cuts off. With "<0;10;5" and final 'M' the
// result is a press of button 0 at column 9, row 4.
TermInput DecodeSgrMouse(const std::string& params, unsigned char final, size_t length) {
  std::vector<int> p = SplitParams(params.substr(1));
  if (p.size() < 3) return MakeIgnored(length);
  TermInput in;
  in.kind = TermInputKind::Mouse;
  in.length = length;
  int b = p[0];
  // Motion and wheel reports are not presses.
  in.button = (b & (32 | 64)) ? 3 : (b & 3);
  // Here a release keeps its button number and differs only by the final 'm', unlike the X10 form,
  // where button 3 means release.
  in.press = final == 'M' && in.button != 3;
  in.col = p[1] - 1;
  in.row = p[2] - 1;
  // Cells count from 1; a report of cell 0 names no cell of the screen.
  if (in.col < 0 || in.row < 0) return MakeIgnored(length);
  if (b & 4) in.shift |= kShiftLeft;
  if (b & 8) in.shift |= kShiftAlt;
  if (b & 16) in.shift |= kShiftCtrl;
  return in;
}

TermInput DecodeCsi(const std::string& bytes, bool final) {
  // bytes starts with ESC '['.
  size_t i = 2;
  // ESC [ with nothing after it in time was typed by hand as Alt+[.
  if (i >= bytes.size()) return final ? MakeKey(2, CharKey('['), kShiftAlt) : MakeIncomplete();
  unsigned char first = static_cast<unsigned char>(bytes[i]);
  // Must be tested before the parameter scan, which would take this 'M' as the final letter and
  // leave the three raw bytes to be read as typing.
  if (first == 'M') {  // X10 mouse: three raw bytes follow
    if (bytes.size() < 6) return final ? MakeIgnored(bytes.size()) : MakeIncomplete();
    TermInput in;
    in.kind = TermInputKind::Mouse;
    in.length = 6;
    // The button byte is sent with 32 added, and coordinates with 32 added to a count from 1, so a
    // byte of 33 is row or column 0.
    int b = static_cast<unsigned char>(bytes[3]) - 32;
    in.button = (b & (32 | 64)) ? 3 : (b & 3);
    in.press = in.button != 3;
    in.col = static_cast<unsigned char>(bytes[4]) - 33;
    in.row = static_cast<unsigned char>(bytes[5]) - 33;
    // Coordinates are sent as 33 and up; a smaller byte names no cell.
    if (in.col < 0 || in.row < 0) return MakeIgnored(6);
    return in;
  }
  if (first == '[') {  // Linux console F1..F5: ESC [ [ A..E
    if (bytes.size() < 4) return final ? MakeIgnored(bytes.size()) : MakeIncomplete();
    unsigned char ch = static_cast<unsigned char>(bytes[3]);
    if (ch >= 'A' && ch <= 'E') return MakeKey(4, FunctionKey(ch - 'A' + 1), 0);
    return MakeIgnored(4);
  }
  std::string params;
  while (i < bytes.size()) {
    unsigned char ch = static_cast<unsigned char>(bytes[i]);
    // Parameter and intermediate bytes are gathered until a final byte, 0x40 to 0x7E, ends the
    // sequence.
    if (ch >= 0x20 && ch <= 0x3F) {
      params.push_back(static_cast<char>(ch));
      ++i;
      continue;
    }
    // The length stops short of the offending byte, so it is decoded afresh: in ESC [ 1 ESC the
    // first three bytes go and the second ESC can start a new sequence.
    if (ch < 0x40 || ch > 0x7E) return MakeIgnored(i);  // broken sequence: drop what came
    size_t length = i + 1;
    if (!params.empty() && params[0] == '<') {
      return (ch == 'M' || ch == 'm') ? DecodeSgrMouse(params, ch, length) : MakeIgnored(length);
    }
    std::vector<int> p = SplitParams(params);
    if (ch == '~' || ch == '^' || ch == '$' || ch == '@') {
      // The first number names the key and the second its modifiers: ESC [ 3 ; 5 ~ is Del with
      // Ctrl.
      uint16_t key = TildeKey(p[0]);
      if (!key) return MakeIgnored(length);
      uint16_t shift = p.size() > 1 ? ModifierBits(p[1]) : 0;
      if (ch == '^') shift |= kShiftCtrl;  // rxvt
      if (ch == '$') shift |= kShiftLeft;
      if (ch == '@') shift |= kShiftCtrl | kShiftLeft;
      return MakeKey(length, key, shift);
    }
    if (ch == 'Z') return MakeKey(length, kKeyShiftTab, kShiftLeft);
    // With a final letter the first number is only a filler and is not looked at: ESC [ 1 ; 5 C is
    // Right with Ctrl.
    uint16_t key = LetterKey(ch);
    if (!key) return MakeIgnored(length);
    uint16_t shift = p.size() > 1 ? ModifierBits(p[1]) : 0;
    return MakeKey(length, key, shift);
  }
  // The bytes ran out before a final byte came.
  return final ? MakeIgnored(bytes.size()) : MakeIncomplete();
}

// Keypad keys of application mode: ESC O followed by these.
uint16_t KeypadKey(unsigned char ch) {
  switch (ch) {
    case 'M':
      return kKeyEnter;
    case 'j':
      return CharKey('*');
    case 'k':
      return CharKey('+');
    case 'l':
      return CharKey(',');
    case 'm':
      return CharKey('-');
    case 'n':
      return CharKey('.');
    case 'o':
      return CharKey('/');
    case 'X':
      return CharKey('=');
    default:
      break;
  }
  // The letters p to y stand for 0 to 9 in order, so 's' is '3'.
  if (ch >= 'p' && ch <= 'y') return CharKey(static_cast<unsigned char>('0' + (ch - 'p')));
  return 0;
}

TermInput DecodeSs3(const std::string& bytes, bool final) {
  size_t i = 2;
  std::string params;
  // Some terminals put the modifiers between the O and the letter.
  while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) {
    params.push_back(bytes[i]);
    ++i;
  }
  if (i >= bytes.size()) {
    if (!final) return MakeIncomplete();
    // A bare ESC O is Alt+O typed by hand; with digits behind it, it is a broken sequence and is
    // dropped.
    return params.empty() ? MakeKey(2, CharKey('O'), kShiftAlt) : MakeIgnored(bytes.size());
  }
  unsigned char ch = static_cast<unsigned char>(bytes[i]);
  size_t length = i + 1;
  std::vector<int> p = SplitParams(params);
  // A lone number is the modifier itself, while of two the second is: both "5" and "1;5" give
  // Ctrl. Without numbers p[0] is 0, which gives no modifier.
  uint16_t shift = ModifierBits(p.size() > 1 ? p[1] : p[0]);
  if (uint16_t key = LetterKey(ch)) return MakeKey(length, key, shift);
  if (uint16_t key = KeypadKey(ch)) return MakeKey(length, key, shift);
  return MakeIgnored(length);
}

// One byte that is not ESC (or a UTF-8 character starting with it).
TermInput DecodePlain(const std::string& bytes, size_t start, bool final, uint16_t shift) {
  unsigned char ch = static_cast<unsigned char>(bytes[start]);
  // Counted from the front of the buffer, not from `start`: after an ESC prefix `start` is 1 and
  // this is 2, so the ESC is used up with its character.
  size_t used = start + 1;
  switch (ch) {
    case 0x0D:
      return MakeKey(used, kKeyEnter, shift);
    case 0x0A:
      // Enter sends CR; terminals send nothing of their own for Ctrl-Enter
      // (or CR), so LF, Ctrl-J, stands for it, as its DOS key code 1C0Ah
      // carries LF as the character.
      return MakeKey(used, kKeyEnter, shift | kShiftCtrl);
    // Tab, Enter and Backspace share their bytes with Ctrl-I, Ctrl-M and Ctrl-H, so they must be
    // picked out before the Ctrl-letter rule below.
    case 0x09:
      return MakeKey(used, kKeyTab, shift);
    case 0x7F:
    case 0x08:
      return MakeKey(used, kKeyBackspace, shift);
    case 0x00:
      return MakeKey(used, kKeyCtrl2, shift | kShiftCtrl);
    default:
      break;
  }
  if (ch < 0x20) {
    // Bytes 0x01 to 0x1A are Ctrl with a to z, so 0x03 becomes 'c' with Ctrl. The few control
    // bytes above them have no letter and are passed on as they are.
    if (ch <= 0x1A)
      return MakeKey(used, CharKey(static_cast<unsigned char>('a' + ch - 1)), shift | kShiftCtrl);
    return MakeKey(used, ch, shift | kShiftCtrl);
  }
  // The terminal does not report Shift for characters; it is inferred for capital letters alone,
  // so '!' comes without it.
  if (ch < 0x80) return MakeKey(used, CharKey(ch), shift | (std::isupper(ch) ? kShiftLeft : 0));
  // UTF-8: shown to the program as the CP437 byte of the character.
  const Utf8Char c = DecodeUtf8Char(bytes, start);
  // The rest of the character may still be on its way. When `final` is set, the first byte is
  // taken alone and the others are decoded by later calls.
  if (c.cutShort) return final ? MakeKey(used, ch, shift) : MakeIncomplete();
  if (c.length == 0) return MakeKey(used, ch, shift);  // a stray byte: take it as it is
  // The code page's glyphs of control bytes (a smiley is Ctrl-A) type nothing.
  int byte = UnicodeToCp437(c.codePoint);
  // ASCII was dealt with above, so a result under 0x80 is not a typed character. The full length
  // is still used, so no tail bytes are left behind.
  if (byte < 0x80) return MakeNoGlyph(start + c.length, shift);
  return MakeKey(start + c.length, static_cast<uint16_t>(byte), shift);
}

}  // namespace

// False while only part of the marker has come; such a beginning has no final byte yet, so
// DecodeCsi keeps it as Incomplete.
bool StartsPaste(const std::string& bytes) {
  return bytes.compare(0, std::strlen(kPasteStart), kPasteStart) == 0;
}

// Maps a character as DecodePlain does, but without modifiers, and answers kKeyNoGlyph where the
// code page has nothing to type.
uint16_t CodePointKey(char32_t codePoint) {
  if (codePoint < 0x80) return CharKey(static_cast<unsigned char>(codePoint));
  int byte = UnicodeToCp437(codePoint);
  return byte < 0x80 ? kKeyNoGlyph : CharKey(static_cast<unsigned char>(byte));
}

TermInput DecodeTerminalInput(const std::string& bytes, bool final) {
  if (bytes.empty()) return MakeIgnored(0);
  // Tested before the CSI branch, since the paste marker is itself a CSI sequence.
  if (StartsPaste(bytes)) return DecodePaste(bytes, final);
  if (static_cast<unsigned char>(bytes[0]) != kEsc) return DecodePlain(bytes, 0, final, 0);
  // A lone ESC may be the Esc key or the start of a sequence; only the caller's wait, reported
  // through `final`, can tell.
  if (bytes.size() == 1) return final ? MakeKey(1, kKeyEsc, 0) : MakeIncomplete();
  unsigned char second = static_cast<unsigned char>(bytes[1]);
  if (second == '[') return DecodeCsi(bytes, final);
  if (second == 'O') return DecodeSs3(bytes, final);
  if (second == kEsc) {
    // ESC ESC followed by a sequence is that key with Alt (some terminals);
    // otherwise the first ESC is the Esc key.
    if (bytes.size() > 2 && (bytes[2] == '[' || bytes[2] == 'O')) {
      // Decodes the buffer without its first ESC. The recursion goes one level deep, because the
      // inner call sees '[' or 'O' in second place. ESC ESC [ A gives Up with length 3, which
      // becomes Alt+Up with length 4.
      TermInput inner = DecodeTerminalInput(bytes.substr(1), final);
      if (inner.kind == TermInputKind::Key) {
        inner.length += 1;
        inner.shift |= kShiftAlt;
        inner.key = ModifiedKey(inner.key, kShiftAlt);
      } else if (inner.kind != TermInputKind::Incomplete) {
        // The outer ESC has to go along with an ignored or mouse sequence too; an Incomplete
        // result passes through, and nothing is used.
        inner.length += 1;
      }
      return inner;
    }
    if (bytes.size() == 2 && !final) return MakeIncomplete();
    // Takes the first ESC only; the second stays and may begin a sequence or be an Esc of its own.
    return MakeKey(1, kKeyEsc, 0);
  }
  TermInput in = DecodePlain(bytes, 1, final, kShiftAlt);
  if (in.kind == TermInputKind::Key) in.shift |= kShiftAlt;
  return in;
}

// On false `key` is left as it was, but `shift` has already been set to 0.
bool DecodeCursesKey(int code, const char* name, uint16_t& key, uint16_t& shift) {
  shift = 0;
  if (code >= KEY_F(1) && code <= KEY_F(63)) {
    int n = code - KEY_F(0);
    // F-key numbers run on in groups of twelve: for 29, 28 / 12 is group 2 (Ctrl) and 28 % 12 + 1
    // is 5, so it is Ctrl+F5. The highest, 63, falls in group 5, the last entry of the table.
    int group = (n - 1) / 12;  // xterm: 0 plain, 1 shift, 2 ctrl, 3 ctrl-shift, 4 alt, 5 alt-shift
    static constexpr uint16_t kGroupShift[6] = {
        0, kShiftLeft, kShiftCtrl, kShiftCtrl | kShiftLeft, kShiftAlt, kShiftAlt | kShiftLeft};
    shift = kGroupShift[group];
    key = ModifiedKey(FunctionKey((n - 1) % 12 + 1), shift);
    return true;
  }
  uint16_t base = 0;
  switch (code) {
    case KEY_UP:
      base = kKeyUp;
      break;
    case KEY_DOWN:
      base = kKeyDown;
      break;
    case KEY_LEFT:
      base = kKeyLeft;
      break;
    case KEY_RIGHT:
      base = kKeyRight;
      break;
    case KEY_HOME:
    case KEY_A1:
      base = kKeyHome;
      break;
    case KEY_END:
    case KEY_C1:
      base = kKeyEnd;
      break;
    case KEY_PPAGE:
    case KEY_A3:
      base = kKeyPgUp;
      break;
    case KEY_NPAGE:
    case KEY_C3:
      base = kKeyPgDn;
      break;
    case KEY_IC:
      base = kKeyIns;
      break;
    case KEY_DC:
      base = kKeyDel;
      break;
    case KEY_BACKSPACE:
      base = kKeyBackspace;
      break;
    case KEY_ENTER:
      base = kKeyEnter;
      break;
    // Returns at once because this key code already includes Shift and must not go through
    // ModifiedKey.
    case KEY_BTAB:
      key = kKeyShiftTab;
      shift = kShiftLeft;
      return true;
    case KEY_SLEFT:
      base = kKeyLeft;
      shift = kShiftLeft;
      break;
    case KEY_SRIGHT:
      base = kKeyRight;
      shift = kShiftLeft;
      break;
    // ncurses has no codes named for Shift+Up and Shift+Down; they arrive as the scroll keys
    // KEY_SR and KEY_SF.
    case KEY_SR:
      base = kKeyUp;
      shift = kShiftLeft;
      break;
    case KEY_SF:
      base = kKeyDown;
      shift = kShiftLeft;
      break;
    case KEY_SHOME:
      base = kKeyHome;
      shift = kShiftLeft;
      break;
    case KEY_SEND:
      base = kKeyEnd;
      shift = kShiftLeft;
      break;
    case KEY_SPREVIOUS:
      base = kKeyPgUp;
      shift = kShiftLeft;
      break;
    case KEY_SNEXT:
      base = kKeyPgDn;
      shift = kShiftLeft;
      break;
    case KEY_SDC:
      base = kKeyDel;
      shift = kShiftLeft;
      break;
    case KEY_SIC:
      base = kKeyIns;
      shift = kShiftLeft;
      break;
    default:
      break;
  }
  // ncurses gives these keys their numbers at run time, so only the name can identify them.
  if (base == 0 && name != nullptr) {
    // Extended xterm keys: a capability name and the modifier number, "kUP5".
    static constexpr struct {
      const char* prefix;
      uint16_t key;
    } kExtended[] = {{"kUP", kKeyUp},    {"kDN", kKeyDown}, {"kLFT", kKeyLeft}, {"kRIT", kKeyRight},
                     {"kHOM", kKeyHome}, {"kEND", kKeyEnd}, {"kPRV", kKeyPgUp}, {"kNXT", kKeyPgDn},
                     {"kIC", kKeyIns},   {"kDC", kKeyDel}};
    for (const auto& ext : kExtended) {
      size_t len = std::strlen(ext.prefix);
      if (std::strncmp(name, ext.prefix, len) != 0) continue;
      const char* digits = name + len;
      // Exactly one digit from 2 to 8 must follow the prefix; "kUP5" is Up with Ctrl, while a bare
      // "kUP" or a longer number is not matched.
      if (*digits < '2' || *digits > '8' || digits[1] != '\0') continue;
      base = ext.key;
      shift = ModifierBits(*digits - '0');
      break;
    }
  }
  if (base == 0) return false;
  key = ModifiedKey(base, shift);
  return true;
}

// Call it once for each press, in order, as it updates the tracker. The second press must hit the
// same cell, and a gap of exactly kDoubleClickMs still counts.
bool IsDoubleClick(ClickTracker& tracker, uint32_t time, int row, int col) {
  bool isDouble = tracker.valid && tracker.row == row && tracker.col == col &&
                  time - tracker.time <= kDoubleClickMs;
  if (isDouble) {
    // Forgets the pair, so that three quick presses give single, double, single and not two
    // doubles.
    tracker.valid = false;
  } else {
    // A press that is too late or on another cell becomes the first of a possible new pair.
    tracker.valid = true;
    tracker.time = time;
    tracker.row = row;
    tracker.col = col;
  }
  return isDouble;
}
