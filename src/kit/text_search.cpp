// Find and replace in the text buffer. A match lies within one line; case is
// folded over the ASCII letters only (the code page's own letters match as
// they are).
#include <algorithm>
#include <cctype>

#include "kit/text_buffer.h"

namespace {

unsigned char Fold(unsigned char c) {
  return c < 0x80 ? static_cast<unsigned char>(std::tolower(c)) : c;
}

bool SameAt(std::string_view line, size_t at, std::string_view find, bool caseSensitive) {
  if (caseSensitive) return line.compare(at, find.size(), find) == 0;
  for (size_t i = 0; i < find.size(); ++i) {
    if (Fold(static_cast<unsigned char>(line[at + i])) != Fold(static_cast<unsigned char>(find[i])))
      return false;
  }
  return true;
}

// The first match at or after `from` in the line, or npos.
size_t FindForward(std::string_view line, size_t from, std::string_view find, bool caseSensitive) {
  if (find.empty() || line.size() < find.size()) return std::string_view::npos;
  if (caseSensitive) return line.find(find, from);
  unsigned char lower = Fold(static_cast<unsigned char>(find[0]));
  unsigned char upper = static_cast<unsigned char>(std::toupper(lower));
  for (size_t i = from; i + find.size() <= line.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if ((c == lower || c == upper) && SameAt(line, i, find, false)) return i;
  }
  return std::string_view::npos;
}

// The last match starting before `before` in the line, or npos.
size_t FindBackward(std::string_view line, size_t before, std::string_view find,
                    bool caseSensitive) {
  if (find.empty() || line.size() < find.size() || before == 0) return std::string_view::npos;
  size_t i = std::min(before - 1, line.size() - find.size());
  for (;; --i) {
    if (SameAt(line, i, find, caseSensitive)) return i;
    if (i == 0) break;
  }
  return std::string_view::npos;
}

// The next match in the search direction from p (p itself counts going
// forwards); false when there is none.
bool NextMatch(const TextBuffer& t, TextPos p, TextPos& found) {
  const TextSearch& s = t.search;
  if (s.find.empty() || s.find.find('\n') != std::string::npos) return false;
  int lines = LineCount(t);
  if (!s.backwards) {
    for (int l = p.line; l < lines; ++l) {
      size_t from = l == p.line ? static_cast<size_t>(p.col) : 0;
      size_t at = FindForward(LineText(t, l), from, s.find, s.caseSensitive);
      if (at != std::string_view::npos) {
        found = TextPos{l, static_cast<int>(at)};
        return true;
      }
    }
    return false;
  }
  for (int l = p.line; l >= 0; --l) {
    std::string_view line = LineText(t, l);
    size_t before = l == p.line ? static_cast<size_t>(p.col) : line.size() + 1;
    size_t at = FindBackward(line, before, s.find, s.caseSensitive);
    if (at != std::string_view::npos) {
      found = TextPos{l, static_cast<int>(at)};
      return true;
    }
  }
  return false;
}

// Where the search starts: past the match the cursor stands on.
TextPos SearchStart(const TextBuffer& t) {
  TextPos p = t.cursor;
  if (!t.search.backwards && t.lastMatch == t.cursor && t.lastMatchLength > 0) ++p.col;
  return p;
}

}  // namespace

bool FindNext(TextBuffer& t) {
  TextPos found;
  if (!NextMatch(t, SearchStart(t), found)) return false;
  MoveCursorTo(t, found);
  t.lastMatch = found;
  t.lastMatchLength = static_cast<int>(t.search.find.size());
  return true;
}

int ReplaceMatches(TextBuffer& t, const std::function<ReplaceAnswer()>& confirm) {
  if (t.readOnly || t.search.find.empty()) return -1;
  const std::string find = t.search.find;
  const std::string replacement = t.search.replace;
  bool ask = !t.search.noConfirm && confirm;
  int replaced = 0;
  bool anyMatch = false;
  TextPos p = SearchStart(t);
  BeginTextStep(t);
  TextPos found;
  while (NextMatch(t, p, found)) {
    anyMatch = true;
    ReplaceAnswer answer = ReplaceAnswer::Yes;
    if (ask) {
      MoveCursorTo(t, found);
      t.lastMatch = found;
      t.lastMatchLength = static_cast<int>(find.size());
      answer = confirm();
      if (answer == ReplaceAnswer::All) ask = false;
    }
    if (answer == ReplaceAnswer::Stop) break;
    TextPos after = found;
    if (answer != ReplaceAnswer::No) {
      DeleteTextRange(t, found, TextPos{found.line, found.col + static_cast<int>(find.size())});
      after = InsertTextAt(t, found, replacement);
      ++replaced;
      t.cursor = t.search.backwards ? found : after;
      t.goalCol = -1;
    } else {
      after.col += 1;
    }
    if (!t.search.global) break;
    // Going on from after the replaced text (forwards) or before the match
    // (backwards), so the replacement is never searched again.
    p = t.search.backwards ? found : after;
  }
  t.lastMatch = TextPos{-1, 0};
  t.lastMatchLength = 0;
  EndTextStep(t);
  return anyMatch ? replaced : -1;
}
