// The text of the multi-line edit control: lines of bytes, the cursor, the
// block, insert and overwrite, word and tab movement, the block operations,
// paragraph reformatting, find and replace, and undo/redo of every edit.
//
// The text is a gap buffer of lines (line_store.h). Edits come at the
// cursor, one line at a time, and the view, the line hooks, search and
// reformatting all work on whole lines: a gap of free line slots kept at the
// last edited line makes splitting and joining lines there cost O(1), while
// reading any line by its number stays a plain index. (A piece table or rope
// would make the line index itself the thing to maintain, with no gain for
// texts of this kind.) A line is any bytes (NUL included) without its line
// end; lines loaded or inserted together share blocks until they are edited.
//
// Positions are (line, column) with the column a byte offset into the line;
// the cursor never stands past the end of its line. Every change goes through
// two primitives (insert text at a position, delete a range), which record
// themselves in the undo log, move the block marks along and set the changed
// mark; an operation that makes several of them (reformat, move block,
// replace all) is one undo step. Nothing here draws or asks: a replace that
// wants confirmation asks through the function it is given.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/line_store.h"

struct TextPos {
  int line = 0;
  int col = 0;
  friend bool operator==(const TextPos&, const TextPos&) = default;
  friend auto operator<=>(const TextPos&, const TextPos&) = default;
};

// The block: each end is set on its own (F4 / Ctrl-F4); the block is marked
// when both are set and the start lies before the end. The end is exclusive.
struct TextBlock {
  bool startSet = false, endSet = false;
  TextPos start, end;
};

// Search values as the search prompt leaves them (find and replace).
struct TextSearch {
  std::string find;     // the search string; empty: searches for nothing
  std::string replace;  // the replacement
  bool backwards = false;
  bool caseSensitive = false;
  bool noConfirm = false;    // replace without asking
  bool global = false;       // replace every match, not only the next one
  bool replaceMode = false;  // the last search started was a replace
};

// One recorded primitive and a step of them (what one command changed).
struct UndoEdit {
  bool insert = false;  // inserted text (undo deletes it) or deleted text
  TextPos at;
  std::string text;
  // A large insertion keeps no copy of its text: it ends at `end`, and its
  // text is taken back from the buffer when it is undone (for the redo).
  bool textLater = false;
  TextPos end;
};
struct UndoStep {
  std::vector<UndoEdit> edits;
  bool typing = false;  // bytes typed in insert mode (one step per word)
  TextPos cursorBefore, cursorAfter;
  TextBlock blockBefore, blockAfter;
};

struct TextBuffer {
  LineStore lines;
  TextPos cursor;
  int goalCol = -1;  // column kept over line up/down (-1: the cursor's)
  TextBlock block;
  TextSearch search;
  TextPos lastMatch{-1, 0};  // where the last find stopped (highlighted)
  int lastMatchLength = 0;
  bool insertMode = true;
  bool readOnly = false;
  int tabWidth = 3;
  int rightMargin = 75;  // reformat keeps lines shorter than this
  // Undo log: steps[0..undoDone) can be undone, the rest redone.
  std::vector<UndoStep> steps;
  size_t undoDone = 0;
  long cleanStep = 0;           // undoDone where the text was last unchanged; -1: never
  int openSteps = 0;            // nesting of BeginTextStep
  unsigned long editCount = 0;  // primitives made so far (undo and redo count too)
};

// ---- text ----
int LineCount(const TextBuffer& t);
// The line's bytes, valid until the text next changes.
std::string_view LineText(const TextBuffer& t, int line);
// The whole text with '\n' between lines (and none after the last).
std::string WholeText(const TextBuffer& t);
// Replaces the text by `lines` (none: one empty line), cursor at the start,
// no block, undo log emptied, changed mark cleared.
void ResetText(TextBuffer& t, TextLines lines);
void ResetText(TextBuffer& t, const std::vector<std::string>& lines);
// The text between two positions, lines joined with '\n'.
std::string TextBetween(const TextBuffer& t, TextPos from, TextPos to);
// The position clamped into the text.
TextPos ClampPos(const TextBuffer& t, TextPos p);
TextPos EndOfText(const TextBuffer& t);

// ---- changed mark ----
// True when the text differs from the last time the mark was cleared
// (undoing back to that point clears it again).
bool TextChanged(const TextBuffer& t);
void SetTextChanged(TextBuffer& t, bool changed);

// ---- primitives (recorded for undo; refuse nothing, not even read-only) ----
// Inserts text ('\n' splits lines) at p; returns the position after it.
TextPos InsertTextAt(TextBuffer& t, TextPos p, std::string_view text);
// The same for a text given as its lines, joined by '\n' (and followed by
// one when lines.endsWithLineEnd): the lines and their blocks are taken
// over, not split again (a whole file inserted at once).
TextPos InsertLinesAt(TextBuffer& t, TextPos p, TextLines lines);
// Deletes [from, to); returns the deleted text.
std::string DeleteTextRange(TextBuffer& t, TextPos from, TextPos to);
// Groups the primitives made until the matching EndTextStep into one undo
// step (the cursor and block before and after are kept with it).
void BeginTextStep(TextBuffer& t);
void EndTextStep(TextBuffer& t);

// ---- cursor and word movement (never change the text) ----
void CursorLeft(TextBuffer& t);   // at column 0: end of the line above
void CursorRight(TextBuffer& t);  // at the line end: start of the next line
void WordLeft(TextBuffer& t);     // start of this or the previous word
void WordRight(TextBuffer& t);    // start of the next word (over line ends)
void CursorUp(TextBuffer& t, int lines = 1);
void CursorDown(TextBuffer& t, int lines = 1);
void LineStart(TextBuffer& t);
void LineEnd(TextBuffer& t);
void TextStart(TextBuffer& t);
void TextEnd(TextBuffer& t);
void MoveCursorTo(TextBuffer& t, TextPos p);  // clamped; forgets the goal column
// Next / previous tab stop (every tabWidth columns). In insert mode Tab
// inserts blanks up to the stop; in overwrite mode it moves there (not past
// the line end).
void TabRight(TextBuffer& t);
void TabLeft(TextBuffer& t);

// ---- editing at the cursor (each does nothing in read-only mode and
// returns false then or when there was nothing to do) ----
bool TypeChar(TextBuffer& t, char ch);  // insert or overwrite
bool SplitLine(TextBuffer& t);          // Enter; in overwrite mode: next line
bool DeleteChar(TextBuffer& t);         // under the cursor; joins at the end
bool DeleteCharLeft(TextBuffer& t);     // Backspace; joins at column 0
bool DeleteLine(TextBuffer& t);
bool DeleteToLineEnd(TextBuffer& t);
bool DeleteToNextWord(TextBuffer& t);  // to the next word start; joins at the end
bool DeleteWord(TextBuffer& t);        // the word under the cursor
// Reformats the paragraph from the cursor's line to the next blank line so
// that every line is shorter than the right margin (a longer word stands on
// a line of its own); the first line keeps its indent, the others take the
// second line's. The cursor goes to the line after the paragraph.
bool ReformatParagraph(TextBuffer& t);
// Inserts text at the cursor and puts the cursor after it.
bool InsertAtCursor(TextBuffer& t, std::string_view text);
// The same for a text given as its lines (InsertLinesAt).
bool InsertLinesAtCursor(TextBuffer& t, TextLines lines);
void ToggleInsertMode(TextBuffer& t);

// ---- blocks ----
bool BlockMarked(const TextBuffer& t);
void StartBlock(TextBuffer& t);  // block start at the cursor
void EndBlock(TextBuffer& t);    // block end at the cursor
void MarkWord(TextBuffer& t);    // the word under the cursor
void MarkToLineStart(TextBuffer& t);
void MarkToLineEnd(TextBuffer& t);
void MarkBlock(TextBuffer& t, TextPos start, TextPos end);
void UnmarkBlock(TextBuffer& t);
std::string BlockText(const TextBuffer& t);  // "" when no block is marked
// Copy and move insert at the cursor; the block then marks the new text.
// A move into the block itself does nothing.
bool CopyBlock(TextBuffer& t);
bool MoveBlock(TextBuffer& t);
bool DeleteBlock(TextBuffer& t);

// ---- find and replace, with t.search ----
enum class ReplaceAnswer { Yes, No, All, Stop };
// Finds the next match in the search direction from the cursor (a match at
// the cursor itself is passed over when the cursor stands on the last one
// found); moves the cursor to its start. False when there is none or the
// search string is empty.
bool FindNext(TextBuffer& t);
// Replaces from the cursor in the search direction: the next match, or
// every match with t.search.global. Unless noConfirm, `confirm` is asked at
// each match (the cursor and lastMatch on it) and may answer All. One undo
// step. Returns the number of replacements (-1: no match at all).
int ReplaceMatches(TextBuffer& t, const std::function<ReplaceAnswer()>& confirm);

// ---- undo and redo ----
bool UndoStepBack(TextBuffer& t);
bool RedoStep(TextBuffer& t);
