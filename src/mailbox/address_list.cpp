// Address lists reduced to bare addresses.
#include "mailbox/header_fields.h"

void NormalizeAddressList(std::string& text) {
  std::string scratch;
  scratch.reserve(text.size());
  size_t restart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"' || c == '(') {
      // A quoted string or a comment goes, its closing character with it.
      size_t close = text.find(c == '"' ? '"' : ')', i + 1);
      if (close == std::string::npos) break;
      i = close;
    } else if (c == '<') {
      scratch.resize(restart);
    } else if (c == '>') {
      restart = scratch.size();
    } else if (c == ',') {
      scratch += c;
      restart = scratch.size();
    } else {
      scratch += c;
    }
  }
  text.clear();
  for (char c : scratch)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') text += c;
}
