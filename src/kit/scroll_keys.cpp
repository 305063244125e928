/*
 * Applies movement keys to a position and searches a list by first letter, keeping no state
 * between calls.
 */
#include "kit/scroll_keys.h"

#include <cctype>

#include "kit/keys.h"

bool MoveByScrollKey(uint16_t key, int page, int last, bool ctrlHomeEnd, int& position) {
  switch (key) {
    case kKeyUp:
      position -= 1;
      return true;
    case kKeyDown:
      position += 1;
      return true;
    case kKeyPgUp:
      position -= page;
      return true;
    case kKeyPgDn:
      position += page;
      return true;
    case kKeyHome:
    case kKeyCtrlPgUp:
      position = 0;
      return true;
    case kKeyEnd:
    case kKeyCtrlPgDn:
      position = last;
      return true;
    case kKeyCtrlHome:
      if (!ctrlHomeEnd) return false;
      position = 0;
      return true;
    case kKeyCtrlEnd:
      if (!ctrlHomeEnd) return false;
      position = last;
      return true;
    default:
      return false;
  }
}

int NextByInitial(int from, int count, char letter,
                  const std::function<const std::string&(int)>& textOf) {
  // Starting at k = 1 lets repeated presses step through entries with the same letter: from 2 of
  // 4, the order is 3, 0, 1, 2. A count of 0 skips the loop, so the modulo never divides by zero.
  for (int k = 1; k <= count; ++k) {
    int i = (from + k) % count;
    const std::string& text = textOf(i);
    if (!text.empty() && std::toupper(static_cast<unsigned char>(text[0])) == letter) return i;
  }
  return from;
}
