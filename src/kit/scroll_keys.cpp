#include "kit/scroll_keys.h"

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
