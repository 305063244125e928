// The line store, the two edit primitives, the undo log and the changed mark.
#include "kit/text_buffer.h"

#include <algorithm>
#include <iterator>

namespace {

// Free slots made at once when the gap is used up: a fraction of the text,
// so that a run of new lines costs amortised O(1) each.
constexpr size_t kMinGap = 16;

// Moves a position as an insertion of the text from `at` to `end` does.
void ShiftForInsert(TextPos& p, TextPos at, TextPos end) {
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
  if (t.lastMatch.line >= 0) shift(t.lastMatch);
}

// Starts a new undo step: the undone steps are dropped (they can no longer
// be redone), and the new one remembers the cursor and block before it.
UndoStep& PushStep(TextBuffer& t) {
  if (t.undoDone < t.steps.size()) {
    t.steps.resize(t.undoDone);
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
  std::string& line = t.lines.At(at.line);
  size_t nl = text.find('\n');
  if (nl == std::string_view::npos) {
    line.insert(static_cast<size_t>(at.col), text);
    return TextPos{at.line, at.col + static_cast<int>(text.size())};
  }
  std::string tail = line.substr(static_cast<size_t>(at.col));
  line.resize(static_cast<size_t>(at.col));
  line.append(text.substr(0, nl));
  std::vector<std::string> added;
  size_t from = nl + 1;
  for (;;) {
    size_t next = text.find('\n', from);
    if (next == std::string_view::npos) {
      added.emplace_back(text.substr(from));
      break;
    }
    added.emplace_back(text.substr(from, next - from));
    from = next + 1;
  }
  TextPos end{at.line + static_cast<int>(added.size()), static_cast<int>(added.back().size())};
  added.back().append(tail);
  t.lines.Insert(at.line + 1, std::move(added));
  return end;
}

std::string RawDelete(TextBuffer& t, TextPos from, TextPos to) {
  std::string& first = t.lines.At(from.line);
  if (from.line == to.line) {
    std::string gone = first.substr(static_cast<size_t>(from.col), to.col - from.col);
    first.erase(static_cast<size_t>(from.col), to.col - from.col);
    return gone;
  }
  std::string gone = first.substr(static_cast<size_t>(from.col));
  for (int l = from.line + 1; l < to.line; ++l) {
    gone += '\n';
    gone += t.lines.At(l);
  }
  const std::string& last = t.lines.At(to.line);
  gone += '\n';
  gone.append(last, 0, static_cast<size_t>(to.col));
  std::string rest = last.substr(static_cast<size_t>(to.col));
  first.resize(static_cast<size_t>(from.col));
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

// ---- LineStore ----

void LineStore::MoveGap(size_t to) {
  if (GapSize() == 0) {
    // Nothing to move (and moving a string onto itself would empty it).
    gapStart_ = gapEnd_ = to;
  } else if (to < gapStart_) {
    // Lines [to, gapStart) move to the end of the gap.
    size_t count = gapStart_ - to;
    std::move_backward(slots_.begin() + to, slots_.begin() + gapStart_, slots_.begin() + gapEnd_);
    gapStart_ = to;
    gapEnd_ -= count;
  } else if (to > gapStart_) {
    size_t count = to - gapStart_;
    std::move(slots_.begin() + gapEnd_, slots_.begin() + gapEnd_ + count,
              slots_.begin() + gapStart_);
    gapStart_ += count;
    gapEnd_ += count;
  }
}

void LineStore::GrowGap(size_t atLeast) {
  if (GapSize() >= atLeast) return;
  size_t add = std::max({atLeast - GapSize(), kMinGap, slots_.size() / 2});
  slots_.insert(slots_.begin() + gapEnd_, add, std::string());
  gapEnd_ += add;
}

void LineStore::Insert(int i, std::vector<std::string> lines) {
  const size_t at = static_cast<size_t>(i), count = static_cast<size_t>(Count());
  if (lines.size() > count) {
    // More new lines than there are (a file inserted into a short text):
    // their vector becomes the store, the lines there were go around them.
    MoveGap(count);
    lines.insert(lines.begin(), std::make_move_iterator(slots_.begin()),
                 std::make_move_iterator(slots_.begin() + static_cast<ptrdiff_t>(at)));
    lines.insert(lines.end(), std::make_move_iterator(slots_.begin() + static_cast<ptrdiff_t>(at)),
                 std::make_move_iterator(slots_.begin() + static_cast<ptrdiff_t>(count)));
    slots_ = std::move(lines);
    gapStart_ = gapEnd_ = slots_.size();
    return;
  }
  MoveGap(at);
  GrowGap(lines.size());
  for (std::string& line : lines) slots_[gapStart_++] = std::move(line);
}

void LineStore::Insert(int i, std::string line) {
  MoveGap(static_cast<size_t>(i));
  GrowGap(1);
  slots_[gapStart_++] = std::move(line);
}

void LineStore::Erase(int i, int count) {
  if (count <= 0) return;
  MoveGap(static_cast<size_t>(i));
  for (int k = 0; k < count; ++k) std::string().swap(slots_[gapEnd_++]);
}

void LineStore::Assign(std::vector<std::string> lines) {
  if (lines.empty()) lines.emplace_back();
  slots_ = std::move(lines);
  gapStart_ = gapEnd_ = slots_.size();
}

// ---- text ----

int LineCount(const TextBuffer& t) {
  return t.lines.Count();
}

const std::string& LineText(const TextBuffer& t, int line) {
  return t.lines.At(line);
}

std::string WholeText(const TextBuffer& t) {
  return TextBetween(t, TextPos{}, EndOfText(t));
}

void ResetText(TextBuffer& t, std::vector<std::string> lines) {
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
  if (from.line == to.line) return t.lines.At(from.line).substr(from.col, to.col - from.col);
  std::string out = t.lines.At(from.line).substr(static_cast<size_t>(from.col));
  for (int l = from.line + 1; l < to.line; ++l) {
    out += '\n';
    out += t.lines.At(l);
  }
  out += '\n';
  out.append(t.lines.At(to.line), 0, static_cast<size_t>(to.col));
  return out;
}

TextPos ClampPos(const TextBuffer& t, TextPos p) {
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
  if (text.empty()) return p;
  UndoStep& step = RecordingStep(t);
  TextPos end = RawInsert(t, p, text);
  step.edits.push_back(UndoEdit{true, p, std::string(text)});
  ShiftMarks(t, [&](TextPos& q) { ShiftForInsert(q, p, end); });
  if (t.openSteps == 0) {
    step.cursorAfter = t.cursor;
    step.blockAfter = t.block;
  }
  return end;
}

TextPos InsertLinesAt(TextBuffer& t, TextPos p, std::vector<std::string> lines,
                      bool endsWithLineEnd) {
  p = ClampPos(t, p);
  if (endsWithLineEnd || lines.empty()) lines.emplace_back();
  if (lines.size() == 1) return InsertTextAt(t, p, lines[0]);
  UndoStep& step = RecordingStep(t);
  // The new lines go in before the line at p, the first taking that line's
  // text before p and the last its text after p; then the old line goes.
  const std::string& line = t.lines.At(p.line);
  const int added = static_cast<int>(lines.size());
  TextPos end{p.line + added - 1, static_cast<int>(lines.back().size())};
  lines.back().append(line, static_cast<size_t>(p.col));
  lines.front().insert(0, line, 0, static_cast<size_t>(p.col));
  t.lines.Insert(p.line, std::move(lines));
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
  if (t.openSteps++ > 0) return;
  PushStep(t);
}

void EndTextStep(TextBuffer& t) {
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
