// Paragraph reformatting: the words of the paragraph from the cursor's line
// to the next blank line, filled into lines shorter than the right margin.
#include <algorithm>

#include "kit/text_buffer.h"

namespace {

// Refills a run of text lines in three stages: gather the words, lay them out greedily into one
// string, then swap that string for the old lines only if the two differ. Just spaces and tabs
// count as blank, so a line holding nothing else ends a paragraph as an empty one does. The change
// is made inside one text step, and the cursor moves to the line after the paragraph where there
// is one.
bool BlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string Indent(std::string_view line) {
  return std::string(line.substr(0, line.find_first_not_of(" \t")));
}

void SplitWords(std::string_view line, std::vector<std::string>& words) {
  size_t i = 0;
  while (i < line.size()) {
    i = line.find_first_not_of(" \t", i);
    if (i == std::string_view::npos) break;
    size_t end = line.find_first_of(" \t", i);
    if (end == std::string_view::npos) end = line.size();
    words.emplace_back(line.substr(i, end - i));
    i = end;
  }
}

}  // namespace

bool ReformatParagraph(TextBuffer& t) {
  if (t.readOnly) return false;
  int first = t.cursor.line;
  int lines = LineCount(t);
  if (BlankLine(LineText(t, first))) {
    if (first + 1 < lines) MoveCursorTo(t, TextPos{first + 1, 0});
    return false;
  }
  int last = first;
  while (last + 1 < lines && !BlankLine(LineText(t, last + 1))) ++last;

  std::vector<std::string> words;
  for (int l = first; l <= last; ++l) SplitWords(LineText(t, l), words);
  std::string firstIndent = Indent(LineText(t, first));
  // The second line's indent serves all later lines, so a hanging indent survives.
  std::string restIndent = last > first ? Indent(LineText(t, first + 1)) : firstIndent;
  // Lines stay shorter than the margin, as lines that enter from a file are
  // broken before it.
  size_t width = static_cast<size_t>(std::max(2, t.rightMargin - 1));

  std::string filled;
  std::string line = firstIndent;
  bool lineHasWord = false;
  for (const std::string& word : words) {
    // The + 1 is the joining space: with width 69, a 60-character line takes an 8-letter word but
    // not a 9-letter one. An overlong word still goes in, alone on its line.
    if (lineHasWord && line.size() + 1 + word.size() > width) {
      filled += line;
      filled += '\n';
      line = restIndent;
      lineHasWord = false;
    }
    if (lineHasWord) line += ' ';
    line += word;
    lineHasWord = true;
  }
  filled += line;

  TextPos from{first, 0};
  TextPos to{last, static_cast<int>(LineText(t, last).size())};
  bool changed = TextBetween(t, from, to) != filled;
  if (changed) {
    BeginTextStep(t);
    DeleteTextRange(t, from, to);
    TextPos end = InsertTextAt(t, from, filled);
    MoveCursorTo(t, end.line + 1 < LineCount(t) ? TextPos{end.line + 1, 0} : end);
    EndTextStep(t);
  } else {
    MoveCursorTo(t, last + 1 < lines ? TextPos{last + 1, 0} : to);
  }
  return changed;
}
