// Editing one line of text: the cursor and word movement and the keys of a
// one-line entry, shared by the dialog entries and the multi-line edit
// control so that both move and delete alike.
//
// A word is a run of word bytes: letters, digits, '_' and every byte from
// 80h up (the accented letters of the PC code page); anything else (blanks,
// punctuation, control bytes) separates words.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

bool IsWordByte(unsigned char ch);
// The start of the next word after pos (the text's size when none follows).
size_t NextWordStart(std::string_view text, size_t pos);
// The start of the word before pos (or of the word pos is inside); 0 when
// none comes before.
size_t PreviousWordStart(std::string_view text, size_t pos);
// The word under pos as [start, end); false (and start == end == pos) when
// pos is not on a word byte.
bool WordAt(std::string_view text, size_t pos, size_t& start, size_t& end);

// A one-line entry: its text, cursor (0..size) and room.
struct LineEntry {
  std::string text;
  int cursor = 0;
  int maxLength = 0;  // 0: no limit
  bool insert = true;
  bool secret = false;  // a password: never copied into the paste buffer
};

// TooLong: a paste that does not fit; nothing was pasted (the caller says so).
enum class LineKeyResult { Unused, Moved, Changed, Refused, TooLong };

// Carries out an editing key on the entry: Left, Right, Home, End,
// Ctrl-Left and Ctrl-Right (word), Backspace, Del, Ctrl-T and Ctrl-Backspace
// (to the next word), Ctrl-Y (clear), Ins (insert/overwrite), Shift-Ins
// (paste the kit's paste buffer as PasteIntoLine does), Ctrl-Ins (copy the
// entry's text into it) and printable bytes. Refused: the text is full (the
// caller rings the bell). Unused: not an editing key.
LineKeyResult EditLineByKey(LineEntry& entry, uint16_t key);

// A pasted text (PC code page, '\n' between lines) as one line: each run of
// line ends between its lines, and each tab, becomes one blank; line ends
// before its first and after its last line go.
std::string LineOfPastedText(std::string_view text);
// Pastes text at the cursor, whole or not at all: a text whose line
// (LineOfPastedText) is longer than the room left is refused, the entry
// stays as it was, and the result is TooLong; else Changed (Moved for an
// empty text). A one-character entry takes a one-character text in place
// of its own, as it takes a typed one.
LineKeyResult PasteIntoLine(LineEntry& entry, std::string_view text);
