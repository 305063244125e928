// Tab expansion of text lines.
#include <cstring>

#include "config/session.h"
#include "mailbox/header_fields.h"

namespace {
constexpr int kMaxTabWidth = 10;
constexpr unsigned char kSeparatorChar = 0x01;
}  // namespace

size_t ExpandTabs(std::string& line, int tabWidth) {
  if (tabWidth < 1) tabWidth = 1;  // a zero width would divide by zero
  if (tabWidth > kMaxTabWidth) tabWidth = kMaxTabWidth;
  if (!line.empty() && std::memchr(line.data(), '\t', line.size())) {
    // One scratch buffer serves every call: header lines come by the million.
    static thread_local std::string out;
    out.clear();
    size_t column = 0;
    size_t length = line.size();
    for (char c : line) {
      if (c != '\t') {
        out += c;
        ++column;
        continue;
      }
      size_t spaces = column == 0 ? tabWidth : tabWidth - column % tabWidth;
      if (length + spaces <= kMaxExpandedLine) {
        out.append(spaces, ' ');
        column += spaces;
        length += spaces - 1;
      } else {
        out += ' ';
        ++column;
      }
    }
    line.assign(out);
  }
  if (line.empty() || static_cast<unsigned char>(line[0]) != kSeparatorChar) {
    size_t n = line.size();
    while (n > 0 && static_cast<unsigned char>(line[n - 1]) < 33) --n;
    line.resize(n);
  }
  return line.size();
}

size_t ExpandTabs(std::string& line) {
  return ExpandTabs(line, gState.user.tabs);
}
