/*
 * Turns marked item text into what is drawn and matches keys against it. ParseHotText splits the
 * marked string into a HotText, which WriteHotText draws and HotLetter reduces to an upper-case
 * letter. KeyLetter brings a key code to the same upper-case form, so the two can be compared
 * directly.
 */
#include "kit/hot_text.h"

#include <cctype>

#include "kit/keys.h"

HotText ParseHotText(const std::string& text) {
  HotText out;
  size_t tab = text.find('\t');
  std::string body = text.substr(0, tab);
  if (tab != std::string::npos) out.keyName = text.substr(tab + 1);
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '&' && i + 1 < body.size()) {
      if (body[i + 1] == '&') {
        out.shown += '&';
      } else {
        // Only the first marked letter counts, and its index is taken in shown, not in body: "&&A
        // &Read" shows "&A Read" with hotIndex 3.
        if (out.hotIndex < 0) out.hotIndex = static_cast<int>(out.shown.size());
        out.shown += body[i + 1];
      }
      ++i;
      continue;
    }
    out.shown += body[i];
  }
  return out;
}

char HotLetter(const HotText& text) {
  if (text.hotIndex < 0) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text.shown[text.hotIndex])));
}

char KeyLetter(uint16_t key, bool alt) {
  if (alt) {
    char c = AltKeyLetter(key);
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  unsigned char c = key & 0xFF;
  if (c < 0x21 || c > 0x7E) return 0;
  return static_cast<char>(std::toupper(c));
}

bool IsAltSpace(uint16_t key, uint16_t shift) {
  constexpr uint16_t kAltShift = 8;
  return key == kKeyAltSpace || (key == kKeySpace && (shift & kAltShift) != 0);
}

// Alt-Space (0x3900) also counts as passed on, since AltKeyLetter finds no letter for it.
bool IsPassedOn(uint16_t key) {
  return (key & 0xFF) == 0 && AltKeyLetter(key) == 0;
}

void WriteHotText(WinHandle w, int row, int col, const HotText& text, uint8_t attr,
                  uint8_t hotAttr) {
  WriteText(w, row, col, text.shown, attr);
  if (text.hotIndex >= 0)
    WriteText(w, row, col + text.hotIndex, text.shown.substr(text.hotIndex, 1), hotAttr);
}
