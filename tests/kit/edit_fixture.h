// Fixture of the edit control tests: the kit on the memory backend and an
// edit window whose text, cursor and block are written and read as marked
// text: '|' is the cursor, '[' and ']' the block's start and end, '\n'
// separates lines.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"
#include "kit/edit_window.h"
#include "kit/paste_buffer.h"

struct MarkedText {
  std::string text;
  TextPos cursor;
  TextBlock block;
};

// Reads a marked text.
inline MarkedText ParseMarked(const std::string& marked) {
  MarkedText m;
  TextPos at;
  for (char c : marked) {
    if (c == '|') {
      m.cursor = at;
    } else if (c == '[') {
      m.block.start = at;
      m.block.startSet = true;
    } else if (c == ']') {
      m.block.end = at;
      m.block.endSet = true;
    } else {
      m.text += c;
      if (c == '\n') {
        ++at.line;
        at.col = 0;
      } else {
        ++at.col;
      }
    }
  }
  return m;
}

// The buffer's text with its marks; at one place ']' comes before '[' and
// '[' before '|'.
inline std::string Marked(const TextBuffer& t) {
  std::string out;
  for (int l = 0; l < LineCount(t); ++l) {
    std::string_view line = LineText(t, l);
    for (size_t c = 0; c <= line.size(); ++c) {
      TextPos p{l, static_cast<int>(c)};
      if (t.block.endSet && t.block.end == p) out += ']';
      if (t.block.startSet && t.block.start == p) out += '[';
      if (t.cursor == p) out += '|';
      if (c < line.size()) out += line[c];
    }
    if (l + 1 < LineCount(t)) out += '\n';
  }
  return out;
}

class EditTest : public KitCoreTest {
 protected:
  void SetUp() override {
    KitCoreTest::SetUp();
    ClearPasteBuffer();
  }
  void TearDown() override {
    if (edit) CloseEditWindow(edit);
    KitCoreTest::TearDown();
  }

  // Opens a framed window over rows 1-24 showing the marked text.
  EditHandle Open(const std::string& marked, EditOptions o = Options()) {
    edit = OpenEditWindow(o);
    MarkedText m = ParseMarked(marked);
    SetEditSourceText(edit, m.text);
    LoadEditText(edit);
    TextBuffer& t = EditBufferOf(edit);
    t.cursor = m.cursor;
    t.block = m.block;
    return edit;
  }

  static EditOptions Options() {
    EditOptions o;
    o.top = 1;
    o.left = 0;
    o.bottom = 24;
    o.right = 79;
    o.rightMargin = 20;
    o.tabWidth = 4;
    return o;
  }

  // Runs the window on the scripted keys until they are used up.
  EditEnd Type(const std::string& keys) {
    ScriptKeys(keys);
    return RunEditWindow(edit);
  }

  TextBuffer& Text() { return EditBufferOf(edit); }

  EditHandle edit = 0;
};
