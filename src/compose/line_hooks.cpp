// ExpandAndBreakLine and RetabLine.
#include "compose/line_hooks.h"

#include <algorithm>

namespace {

// How far back from the margin a break looks for white space.
constexpr int kBreakLookBack = 10;
// Blanks a run needs before tabs are given back for it.
constexpr size_t kMinRetabRun = 4;

bool IsWhite(char c) {
  return c == ' ' || c == '\t';
}

// The break text is made once per program run, with the tab width in force
// when it is first needed: the continuation indent stays the same for the
// whole run, whatever the user changes meanwhile.
std::string gBreakText;

const std::string& BreakText(int tabWidth) {
  if (gBreakText.empty()) gBreakText = "\n" + std::string(size_t(std::max(0, tabWidth)), ' ');
  return gBreakText;
}

}  // namespace

std::string ExpandAndBreakLine(const std::string& line, int tabWidth, int rightMargin) {
  std::string out = line;
  ExpandAndBreakLineInPlace(out, tabWidth, rightMargin);
  return out;
}

bool ExpandAndBreakChanges(std::string_view line, int rightMargin) {
  const long limit = long(rightMargin) - 1;
  return (limit >= 1 && long(line.size()) > limit) || line.find('\t') != std::string_view::npos;
}

void ExpandAndBreakLineInPlace(std::string& line, int tabWidth, int rightMargin) {
  int t = std::max(1, tabWidth);
  const std::string& breakText = BreakText(t);
  long limit = long(rightMargin) - 1;  // longest piece that stays whole
  if (size_t tab = line.find('\t'); tab != std::string::npos) {
    // Expanded in a buffer kept from line to line and swapped in: no
    // allocation once both have grown to the longest line.
    static thread_local std::string expanded;
    expanded.clear();
    for (size_t at = 0;;) {
      expanded.append(line, at, tab - at);
      expanded.append(size_t(t) - expanded.size() % size_t(t), ' ');
      at = tab + 1;
      tab = line.find('\t', at);
      if (tab == std::string::npos) {
        expanded.append(line, at, std::string::npos);
        break;
      }
    }
    line.swap(expanded);
  }
  if (limit < 1 || long(line.size()) <= limit) return;
  std::string piece = std::move(line);
  size_t indent = breakText.size() - 1;
  std::string out;
  out.reserve(piece.size() + piece.size() / size_t(limit) * breakText.size() + 16);
  size_t start = 0;  // offset in piece of what is left to place
  bool first = true;
  for (;;) {
    size_t rest = piece.size() - start;
    size_t lead = first ? 0 : indent;  // the continuation's blanks count
    if (long(rest + lead) <= limit) break;
    // Offsets are counted from the start of the shown line (its indent too).
    long at = limit;
    for (long o = limit; o >= std::max(1L, limit - kBreakLookBack + 1); --o) {
      long inPiece = o - long(lead);
      if (inPiece > 0 && IsWhite(piece[start + size_t(inPiece)])) {
        at = o;
        break;
      }
    }
    long cut = at - long(lead);
    if (cut <= 0) break;  // a margin narrower than the indent: no progress possible
    out.append(piece, start, size_t(cut));
    out += breakText;
    start += size_t(cut);
    first = false;
  }
  out.append(piece, start, std::string::npos);
  line = std::move(out);
}

std::string RetabLine(const std::string& line, int tabWidth) {
  size_t t = size_t(std::max(1, tabWidth));
  std::string out;
  out.reserve(line.size());
  size_t col = 0;  // column of line[i] when shown
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] != ' ') {
      col = line[i] == '\t' ? (col / t + 1) * t : col + 1;
      out += line[i++];
      continue;
    }
    size_t runEnd = line.find_first_not_of(' ', i);
    if (runEnd == std::string::npos) runEnd = line.size();
    size_t run = runEnd - i;
    size_t endCol = col + run;
    if (run >= kMinRetabRun) {
      for (size_t stop = (col / t + 1) * t; stop <= endCol; stop += t) {
        out += '\t';
        col = stop;
      }
    }
    out.append(endCol - col, ' ');
    col = endCol;
    i = runEnd;
  }
  return out;
}

void ForgetBreakText() {
  gBreakText.clear();
}
