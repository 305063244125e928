#include "kit/terminal_input.h"

#include <curses.h>
#include <gtest/gtest.h>

#include "kit/cp437.h"
#include "kit/keys.h"

TEST(TerminalInput, EscapeSequencesBecomePcKeys) {
  const struct {
    const char* bytes;
    // The high byte is the scan code and the low byte the character: a is 0x1E61 and Ctrl-A
    // 0x1E01, both from the same key. Alt-x has no character, so it is 0x2D00. Text beyond ASCII
    // has no scan code and carries its code page 437 byte, as in 0x0084 for the UTF-8 pair c3 a4.
    uint16_t key;
  } cases[] = {
      {"\x1b[A", kKeyUp},
      {"\x1b[B", kKeyDown},
      {"\x1bOC", kKeyRight},
      {"\x1bOD", kKeyLeft},
      {"\x1b[H", kKeyHome},
      {"\x1b[F", kKeyEnd},
      {"\x1b[1~", kKeyHome},
      {"\x1b[4~", kKeyEnd},
      {"\x1b[2~", kKeyIns},
      {"\x1b[3~", kKeyDel},
      {"\x1b[5~", kKeyPgUp},
      {"\x1b[6~", kKeyPgDn},
      {"\x1bOP", kKeyF1},
      {"\x1bOS", kKeyF4},
      {"\x1b[15~", kKeyF5},
      {"\x1b[17~", kKeyF6},
      {"\x1b[21~", kKeyF10},
      {"\x1b[23~", kKeyF11},
      {"\x1b[24~", kKeyF12},
      {"\x1b[[A", kKeyF1},
      {"\x1b[[E", kKeyF5},
      {"\x1b[6;5~", kKeyCtrlPgDn},
      {"\x1b[5;5~", kKeyCtrlPgUp},
      {"\x1b[24;3~", kKeyAltF12},
      {"\x1b[24;5~", kKeyCtrlF12},
      {"\x1b[1;3S", kKeyAltF4},
      {"\x1b[1;2S", kKeyShiftF4},
      {"\x1b[Z", kKeyShiftTab},
      {"\x1b[1;5D", kKeyCtrlLeft},
      {"\x1b[1;5C", kKeyCtrlRight},
      {"\x1b[1;5H", kKeyCtrlHome},
      {"\x1b[1;5F", kKeyCtrlEnd},
      {"\x1b[6^", kKeyCtrlPgDn},
      {"\x1bOM", kKeyEnter},
      {"\x1bOq", 0x0231},
      {"\x1bx", 0x2D00},
      {"\x1bR", 0x1300},
      {"\x1b"
       "1",
       0x7800},
      {"\x1b\r", 0x1C00},
      {"\x1b\x1b[A", 0x9800},
      {"\r", kKeyEnter},
      {"\n", 0x1C0A},  // Ctrl-J: Ctrl-Enter, which the header edit window needs
      {"\t", kKeyTab},
      {"\x7f", kKeyBackspace},
      {"\x01", 0x1E01},
      {"a", 0x1E61},
      {"\xc3\xa4", 0x0084},
      {"\xe2\x96\x91", 0x00B0},
  };
  // In the sequences with a second parameter, 2 stands for Shift, 3 for Alt and 5 for Ctrl: 6;5 is
  // Ctrl-PgDn and 24;3 is Alt-F12.
  for (const auto& c : cases) {
    std::string bytes = c.bytes;
    TermInput in = DecodeTerminalInput(bytes, false);
    EXPECT_EQ(in.kind, TermInputKind::Key) << testing::PrintToString(bytes);
    EXPECT_EQ(in.key, c.key) << testing::PrintToString(bytes);
    // The length has to cover the whole sequence, or its tail would be decoded next as typed
    // characters.
    EXPECT_EQ(in.length, bytes.size()) << testing::PrintToString(bytes);
  }
}

TEST(TerminalInput, UnfinishedSequencesWaitThenDecodeAsFarAsTheyGo) {
  // A lone ESC may be the Esc key or the start of a sequence, so without the final flag the answer
  // is Incomplete. The same bytes give kKeyEsc below once the flag is set.
  EXPECT_EQ(DecodeTerminalInput("\x1b", false).kind, TermInputKind::Incomplete);
  EXPECT_EQ(DecodeTerminalInput("\x1b[", false).kind, TermInputKind::Incomplete);
  EXPECT_EQ(DecodeTerminalInput("\x1b[6;5", false).kind, TermInputKind::Incomplete);
  EXPECT_EQ(DecodeTerminalInput("\xc3", false).kind, TermInputKind::Incomplete);

  TermInput esc = DecodeTerminalInput("\x1b", true);
  EXPECT_EQ(esc.kind, TermInputKind::Key);
  EXPECT_EQ(esc.key, kKeyEsc);
  // ESC ESC: the first is the Esc key by itself.
  TermInput twice = DecodeTerminalInput("\x1b\x1b", true);
  EXPECT_EQ(twice.key, kKeyEsc);
  // Only one byte is consumed, so the second ESC stays in the buffer for the next call.
  EXPECT_EQ(twice.length, 1u);
  // Alt-[ and Alt-O come as the start of a sequence that never finishes.
  EXPECT_EQ(DecodeTerminalInput("\x1bO", true).key, AltKey('o'));
}

TEST(TerminalInput, OnlyTheFirstInputIsUsed) {
  TermInput in = DecodeTerminalInput("\x1b[Bxyz", false);
  EXPECT_EQ(in.key, kKeyDown);
  EXPECT_EQ(in.length, 3u);
  TermInput unknown = DecodeTerminalInput("\x1b[99~a", false);
  EXPECT_EQ(unknown.kind, TermInputKind::Ignored);
  // An unknown but complete sequence is consumed up to its tilde, five bytes, and the a after it
  // is left as input of its own.
  EXPECT_EQ(unknown.length, 5u);
}

// A typed character with no glyph in the PC code page (the euro sign, CJK,
// an emoji, the glyph of a control byte) is a key of its own that types
// nothing, with Alt too; a character that has one types its byte.
TEST(TerminalInput, CharactersWithoutAPcGlyphBecomeTheNoGlyphKey) {
  for (const char* bytes : {"\u20AC", "\u65E5", "\U0001F600", "\u263A", "\x1b\u20AC"}) {
    TermInput in = DecodeTerminalInput(bytes, false);
    EXPECT_EQ(in.kind, TermInputKind::Key) << bytes;
    EXPECT_EQ(in.key, kKeyNoGlyph) << bytes;
    EXPECT_EQ(in.length, std::string(bytes).size()) << bytes;
  }
  EXPECT_EQ(DecodeTerminalInput("\u00E9", false).key, CharKey(0x82));
  EXPECT_EQ(CodePointKey(0x20AC), kKeyNoGlyph);
  EXPECT_EQ(CodePointKey(0x263A), kKeyNoGlyph);
  EXPECT_EQ(CodePointKey(0x00E4), CharKey(0x84));
  EXPECT_EQ(CodePointKey('a'), CharKey('a'));
}

// Bracketed paste: what lies between the markers comes whole, as one
// input, whatever it holds; it waits for its end, and a paste whose end
// never came is what came of it.
TEST(TerminalInput, ABracketedPasteIsOneInput) {
  std::string paste = std::string(kPasteStart) + "a\x1b[Bb\r\n\u20AC" + kPasteEnd + "x";
  TermInput in = DecodeTerminalInput(paste, false);
  EXPECT_EQ(in.kind, TermInputKind::Paste);
  EXPECT_EQ(in.text, "a\x1b[Bb\r\n\u20AC");
  EXPECT_EQ(in.length, paste.size() - 1);
  std::string unfinished = std::string(kPasteStart) + "abc\x1b[20";
  EXPECT_TRUE(StartsPaste(unfinished));
  EXPECT_EQ(DecodeTerminalInput(unfinished, false).kind, TermInputKind::Incomplete);
  TermInput lost = DecodeTerminalInput(unfinished, true);
  EXPECT_EQ(lost.kind, TermInputKind::Paste);
  EXPECT_EQ(lost.text, "abc\x1b[20");
  EXPECT_EQ(lost.length, unfinished.size());
  // The start marker itself, and a stray end marker, wait or mean nothing.
  EXPECT_EQ(DecodeTerminalInput("\x1b[200", false).kind, TermInputKind::Incomplete);
  EXPECT_EQ(DecodeTerminalInput(kPasteEnd, false).kind, TermInputKind::Ignored);
  EXPECT_FALSE(StartsPaste("\x1b[20"));
}

TEST(TerminalInput, MouseReports) {
  // Reports count columns and rows from 1, column first: 11;4 becomes column 10, row 3. A final M
  // is a press and a final m a release.
  TermInput sgr = DecodeTerminalInput("\x1b[<0;11;4M", false);
  ASSERT_EQ(sgr.kind, TermInputKind::Mouse);
  EXPECT_TRUE(sgr.press);
  EXPECT_EQ(sgr.button, 0);
  EXPECT_EQ(sgr.row, 3);
  EXPECT_EQ(sgr.col, 10);
  TermInput release = DecodeTerminalInput("\x1b[<0;11;4m", false);
  EXPECT_FALSE(release.press);
  // Button 64 is the wheel. It ends in M like a press but must not count as a click.
  TermInput wheel = DecodeTerminalInput("\x1b[<64;1;1M", false);
  EXPECT_FALSE(wheel.press);
  std::string x10 = "\x1b[M";
  // The older form sends one byte each for button, column and row, with 32 added. Positions also
  // start at 1, so a cell counted from 0 is sent as 33 plus its number: column 10 is byte 43.
  x10 += static_cast<char>(32 + 0);
  x10 += static_cast<char>(33 + 10);
  x10 += static_cast<char>(33 + 3);
  TermInput old = DecodeTerminalInput(x10, false);
  ASSERT_EQ(old.kind, TermInputKind::Mouse);
  EXPECT_TRUE(old.press);
  EXPECT_EQ(old.row, 3);
  EXPECT_EQ(old.col, 10);
}

// A report that names no cell of the screen (cell 0 of an SGR report, a
// coordinate byte below 33 of an X10 one) is consumed and ignored, never a
// press at row or column -1.
TEST(TerminalInput, MouseReportsOutsideTheScreenAreIgnored) {
  struct Case {
    const char* name;
    // A std::string with a given length, because the last report ends in a zero byte that would
    // cut a plain C string short.
    std::string bytes;
  } cases[] = {{"sgr column 0", "\x1b[<0;0;4M"},
               {"sgr row 0", "\x1b[<0;5;0M"},
               {"x10 column byte 32", std::string("\x1b[M  !", 6)},
               {"x10 row byte 0", std::string("\x1b[M !\0", 6)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TermInput in = DecodeTerminalInput(c.bytes, false);
    EXPECT_EQ(in.kind, TermInputKind::Ignored);
    EXPECT_EQ(in.length, c.bytes.size());
  }
}

TEST(TerminalInput, CursesKeysAndExtendedNames) {
  const struct {
    int code;
    // The codes from 600 up are sample values: ncurses gives extended keys their codes at run
    // time, so the name has to identify the key. Its last digit is the modifier, as in the byte
    // sequences.
    const char* name;
    uint16_t key;
  } cases[] = {
      {KEY_UP, "KEY_UP", kKeyUp},
      {KEY_NPAGE, "KEY_NPAGE", kKeyPgDn},
      {KEY_BTAB, "KEY_BTAB", kKeyShiftTab},
      {KEY_F(1), "KEY_F(1)", kKeyF1},
      {KEY_F(12), "KEY_F(12)", kKeyF12},
      {KEY_F(16), "KEY_F(16)", kKeyShiftF4},
      {KEY_F(36), "KEY_F(36)", kKeyCtrlF12},
      {KEY_F(60), "KEY_F(60)", kKeyAltF12},
      {KEY_F(52), "KEY_F(52)", kKeyAltF4},
      {600, "kNXT5", kKeyCtrlPgDn},
      {601, "kPRV5", kKeyCtrlPgUp},
      {602, "kLFT5", kKeyCtrlLeft},
      {603, "kUP3", 0x9800},
  };
  // Function keys past 12 are shifted ones in groups of twelve: 16 is Shift-F4 (16 - 12), 36 is
  // Ctrl-F12 (36 - 24) and 52 is Alt-F4 (52 - 48).
  for (const auto& c : cases) {
    uint16_t key = 0, shift = 0;
    EXPECT_TRUE(DecodeCursesKey(c.code, c.name, key, shift)) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
  }
  uint16_t key = 0, shift = 0;
  EXPECT_FALSE(DecodeCursesKey(604, "kFOO5", key, shift));
}

TEST(TerminalInput, DoubleClickNeedsTheSameCellSoon) {
  ClickTracker tracker;
  EXPECT_FALSE(IsDoubleClick(tracker, 1000, 5, 5));
  EXPECT_TRUE(IsDoubleClick(tracker, 1200, 5, 5));
  EXPECT_FALSE(IsDoubleClick(tracker, 1300, 5, 5));  // a third press starts afresh
  // One millisecond over the limit since the press at 1300, so this press begins a new pair.
  EXPECT_FALSE(IsDoubleClick(tracker, 1300 + kDoubleClickMs + 1, 5, 5));
  EXPECT_FALSE(IsDoubleClick(tracker, 3000, 5, 5));
  // Soon enough after the press at 3000, but one column further right.
  EXPECT_FALSE(IsDoubleClick(tracker, 3100, 5, 6));
}

TEST(Cp437, GlyphTable) {
  const struct {
    uint8_t byte;
    const char* utf8;
  } cases[] = {
      {'A', "A"},       {0x01, "\u263A"}, {0x07, "\u2022"}, {0x0A, "\u25D9"}, {0x1B, "\u2190"},
      {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0x84, "\u00E4"}, {0xB0, "\u2591"}, {0xB3, "\u2502"},
      {0xBA, "\u2551"}, {0xC4, "\u2500"}, {0xC9, "\u2554"}, {0xCD, "\u2550"}, {0xDA, "\u250C"},
      {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"}, {0x00, " "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(c.byte), c.utf8) << int(c.byte);
  }
  // Every byte shows as something printable: never a raw control character.
  for (int b = 0; b < 256; ++b) {
    char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_TRUE(cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) << b;
    char ascii = Cp437ToAscii(static_cast<uint8_t>(b));
    EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << b;
    // The way back is checked only from 0x20 up. Byte 0 is shown as a blank, and a blank maps to
    // 0x20, so it could not return to itself.
    if (b >= 0x20) {
      EXPECT_EQ(UnicodeToCp437(cp), b == 0xFF ? 0xFF : b) << b;
    }
  }
}
