// The line store, the two edit primitives, the undo log and the changed mark.
#include "kit/text_buffer.h"

#include <algorithm>

namespace {

// Moves a position as an insertion of the text from `at` to `end` does.
void ShiftForInsert(TextPos& p, TextPos at, TextPos end) {
  // A position exactly at `at` does move, which carries the cursor along behind typed text.
  if (p < at) return;
  if (p.line == at.line) {
    p.col = end.col + (p.col - at.col);
    p.line = end.line;
  } else {
    p.line += end.line - at.line;
  }
}

// Moves a position as the deletion of [from, to) does.
void ShiftForDelete(TextPos& p, TextPos from, TextPos to) {
  if (p <= from) return;
  if (p < to) {
    p = from;
  } else if (p.line == to.line) {
    p.col = from.col + (p.col - to.col);
    p.line = from.line;
  } else {
    p.line -= to.line - from.line;
  }
}

// The cursor and the marks move with the text around them.
void ShiftMarks(TextBuffer& t, const std::function<void(TextPos&)>& shift) {
  ++t.editCount;
  shift(t.cursor);
  shift(t.block.start);
  shift(t.block.end);
  // Line -1 stands for no match and must stay as it is.
  if (t.lastMatch.line >= 0) shift(t.lastMatch);
}

// Starts a new undo step: the undone steps are dropped (they can no longer
// be redone), and the new one remembers the cursor and block before it.
UndoStep& PushStep(TextBuffer& t) {
  if (t.undoDone < t.steps.size()) {
    t.steps.resize(t.undoDone);
    // The unchanged state was among the dropped steps and cannot be reached again. Clean at 5,
    // undone to 3, then edited: the mark becomes -1, which no step count equals.
    if (t.cleanStep > static_cast<long>(t.undoDone)) t.cleanStep = -1;
  }
  UndoStep step;
  step.cursorBefore = t.cursor;
  step.blockBefore = t.block;
  t.steps.push_back(std::move(step));
  t.undoDone = t.steps.size();
  return t.steps.back();
}

// The step the next primitive records into: the open one, or a new one.
UndoStep& RecordingStep(TextBuffer& t) {
  if (t.openSteps > 0) return t.steps.back();
  return PushStep(t);
}

TextPos RawInsert(TextBuffer& t, TextPos at, std::string_view text) {
  const size_t col = static_cast<size_t>(at.col);
  size_t nl = text.find('\n');
  if (nl == std::string_view::npos) {
    t.lines.Own(at.line).insert(col, text);
    return TextPos{at.line, at.col + static_cast<int>(text.size())};
  }
  std::string tail(t.lines.At(at.line).substr(col));
  std::string& first = t.lines.Own(at.line);
  first.resize(col);
  first.append(text.substr(0, nl));
  std::string_view rest = text.substr(nl + 1);
  if (rest.find('\n') == std::string_view::npos) {
    // One line break (Enter, a piece of two lines): the new line is a
    // string of its own, as an edit would make it anyway.
    TextPos end{at.line + 1, static_cast<int>(rest.size())};
    t.lines.Insert(at.line + 1, std::string(rest) + tail);
    return end;
  }
  // More lines: they share one block, the last one owns the old tail.
  TextLines added = TextLinesOf(rest);
  const int count = static_cast<int>(added.lines.size());
  TextPos end{at.line + count, static_cast<int>(added.lines.back().size)};
  t.lines.Insert(at.line + 1, std::move(added));
  if (!tail.empty()) t.lines.Own(end.line).append(tail);
  return end;
}

std::string RawDelete(TextBuffer& t, TextPos from, TextPos to) {
  const size_t fromCol = static_cast<size_t>(from.col), toCol = static_cast<size_t>(to.col);
  if (from.line == to.line) {
    std::string gone(t.lines.At(from.line).substr(fromCol, toCol - fromCol));
    t.lines.Own(from.line).erase(fromCol, toCol - fromCol);
    return gone;
  }
  std::string gone(t.lines.At(from.line).substr(fromCol));
  for (int l = from.line + 1; l < to.line; ++l) {
    gone += '\n';
    gone += t.lines.At(l);
  }
  std::string_view last = t.lines.At(to.line);
  gone += '\n';
  gone += last.substr(0, toCol);
  std::string rest(last.substr(toCol));
  std::string& first = t.lines.Own(from.line);
  first.resize(fromCol);
  first += rest;
  t.lines.Erase(from.line + 1, to.line - from.line);
  return gone;
}

TextPos EndOf(TextPos at, std::string_view text) {
  TextPos end = at;
  size_t last = text.rfind('\n');
  if (last == std::string_view::npos) {
    end.col += static_cast<int>(text.size());
  } else {
    end.line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    end.col = static_cast<int>(text.size() - last - 1);
  }
  return end;
}

}  // namespace

// ---- text ----

int LineCount(const TextBuffer& t) {
  return t.lines.Count();
}

std::string_view LineText(const TextBuffer& t, int line) {
  return t.lines.At(line);
}

std::string WholeText(const TextBuffer& t) {
  return TextBetween(t, TextPos{}, EndOfText(t));
}

void ResetText(TextBuffer& t, const std::vector<std::string>& lines) {
  ResetText(t, TextLinesOf(lines));
}

void ResetText(TextBuffer& t, TextLines lines) {
  t.lines.Assign(std::move(lines));
  t.cursor = TextPos{};
  t.goalCol = -1;
  t.block = TextBlock{};
  t.lastMatch = TextPos{-1, 0};
  t.lastMatchLength = 0;
  t.steps.clear();
  t.undoDone = 0;
  t.cleanStep = 0;
  t.openSteps = 0;
}

std::string TextBetween(const TextBuffer& t, TextPos from, TextPos to) {
  from = ClampPos(t, from);
  to = ClampPos(t, to);
  if (!(from < to)) return std::string();
  if (from.line == to.line)
    return std::string(t.lines.At(from.line).substr(from.col, to.col - from.col));
  size_t size = 0;
  for (int l = from.line; l <= to.line; ++l) size += t.lines.At(l).size() + 1;
  std::string out;
  out.reserve(size);
  out += t.lines.At(from.line).substr(static_cast<size_t>(from.col));
  for (int l = from.line + 1; l < to.line; ++l) {
    out += '\n';
    out += t.lines.At(l);
  }
  out += '\n';
  out += t.lines.At(to.line).substr(0, static_cast<size_t>(to.col));
  return out;
}

TextPos ClampPos(const TextBuffer& t, TextPos p) {
  // The line is settled first because the column's limit depends on it. A column equal to the
  // line's length is allowed: the place after the last character.
  p.line = std::clamp(p.line, 0, LineCount(t) - 1);
  p.col = std::clamp(p.col, 0, static_cast<int>(t.lines.At(p.line).size()));
  return p;
}

TextPos EndOfText(const TextBuffer& t) {
  int last = LineCount(t) - 1;
  return TextPos{last, static_cast<int>(t.lines.At(last).size())};
}

// ---- changed mark ----

bool TextChanged(const TextBuffer& t) {
  return t.cleanStep != static_cast<long>(t.undoDone);
}

void SetTextChanged(TextBuffer& t, bool changed) {
  t.cleanStep = changed ? -1 : static_cast<long>(t.undoDone);
}

// ---- primitives ----

TextPos InsertTextAt(TextBuffer& t, TextPos p, std::string_view text) {
  p = ClampPos(t, p);
  // Returns before a step is made, so an empty insertion neither drops the redo steps nor marks
  // the text changed.
  if (text.empty()) return p;
  // Has to precede ShiftMarks, since a new step saves the cursor and block as they were before the
  // edit.
  UndoStep& step = RecordingStep(t);
  TextPos end = RawInsert(t, p, text);
  step.edits.push_back(UndoEdit{true, p, std::string(text)});
  ShiftMarks(t, [&](TextPos& q) { ShiftForInsert(q, p, end); });
  // Inside an open step the final cursor is not yet known; EndTextStep stores it.
  if (t.openSteps == 0) {
    step.cursorAfter = t.cursor;
    step.blockAfter = t.block;
  }
  return end;
}

TextPos InsertLinesAt(TextBuffer& t, TextPos p, TextLines lines) {
  p = ClampPos(t, p);
  if (lines.endsWithLineEnd || lines.lines.empty()) lines.lines.emplace_back();
  if (lines.lines.size() == 1) {
    const LineSlot& only = lines.lines[0];
    return InsertTextAt(t, p, std::string_view(only.data, only.data ? only.size : 0));
  }
  UndoStep& step = RecordingStep(t);
  // The new lines go in before the line at p, the first taking that line's
  // text before p and the last its text after p; then the old line goes.
  // Only those two lines get strings of their own (when there is anything
  // to add to them): the others stay in their blocks.
  std::string_view line = t.lines.At(p.line);
  std::string head(line.substr(0, static_cast<size_t>(p.col)));
  std::string tail(line.substr(static_cast<size_t>(p.col)));
  const int added = static_cast<int>(lines.lines.size());
  TextPos end{p.line + added - 1, static_cast<int>(lines.lines.back().size)};
  t.lines.Insert(p.line, std::move(lines));
  if (!head.empty()) t.lines.Own(p.line).insert(0, head);
  if (!tail.empty()) t.lines.Own(end.line).append(tail);
  t.lines.Erase(p.line + added, 1);
  step.edits.push_back(UndoEdit{true, p, std::string(), true, end});
  ShiftMarks(t, [&](TextPos& q) { ShiftForInsert(q, p, end); });
  if (t.openSteps == 0) {
    step.cursorAfter = t.cursor;
    step.blockAfter = t.block;
  }
  return end;
}

std::string DeleteTextRange(TextBuffer& t, TextPos from, TextPos to) {
  from = ClampPos(t, from);
  to = ClampPos(t, to);
  if (!(from < to)) return std::string();
  UndoStep& step = RecordingStep(t);
  std::string gone = RawDelete(t, from, to);
  ShiftMarks(t, [&](TextPos& q) { ShiftForDelete(q, from, to); });
  step.edits.push_back(UndoEdit{false, from, gone});
  if (t.openSteps == 0) {
    step.cursorAfter = t.cursor;
    step.blockAfter = t.block;
  }
  return gone;
}

void BeginTextStep(TextBuffer& t) {
  // Steps nest: only the outermost Begin makes a step, and inner edits all go into it.
  if (t.openSteps++ > 0) return;
  PushStep(t);
}

void EndTextStep(TextBuffer& t) {
  // An End without a Begin does nothing, and an inner End only lowers the depth.
  if (t.openSteps == 0 || --t.openSteps > 0) return;
  UndoStep& step = t.steps.back();
  if (step.edits.empty()) {
    // A command that changed nothing leaves no step (and no changed mark).
    t.steps.pop_back();
    t.undoDone = t.steps.size();
    return;
  }
  step.cursorAfter = t.cursor;
  step.blockAfter = t.block;
}

// ---- undo and redo ----

bool UndoStepBack(TextBuffer& t) {
  if (t.openSteps > 0 || t.undoDone == 0) return false;
  UndoStep& step = t.steps[--t.undoDone];
  ++t.editCount;
  for (auto it = step.edits.rbegin(); it != step.edits.rend(); ++it) {
    if (it->insert && it->textLater) {
      it->text = RawDelete(t, it->at, it->end);
      it->textLater = false;
    } else if (it->insert) {
      RawDelete(t, it->at, EndOf(it->at, it->text));
    } else {
      RawInsert(t, it->at, it->text);
    }
  }
  t.cursor = ClampPos(t, step.cursorBefore);
  t.block = step.blockBefore;
  t.goalCol = -1;
  t.lastMatch = TextPos{-1, 0};
  return true;
}

bool RedoStep(TextBuffer& t) {
  if (t.openSteps > 0 || t.undoDone >= t.steps.size()) return false;
  const UndoStep& step = t.steps[t.undoDone++];
  ++t.editCount;
  // Replayed in recorded order, through the raw primitives so that redoing records nothing new.
  for (const UndoEdit& edit : step.edits) {
    if (edit.insert) {
      RawInsert(t, edit.at, edit.text);
    } else {
      RawDelete(t, edit.at, EndOf(edit.at, edit.text));
    }
  }
  t.cursor = ClampPos(t, step.cursorAfter);
  t.block = step.blockAfter;
  t.goalCol = -1;
  t.lastMatch = TextPos{-1, 0};
  return true;
}
