// Fuzz target: the decoder of terminal input (escape sequences, mouse
// reports, UTF-8, control bytes, bracketed pastes). Bytes from the terminal are outside input:
// whatever arrives, every decode must take at least one byte and no more
// than it was given, so the input loop always moves on, and a mouse report
// must name a cell on or below the screen's top-left corner.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/terminal_input.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Decodes all of bytes as the terminal backend does: what is incomplete is
// decoded again as final (the ESC delay passed).
void DecodeAll(std::string bytes) {
  while (!bytes.empty()) {
    TermInput in = DecodeTerminalInput(bytes, false);
    if (in.kind == TermInputKind::Incomplete) in = DecodeTerminalInput(bytes, true);
    Check(in.kind != TermInputKind::Incomplete);
    Check(in.length >= 1 && in.length <= bytes.size());
    if (in.kind == TermInputKind::Mouse) Check(in.row >= 0 && in.col >= 0);
    // A paste holds what lies between its markers, never more than came.
    if (in.kind == TermInputKind::Paste)
      Check(in.text.size() + std::strlen(kPasteStart) <= in.length);
    bytes.erase(0, in.length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), std::min<size_t>(size, 4096));
  DecodeAll(bytes);
  // The same bytes arriving one read later, after an ESC.
  DecodeAll("\x1b" + bytes);
  return 0;
}
