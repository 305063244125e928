/*
 * Sorts byte codes into text and binary; a scan ends at the first binary one.
 */
#include "reader/binary_bytes.h"

bool IsBinaryByte(unsigned char c) {
  bool text = c == 9 || c == 10 || c == 13 || c == 26 || (c >= 32 && c <= 125);
  return !text;
}

bool HoldsBinaryByte(std::string_view bytes) {
  for (char c : bytes)
    if (IsBinaryByte(static_cast<unsigned char>(c))) return true;
  return false;
}
