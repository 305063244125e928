// Text pasted into the terminal, made fit for the kit's texts: the terminal
// sends UTF-8, the texts (and the files they go to) hold the PC code page.
// Shared by the dialog entries and the multi-line edit control, which both
// take a paste whole or refuse it whole, and say what they left out.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

struct PastedText {
  std::string text;    // CP437 bytes, '\n' between lines, tabs kept
  size_t leftOut = 0;  // characters that could not be kept
};

// Each character becomes its CP437 byte; CR LF, CR and LF become '\n'.
// Characters CP437 has no glyph for, other control characters and bytes
// that are no UTF-8 are left out and counted.
PastedText PastedTextOf(std::string_view utf8);

// The notices (wording of the kit's own boxes).
std::string PasteLeftOutText(size_t count);
// A paste of `length` characters refused by a field that holds `limit`
// characters and has room for `room` more.
std::string PasteTooLongText(size_t length, size_t limit, size_t room);
// Shows one of them in a box and waits until it is read.
void ShowPasteNotice(const std::string& text);
