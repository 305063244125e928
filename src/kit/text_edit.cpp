// Cursor and word movement, editing at the cursor and the block operations
// of the text buffer.
#include <algorithm>

#include "kit/line_edit.h"
#include "kit/paste_buffer.h"
#include "kit/text_buffer.h"

namespace {

int LineLength(const TextBuffer& t, int line) {
  return static_cast<int>(LineText(t, line).size());
}

std::string_view CursorLine(const TextBuffer& t) {
  return LineText(t, t.cursor.line);
}

// Jumps and sideways moves go through here so that the goal column is dropped; CursorUp and
// CursorDown set the cursor themselves because they must keep it.
void SetCursor(TextBuffer& t, TextPos p) {
  t.cursor = ClampPos(t, p);
  t.goalCol = -1;
}

// Runs an edit as one undo step, unless the text is read-only.
template <typename Edit>
bool Step(TextBuffer& t, Edit edit) {
  if (t.readOnly) return false;
  // Each primitive that alters text raises editCount, while one given an empty range or empty text
  // returns before that. Comparing the count therefore tells whether the edit did anything, and an
  // edit may simply return early to report false. The cursor must be placed inside the edit, since
  // EndTextStep stores it as the position redo returns to.
  unsigned long before = t.editCount;
  BeginTextStep(t);
  edit();
  EndTextStep(t);
  return t.editCount != before;
}

// At least 1, because the tab stop arithmetic divides by it.
int TabWidth(const TextBuffer& t) {
  return std::max(1, t.tabWidth);
}

}  // namespace

// ---- movement ----

void CursorLeft(TextBuffer& t) {
  if (t.cursor.col > 0) {
    SetCursor(t, TextPos{t.cursor.line, t.cursor.col - 1});
  } else if (t.cursor.line > 0) {
    SetCursor(t, TextPos{t.cursor.line - 1, LineLength(t, t.cursor.line - 1)});
  }
}

void CursorRight(TextBuffer& t) {
  if (t.cursor.col < LineLength(t, t.cursor.line)) {
    SetCursor(t, TextPos{t.cursor.line, t.cursor.col + 1});
  } else if (t.cursor.line + 1 < LineCount(t)) {
    SetCursor(t, TextPos{t.cursor.line + 1, 0});
  }
}

void WordLeft(TextBuffer& t) {
  TextPos p = t.cursor;
  for (;;) {
    size_t start = PreviousWordStart(LineText(t, p.line), static_cast<size_t>(p.col));
    bool onWord = start < LineText(t, p.line).size() &&
                  IsWordByte(static_cast<unsigned char>(LineText(t, p.line)[start]));
    if (static_cast<int>(start) < p.col && onWord) {
      p.col = static_cast<int>(start);
      break;
    }
    if (p.line == 0) {
      p.col = 0;
      break;
    }
    --p.line;
    p.col = LineLength(t, p.line);
  }
  SetCursor(t, p);
}

void WordRight(TextBuffer& t) {
  TextPos p = t.cursor;
  std::string_view line = LineText(t, p.line);
  size_t next = NextWordStart(line, static_cast<size_t>(p.col));
  // A result equal to the line's size means that no further word starts on this line.
  if (next < line.size()) {
    p.col = static_cast<int>(next);
  } else {
    // The first word of a following line (an empty line stops the move).
    p.col = static_cast<int>(line.size());
    while (p.line + 1 < LineCount(t)) {
      ++p.line;
      std::string_view below = LineText(t, p.line);
      // A word at column 0 is taken directly; NextWordStart is asked only when the line begins
      // with another byte. A line holding no word gives its size and is passed over, so without
      // any later word the cursor ends at the end of the last line.
      size_t first = below.empty() || IsWordByte(static_cast<unsigned char>(below[0]))
                         ? 0
                         : NextWordStart(below, 0);
      if (first < below.size() || below.empty()) {
        p.col = static_cast<int>(first);
        break;
      }
      p.col = static_cast<int>(below.size());
    }
  }
  SetCursor(t, p);
}

void CursorUp(TextBuffer& t, int lines) {
  // The goal is the column the vertical movement began at. From column 10, a line of 4 bytes puts
  // the cursor at column 4, and a following line of 20 bytes puts it back at 10.
  int goal = t.goalCol >= 0 ? t.goalCol : t.cursor.col;
  int line = std::max(0, t.cursor.line - lines);
  t.cursor = ClampPos(t, TextPos{line, goal});
  t.goalCol = goal;
}

void CursorDown(TextBuffer& t, int lines) {
  int goal = t.goalCol >= 0 ? t.goalCol : t.cursor.col;
  int line = std::min(LineCount(t) - 1, t.cursor.line + lines);
  t.cursor = ClampPos(t, TextPos{line, goal});
  t.goalCol = goal;
}

void LineStart(TextBuffer& t) {
  SetCursor(t, TextPos{t.cursor.line, 0});
}

void LineEnd(TextBuffer& t) {
  SetCursor(t, TextPos{t.cursor.line, LineLength(t, t.cursor.line)});
}

void TextStart(TextBuffer& t) {
  SetCursor(t, TextPos{});
}

void TextEnd(TextBuffer& t) {
  SetCursor(t, EndOfText(t));
}

void MoveCursorTo(TextBuffer& t, TextPos p) {
  SetCursor(t, p);
}

void TabRight(TextBuffer& t) {
  int width = TabWidth(t);
  // The stop always lies past the cursor: with width 3, column 4 gives 6 (two blanks) and column 3
  // also gives 6 (three blanks).
  int stop = (t.cursor.col / width + 1) * width;
  if (t.insertMode && !t.readOnly) {
    Step(t, [&] { t.cursor = InsertTextAt(t, t.cursor, std::string(stop - t.cursor.col, ' ')); });
    t.goalCol = -1;
    return;
  }
  SetCursor(t, TextPos{t.cursor.line, std::min(stop, LineLength(t, t.cursor.line))});
}

void TabLeft(TextBuffer& t) {
  int width = TabWidth(t);
  // Subtracting 1 first makes a cursor already on a stop go to the one before: with width 3,
  // column 6 gives 3, and so does column 4.
  int stop = t.cursor.col > 0 ? (t.cursor.col - 1) / width * width : 0;
  SetCursor(t, TextPos{t.cursor.line, stop});
}

// ---- editing ----

// True when a byte typed now continues the typing of the last undo step:
// the step is the last one and typed in insert mode, ends at the cursor,
// the text was not saved since, and no word starts here (a word typed after
// a blank is a step of its own).
bool ContinuesTyping(const TextBuffer& t, char ch) {
  // A step that ends at the clean point must not grow: undoDone would still equal cleanStep, and
  // the changed text would count as unchanged.
  if (!t.insertMode || t.openSteps > 0 || t.steps.empty() || t.undoDone != t.steps.size() ||
      t.cleanStep == static_cast<long>(t.undoDone))
    return false;
  const UndoStep& last = t.steps.back();
  if (!last.typing || last.cursorAfter != t.cursor || last.edits.empty()) return false;
  // Recorded insertions are never empty, so back() has a byte to read. Typing "ab cd" makes two
  // steps, "ab " and "cd"; further blanks after a blank stay in the same step.
  char before = last.edits.back().text.back();
  return !(before == ' ' && ch != ' ');
}

bool TypeChar(TextBuffer& t, char ch) {
  if (t.readOnly) return false;
  if (ContinuesTyping(t, ch)) {
    // Recorded into the last step, reopened for it.
    t.openSteps = 1;
    // With openSteps at 1 the primitive records into steps.back(); BeginTextStep would push a new
    // step instead.
    t.cursor = InsertTextAt(t, t.cursor, std::string_view(&ch, 1));
    t.openSteps = 0;
    t.goalCol = -1;
    // The primitive leaves these fields alone while a step is open, and EndTextStep is not called
    // here. ContinuesTyping compares cursorAfter with the cursor at the next byte, so a stale
    // value would end the run.
    t.steps.back().cursorAfter = t.cursor;
    t.steps.back().blockAfter = t.block;
    return true;
  }
  bool typed = Step(t, [&] {
    TextPos at = t.cursor;
    // Overwriting is a deletion and an insertion within one step, so one undo restores the old
    // byte. At the line end there is nothing to replace and the line grows.
    if (!t.insertMode && at.col < LineLength(t, at.line)) {
      DeleteTextRange(t, at, TextPos{at.line, at.col + 1});
    }
    t.cursor = InsertTextAt(t, at, std::string_view(&ch, 1));
    t.goalCol = -1;
  });
  if (typed && t.insertMode) t.steps.back().typing = true;
  return typed;
}

bool SplitLine(TextBuffer& t) {
  if (t.readOnly) return false;
  // This only moves the cursor, yet returns true because the key was acted on.
  if (!t.insertMode && t.cursor.line + 1 < LineCount(t)) {
    SetCursor(t, TextPos{t.cursor.line + 1, 0});
    return true;
  }
  return Step(t, [&] {
    // In overwrite mode this is reached only on the last line, where the break goes at the line's
    // end so that no text is split off.
    TextPos at = t.insertMode ? t.cursor : TextPos{t.cursor.line, LineLength(t, t.cursor.line)};
    t.cursor = InsertTextAt(t, at, "\n");
    t.goalCol = -1;
  });
}

bool DeleteChar(TextBuffer& t) {
  return Step(t, [&] {
    TextPos at = t.cursor;
    // At the end of the last line the target line does not exist; clamping brings it back to
    // column 0 of the last line, which is not after the cursor, so nothing is deleted and the
    // result is false.
    TextPos to =
        at.col < LineLength(t, at.line) ? TextPos{at.line, at.col + 1} : TextPos{at.line + 1, 0};
    DeleteTextRange(t, at, to);
    t.cursor = at;
  });
}

bool DeleteCharLeft(TextBuffer& t) {
  return Step(t, [&] {
    TextPos at = t.cursor;
    TextPos from;
    if (at.col > 0) {
      from = TextPos{at.line, at.col - 1};
    } else if (at.line > 0) {
      from = TextPos{at.line - 1, LineLength(t, at.line - 1)};
    } else {
      return;
    }
    DeleteTextRange(t, from, at);
    SetCursor(t, from);
  });
}

bool DeleteLine(TextBuffer& t) {
  return Step(t, [&] {
    int line = t.cursor.line;
    if (line + 1 < LineCount(t)) {
      DeleteTextRange(t, TextPos{line, 0}, TextPos{line + 1, 0});
    } else if (line > 0) {
      // The last line has no line break after it, so the one before it is deleted along with its
      // text; otherwise an empty line would remain.
      DeleteTextRange(t, TextPos{line - 1, LineLength(t, line - 1)},
                      TextPos{line, LineLength(t, line)});
      // The deleted line's number is now one too high, so the cursor goes to the line above.
      line = std::min(line, LineCount(t) - 1);
    } else {
      DeleteTextRange(t, TextPos{0, 0}, TextPos{0, LineLength(t, 0)});
    }
    SetCursor(t, TextPos{line, 0});
  });
}

bool DeleteToLineEnd(TextBuffer& t) {
  return Step(t, [&] {
    TextPos at = t.cursor;
    DeleteTextRange(t, at, TextPos{at.line, LineLength(t, at.line)});
    t.cursor = at;
  });
}

bool DeleteToNextWord(TextBuffer& t) {
  return Step(t, [&] {
    TextPos at = t.cursor;
    std::string_view line = CursorLine(t);
    // The end is worked out before the deletion, as the view of the line is valid only until the
    // text changes.
    TextPos to = at.col < static_cast<int>(line.size())
                     ? TextPos{at.line, static_cast<int>(NextWordStart(line, at.col))}
                     : TextPos{at.line + 1, 0};
    DeleteTextRange(t, at, to);
    t.cursor = at;
  });
}

bool DeleteWord(TextBuffer& t) {
  return Step(t, [&] {
    size_t start = 0, end = 0;
    if (!WordAt(CursorLine(t), static_cast<size_t>(t.cursor.col), start, end)) return;
    TextPos from{t.cursor.line, static_cast<int>(start)};
    DeleteTextRange(t, from, TextPos{t.cursor.line, static_cast<int>(end)});
    SetCursor(t, from);
  });
}

bool InsertAtCursor(TextBuffer& t, std::string_view text) {
  if (text.empty()) return false;
  return Step(t, [&] {
    t.cursor = InsertTextAt(t, t.cursor, text);
    t.goalCol = -1;
  });
}

bool InsertLinesAtCursor(TextBuffer& t, TextLines lines) {
  // A single empty line without a line end amounts to no text; with endsWithLineEnd set it is a
  // line break and does get inserted.
  if (!lines.endsWithLineEnd &&
      (lines.lines.empty() || (lines.lines.size() == 1 && lines.lines[0].size == 0)))
    return false;
  return Step(t, [&] {
    t.cursor = InsertLinesAt(t, t.cursor, std::move(lines));
    t.goalCol = -1;
  });
}

void ToggleInsertMode(TextBuffer& t) {
  t.insertMode = !t.insertMode;
}

// ---- blocks ----

bool BlockMarked(const TextBuffer& t) {
  // Marks that coincide or stand in reverse order count as no block, so the block operations need
  // no check of their own for these.
  return t.block.startSet && t.block.endSet && t.block.start < t.block.end;
}

void StartBlock(TextBuffer& t) {
  t.block.start = t.cursor;
  t.block.startSet = true;
}

void EndBlock(TextBuffer& t) {
  t.block.end = t.cursor;
  t.block.endSet = true;
}

void MarkBlock(TextBuffer& t, TextPos start, TextPos end) {
  t.block.start = ClampPos(t, start);
  t.block.end = ClampPos(t, end);
  t.block.startSet = t.block.endSet = true;
}

void MarkWord(TextBuffer& t) {
  size_t start = 0, end = 0;
  if (!WordAt(CursorLine(t), static_cast<size_t>(t.cursor.col), start, end)) return;
  MarkBlock(t, TextPos{t.cursor.line, static_cast<int>(start)},
            TextPos{t.cursor.line, static_cast<int>(end)});
}

void MarkToLineStart(TextBuffer& t) {
  MarkBlock(t, TextPos{t.cursor.line, 0}, t.cursor);
}

void MarkToLineEnd(TextBuffer& t) {
  MarkBlock(t, t.cursor, TextPos{t.cursor.line, LineLength(t, t.cursor.line)});
}

void UnmarkBlock(TextBuffer& t) {
  t.block = TextBlock{};
}

std::string BlockText(const TextBuffer& t) {
  return BlockMarked(t) ? TextBetween(t, t.block.start, t.block.end) : std::string();
}

bool CopyBlock(TextBuffer& t) {
  if (!BlockMarked(t)) return false;
  // The text is copied out first, since inserting it may shift the marks.
  std::string text = BlockText(t);
  return Step(t, [&] {
    TextPos at = t.cursor;
    TextPos end = InsertTextAt(t, at, text);
    MarkBlock(t, at, end);
    // The insertion carried the cursor to the end of the new text; this brings it back to the
    // start.
    SetCursor(t, at);
  });
}

bool MoveBlock(TextBuffer& t) {
  if (!BlockMarked(t)) return false;
  // Both borders are included, as a move to either would leave the text as it was.
  if (t.block.start <= t.cursor && t.cursor <= t.block.end) return false;
  std::string text = BlockText(t);
  return Step(t, [&] {
    TextPos at = t.cursor;
    // With "abcdef", the block over "bc" and the cursor at column 5, the deletion leaves "adef"
    // and the cursor at 3; inserting there gives "adebcf" with the block at columns 3 to 5.
    DeleteTextRange(t, t.block.start, t.block.end);
    at = t.cursor;  // the cursor moved with the text in front of it
    TextPos end = InsertTextAt(t, at, text);
    MarkBlock(t, at, end);
    SetCursor(t, at);
  });
}

bool DeleteBlock(TextBuffer& t) {
  if (!BlockMarked(t)) return false;
  return Step(t, [&] {
    TextPos from = t.block.start;
    DeleteTextRange(t, t.block.start, t.block.end);
    SetCursor(t, from);
    // The deletion only collapses both marks onto one position with their set flags still on;
    // clearing them keeps a later EndBlock from pairing with the old start. Done inside the step,
    // so redo also leaves no block, while undo brings the old one back.
    UnmarkBlock(t);
  });
}
