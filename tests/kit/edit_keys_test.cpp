// The edit keys of the control, as a table of (marked text, keys, expected
// marked text): '|' is the cursor, '[' ']' the block. The window has right
// margin 20 and tab width 4.
#include <gtest/gtest.h>

#include "edit_fixture.h"

namespace {

// Plays a key script in a freshly opened window and compares the resulting text, cursor and block
// as one string. A single parameterised test does this for the rows of five tables, so a new case
// is just a new row. Because strings are compared, an expected text must put marks that share a
// place in the order Marked writes them: ']', then '[', then '|'.
struct KeyCase {
  const char* text;
  const char* keys;
  const char* expected;
};

// Up and down keep the column they started from: from column 6 the cursor passes the two-column
// line and still lands on column 6. Tab inserts blanks up to the next multiple of 4, but in
// overwrite mode it only moves.
const KeyCase kCursorCases[] = {
    {"a|b", "<C-s>", "|ab"},
    {"a|b", "<Left><Left>", "|ab"},
    {"ab\n|cd", "<Left>", "ab|\ncd"},
    {"ab|\ncd", "<Right>", "ab\n|cd"},
    {"a|b", "<C-d>", "ab|"},
    {"|one two, three", "<C-Right>", "one |two, three"},
    {"|one two, three", "<C-f><C-f>", "one two, |three"},
    {"one |two\n  three", "<C-Right>", "one two\n  |three"},
    {"one two|", "<C-Left>", "one |two"},
    {"one |two", "<C-a>", "|one two"},
    {"one two\n|x", "<C-Left>", "one |two\nx"},
    {"abcdef|\nab\nabcdefgh", "<Down><Down>", "abcdef\nab\nabcdef|gh"},
    {"abcdef\nab\nabc|defgh", "<C-e><C-e>", "abc|def\nab\nabcdefgh"},
    {"ab|cd", "<Home>", "|abcd"},
    {"ab|cd", "<End>", "abcd|"},
    {"a\nb|\nc", "<C-PgUp>", "|a\nb\nc"},
    {"a\nb|\nc", "<C-PgDn>", "a\nb\nc|"},
    {"ab|c", "<Tab>", "ab  |c"},
    {"|abcdef", "<Ins><Tab>", "abcd|ef"},
    {"abcdef|", "<S-Tab>", "abcd|ef"},
    {"ab|", "<S-Tab>", "|ab"},
};

// Windows start in insert mode, so <Ins> switches to overwriting, where <Enter> moves down without
// splitting the line. <A-v> toggles read-only, which is why the edits after one press do nothing.
const KeyCase kEditCases[] = {
    {"ab|c", "XY", "abXY|c"},
    {"ab|cd", "<Ins>XYZ", "abXYZ|"},
    {"ab|cd", "<Enter>", "ab\n|cd"},
    {"a|b\ncd", "<Ins><Enter>", "ab\n|cd"},
    {"ab\n|cd", "<BS>", "ab|cd"},
    {"|ab", "<BS>", "|ab"},
    {"ab|\ncd", "<Del>", "ab|cd"},
    {"a|bc", "<C-g>", "a|c"},
    {"a\nb|b\nc", "<C-y>", "a\n|c"},
    {"a\n|b", "<C-y>", "|a"},
    {"|only", "<C-y>", "|"},
    {"ab|cd\nef", "<C-KpMinus>", "ab|\nef"},
    {"ab|cd  ef", "<C-t>", "ab|ef"},
    {"ab|\ncd", "<C-t>", "ab|cd"},
    {"|one two", "<C-BS>", "|two"},
    {"one t|wo three", "<KpMinus>", "one | three"},
    {"one |, two", "<KpMinus>", "one |, two"},
    {"a|b", "<A-v>x<Del><Enter><C-y>", "a|b"},
    {"a|b", "<A-v><A-v>x", "ax|b"},
};

// Copying and moving take the marks along to the new place, with the cursor at the block's start.
// A move with the cursor inside the block changes nothing.
const KeyCase kBlockCases[] = {
    {"ab|cdef", "<F4><Right><Right><C-F4>", "ab[cd]|ef"},
    {"one t|wo three", "<A-F6>", "one [t|wo] three"},
    {"ab|cd", "<S-F6>", "[ab]|cd"},
    {"ab|cd", "<C-F6>", "ab[|cd]"},
    {"[ab]c|d", "<C-F7>", "abc[|ab]d"},
    {"[a\nb]\n|c", "<C-F7>", "a\nb\n[|a\nb]c"},
    {"[ab]cd|e", "<C-F8>", "cd[|ab]e"},
    {"a|b\n[cd]", "<C-F8>", "a[|cd]b\n"},
    {"[a|b]c", "<C-F8>", "[a|b]c"},
    {"a[bc]|d", "<S-Del>", "a|d"},
    {"a[b\nc]|d", "<S-Del>", "a|d"},
    {"[ab]|c", "<C-Ins><End><S-Ins>", "[ab]cab|"},
    {"[a\nb]|c", "<C-Ins><C-PgDn><S-Ins>", "[a\nb]ca\nb|"},
    {"|abc", "<S-Ins>", "|abc"},
};

// With margin 20, "one two three four" takes 18 columns and " five" would make 23, so the line
// breaks there. The blank line ends the paragraph.
const KeyCase kReformatCases[] = {
    {"|one two three four five six seven\nnext line here\n\nafter", "<C-b>",
     "one two three four\nfive six seven next\nline here\n|\nafter"},
    {"|  aaa bbb ccc ddd eee fff", "<C-b>", "  aaa bbb ccc ddd\n  eee fff|"},
    {"|a\nverylongwordwithoutblanks b", "<C-b>", "a\nverylongwordwithoutblanks\nb|"},
    {"|short\ntext", "<C-b>", "short text|"},
    {"|\nx", "<C-b>", "\n|x"},
    {"|one two three four five six seven", "<C-b><C-z>", "|one two three four five six seven"},
};

// A blank closes a typing step: "xy z" is undone as "z", then "xy ". A cursor move closes it too.
const KeyCase kUndoCases[] = {
    {"ab|", "xy<C-z>", "ab|"},
    {"ab|", "xy z<C-z>", "abxy |"},
    {"ab|", "xy z<C-z><C-z>", "ab|"},
    {"ab|", "xy<C-z><A-z>", "abxy|"},
    {"ab|", "x<Left>y<C-z>", "ab|x"},
    {"ab|", "<Ins>xy<C-z>", "abx|"},
    {"[ab]cd|e", "<C-F8><C-z>", "[ab]cd|e"},
    {"[ab]cd|e", "<C-F8><C-z><A-z>", "cd[|ab]e"},
    {"a[bc]|d", "<S-Del><C-z>", "a[bc]|d"},
    {"ab|cd", "<Enter><C-z>", "ab|cd"},
    {"a\nb|b\nc", "<C-y><C-z>", "a\nb|b\nc"},
    {"ab|", "x<C-z>y<A-z>", "aby|"},
    {"a|b", "x<C-z>x<C-z>", "a|b"},
};

class EditKeyTable : public EditTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditKeyTable, KeysGiveTheExpectedTextCursorAndBlock) {
  const KeyCase& c = GetParam();
  Open(c.text);
  // No row holds an exit key, so the run must end because the script is used up.
  EXPECT_EQ(Type(c.keys), EditEnd::NoInput);
  EXPECT_EQ(Marked(Text()), c.expected) << "text " << c.text << " keys " << c.keys;
}

// The prefix and the row's index from 0 name a case, so Cursor/…/0 is the first row of its table.
INSTANTIATE_TEST_SUITE_P(Cursor, EditKeyTable, ::testing::ValuesIn(kCursorCases));
INSTANTIATE_TEST_SUITE_P(Edit, EditKeyTable, ::testing::ValuesIn(kEditCases));
INSTANTIATE_TEST_SUITE_P(Block, EditKeyTable, ::testing::ValuesIn(kBlockCases));
INSTANTIATE_TEST_SUITE_P(Reformat, EditKeyTable, ::testing::ValuesIn(kReformatCases));
INSTANTIATE_TEST_SUITE_P(Undo, EditKeyTable, ::testing::ValuesIn(kUndoCases));

}  // namespace
