/*
 * Keeps one string that callers replace whole, read by reference or empty.
 */
#include "kit/paste_buffer.h"

namespace {
std::string gPasteBuffer;
}

void SetPasteBuffer(const std::string& text) {
  gPasteBuffer = text;
}
const std::string& PasteBuffer() {
  return gPasteBuffer;
}
void ClearPasteBuffer() {
  gPasteBuffer.clear();
}
