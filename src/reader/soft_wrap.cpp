/*
 * Breaks a line that is too long for a margin, preferably at a blank. WrapPieces works out the
 * pieces as ranges of the untouched line, and SoftWrapLine joins them with line feeds.
 */
#include "reader/soft_wrap.h"

namespace {

bool IsWrapBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

void WrapPieces(std::string_view line, size_t margin, std::vector<WrapPiece>& pieces) {
  pieces.clear();
  if (margin < 1) margin = 1;
  size_t start = 0;
  while (line.size() - start > margin) {
    // Never step back onto the first character of the rest: every piece
    // then takes at least one character and the loop ends.
    size_t lowest = margin > kWrapLookBack ? margin - kWrapLookBack : 1;
    size_t blank = 0;
    bool found = false;
    // Position margin is a valid index because the rest is longer than margin. At margin 78 the
    // search runs from 78 down to 58.
    for (size_t p = margin; p >= lowest; --p) {
      if (IsWrapBlank(line[start + p])) {
        blank = p;
        found = true;
        break;
      }
    }
    if (found) {
      pieces.push_back({start, blank});
      // Skips the blank itself. If it was the line's last character, the final piece is empty.
      start += blank + 1;
    } else {
      // With margin 78, 100 characters without blanks become pieces of 58 and 42.
      size_t cut = margin > kWrapLookBack ? margin - kWrapLookBack : margin;
      pieces.push_back({start, cut});
      start += cut;
    }
  }
  pieces.push_back({start, line.size() - start});
}

int SoftWrapLine(std::string& line, size_t margin) {
  std::vector<WrapPiece> pieces;
  WrapPieces(line, margin, pieces);
  if (pieces.size() == 1) return 0;
  std::string out;
  out.reserve(line.size() + pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += '\n';
    out.append(line, pieces[i].start, pieces[i].length);
  }
  line.swap(out);
  return int(pieces.size() - 1);
}
