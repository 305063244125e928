// Word movement and the keys of a one-line entry.
#include "kit/line_edit.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "kit/keys.h"
#include "kit/paste_buffer.h"

namespace {

// False from the end of the text on, which stops the loops over word bytes without a bound of
// their own.
bool WordByteAt(std::string_view text, size_t pos) {
  return pos < text.size() && IsWordByte(static_cast<unsigned char>(text[pos]));
}

// The printable byte a key types, or 0. The keypad's Ins and Del keep their
// characters under Shift ('0', '.') but edit, never type.
unsigned char TypedByte(uint16_t key) {
  unsigned char ch = key & 0xFF;
  uint8_t scan = key >> 8;
  if (ch < 0x20 || ch == 0x7F || scan == 0x52 || scan == 0x53) return 0;
  return ch;
}

}  // namespace

bool IsWordByte(unsigned char ch) {
  return ch >= 0x80 || std::isalnum(ch) || ch == '_';
}

// Skips the rest of the word at pos, then the gap after it: in "one two" position 1 gives 4. When
// no further word follows, the result is the end of the text.
size_t NextWordStart(std::string_view text, size_t pos) {
  size_t i = pos;
  while (WordByteAt(text, i)) ++i;
  while (i < text.size() && !WordByteAt(text, i)) ++i;
  return i;
}

// Looks at the byte before i, so a cursor at a word's start goes to the previous word: in "one
// two" 4 gives 0, and 5 gives 4.
size_t PreviousWordStart(std::string_view text, size_t pos) {
  size_t i = pos > text.size() ? text.size() : pos;
  while (i > 0 && !WordByteAt(text, i - 1)) --i;
  while (i > 0 && WordByteAt(text, i - 1)) --i;
  return i;
}

// On success the word is [start, end), 4 and 7 for position 5 in "one two"; otherwise both equal
// pos.
bool WordAt(std::string_view text, size_t pos, size_t& start, size_t& end) {
  start = end = pos;
  if (!WordByteAt(text, pos)) return false;
  while (start > 0 && WordByteAt(text, start - 1)) --start;
  while (WordByteAt(text, end)) ++end;
  return true;
}

std::string LineOfPastedText(std::string_view text) {
  size_t first = text.find_first_not_of('\n');
  size_t last = text.find_last_not_of('\n');
  if (first == std::string_view::npos) return std::string();
  std::string line;
  line.reserve(last - first + 1);
  for (size_t i = first; i <= last; ++i) {
    char ch = text[i];
    // Reduces a run of newlines to one space. Reading text[i - 1] stays in range because the byte
    // at first is not a newline, so i is past it here.
    if (ch == '\n' && text[i - 1] == '\n') continue;
    line.push_back(ch == '\n' || ch == '\t' ? ' ' : ch);
  }
  return line;
}

// Text that does not fit in full is refused and entry.text stays as it was. The insert flag is not
// consulted, so a paste pushes the following text right in overwrite mode too.
LineKeyResult PasteIntoLine(LineEntry& entry, std::string_view text) {
  std::string line = LineOfPastedText(text);
  if (line.empty()) return LineKeyResult::Moved;
  std::string& current = entry.text;
  int& cursor = entry.cursor;
  cursor = std::clamp(cursor, 0, static_cast<int>(current.size()));
  if (entry.maxLength == 1 && line.size() == 1) {
    current = line;
    cursor = 1;
    return LineKeyResult::Changed;
  }
  size_t limit = entry.maxLength > 0 ? static_cast<size_t>(entry.maxLength) : SIZE_MAX;
  // Guards the unsigned subtraction, which would wrap to a huge room if the text were already
  // longer than the limit.
  size_t room = limit > current.size() ? limit - current.size() : 0;
  if (line.size() > room) return LineKeyResult::TooLong;
  current.insert(static_cast<size_t>(cursor), line);
  cursor += static_cast<int>(line.size());
  return LineKeyResult::Changed;
}

LineKeyResult EditLineByKey(LineEntry& entry, uint16_t key) {
  std::string& text = entry.text;
  int size = static_cast<int>(text.size());
  int& cursor = entry.cursor;
  // The caller's cursor may lie outside the text; the cases below index and erase on the
  // assumption that it is between 0 and size.
  if (cursor > size) cursor = size;
  if (cursor < 0) cursor = 0;
  bool full = entry.maxLength > 0 && size >= entry.maxLength;
  switch (key) {
    case kKeyLeft:
      if (cursor > 0) --cursor;
      return LineKeyResult::Moved;
    case kKeyRight:
      if (cursor < size) ++cursor;
      return LineKeyResult::Moved;
    case kKeyHome:
      cursor = 0;
      return LineKeyResult::Moved;
    case kKeyEnd:
      cursor = size;
      return LineKeyResult::Moved;
    case kKeyCtrlLeft:
      cursor = static_cast<int>(PreviousWordStart(text, cursor));
      return LineKeyResult::Moved;
    case kKeyCtrlRight:
      cursor = static_cast<int>(NextWordStart(text, cursor));
      return LineKeyResult::Moved;
    case kKeyBackspace:
      if (cursor > 0) text.erase(--cursor, 1);
      return LineKeyResult::Changed;
    case kKeyDel:
      if (cursor < size) text.erase(cursor, 1);
      return LineKeyResult::Changed;
    case kKeyCtrlBackspace:
    case kKeyCtrlT:
      // Deletes the rest of the word and the gap after it: "one two" with the cursor at 1 becomes
      // "otwo".
      text.erase(cursor, NextWordStart(text, cursor) - cursor);
      return LineKeyResult::Changed;
    case kKeyCtrlY:
      text.clear();
      cursor = 0;
      return LineKeyResult::Changed;
    case kKeyIns:
      entry.insert = !entry.insert;
      return LineKeyResult::Moved;
    case kKeyCtrlIns:
      // Keeps the text of a secret entry out of the paste buffer.
      if (entry.secret) return LineKeyResult::Refused;
      SetPasteBuffer(text);
      return LineKeyResult::Moved;
    case kKeyShiftIns:
      return PasteIntoLine(entry, PasteBuffer());
    default:
      break;
  }
  unsigned char ch = TypedByte(key);
  if (ch == 0) return LineKeyResult::Unused;
  if (full && entry.maxLength == 1) {
    // A one-character field (an answer such as Y or N) takes the typed byte
    // in place of the one it holds.
    text.assign(1, static_cast<char>(ch));
    cursor = 1;
    return LineKeyResult::Changed;
  }
  // Inserting grows the text, so the limit applies here, while overwriting still works in a full
  // entry: with maxLength 3, "abc" and cursor 1, typing 'x' gives "axc" and cursor 2.
  if (entry.insert || cursor >= size) {
    if (full) return LineKeyResult::Refused;
    text.insert(text.begin() + cursor, static_cast<char>(ch));
  } else {
    text[cursor] = static_cast<char>(ch);
  }
  ++cursor;
  return LineKeyResult::Changed;
}
