// Pasted text: UTF-8 into the PC code page, and the notices about it.
#include "kit/paste_text.h"

#include "kit/cp437.h"
#include "kit/msgbox.h"

namespace {

constexpr const char* kPasteBoxTitle = " Paste ";
constexpr int kExclamationSymbol = 3;

// The length of the UTF-8 character at pos and its code point; 0 for a
// byte that starts none (a stray continuation byte, a sequence cut short,
// an overlong form).
size_t Utf8CharAt(std::string_view s, size_t pos, char32_t& cp) {
  unsigned char first = static_cast<unsigned char>(s[pos]);
  size_t need = (first & 0xE0) == 0xC0   ? 2
                : (first & 0xF0) == 0xE0 ? 3
                : (first & 0xF8) == 0xF0 ? 4
                                         : 0;
  if (need == 0 || s.size() - pos < need) return 0;
  cp = first & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < need; ++k) {
    unsigned char cont = static_cast<unsigned char>(s[pos + k]);
    if ((cont & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cont & 0x3F);
  }
  static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  return cp < kSmallest[need] ? 0 : need;
}

std::string Characters(size_t n) {
  return std::to_string(n) + (n == 1 ? " character" : " characters");
}

}  // namespace

PastedText PastedTextOf(std::string_view utf8) {
  PastedText out;
  out.text.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char ch = static_cast<unsigned char>(utf8[i]);
    if (ch == '\r' || ch == '\n') {
      out.text.push_back('\n');
      i += ch == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n' ? 2 : 1;
      continue;
    }
    if (ch < 0x80) {
      if (ch == '\t' || (ch >= 0x20 && ch != 0x7F))
        out.text.push_back(static_cast<char>(ch));
      else
        ++out.leftOut;
      ++i;
      continue;
    }
    char32_t cp = 0;
    size_t length = Utf8CharAt(utf8, i, cp);
    int byte = length ? UnicodeToCp437(cp) : -1;
    // The code page's glyphs for control bytes are no pasted text either.
    if (byte >= 0x80)
      out.text.push_back(static_cast<char>(byte));
    else
      ++out.leftOut;
    i += length ? length : 1;
  }
  return out;
}

std::string PasteLeftOutText(size_t count) {
  return Characters(count) + " of the pasted text " + (count == 1 ? "was" : "were") +
         " left out:\nthe PC character set (CP437) has no sign for " +
         (count == 1 ? "it." : "them.");
}

std::string PasteTooLongText(size_t length, size_t limit, size_t room) {
  std::string text = "The pasted text is " + Characters(length) + " long;\n";
  if (room >= limit)
    text += "this field holds " + Characters(limit) + ".";
  else
    text += "this field has room for " + Characters(room) + " more.";
  return text + "\nNothing was pasted.";
}

void ShowPasteNotice(const std::string& text) {
  MessageBoxRequest box;
  box.title = kPasteBoxTitle;
  box.body = text;
  box.symbol = true;
  box.symbolKind = kExclamationSymbol;
  ShowMessageBox(box);
}
