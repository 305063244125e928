// Pasted text: UTF-8 into the PC code page, and the notices about it.
#include "kit/paste_text.h"

#include "kit/cp437.h"
#include "kit/msgbox.h"

namespace {

constexpr const char* kPasteBoxTitle = " Paste ";
constexpr int kExclamationSymbol = 3;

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
    // A byte that starts no character, or an overlong form, is no text.
    const Utf8Char c = DecodeUtf8Char(utf8, i);
    const bool whole = c.length > 0 && !c.overlong;
    int byte = whole ? UnicodeToCp437(c.codePoint) : -1;
    // The code page's glyphs for control bytes are no pasted text either.
    if (byte >= 0x80)
      out.text.push_back(static_cast<char>(byte));
    else
      ++out.leftOut;
    i += whole ? c.length : 1;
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
