/*
 * Checks how a written key script becomes a list of events: key codes, shift state, mouse
 * positions and screen sizes. The tests of good scripts go through one helper, which reports a
 * refusal with the parser's own message and hands back the events to compare. Bad scripts call the
 * parser directly, since there the refusal and its error text are what is wanted.
 */
#include "kit/key_script.h"

#include <gtest/gtest.h>

#include "kit/keys.h"

namespace {

// Uses EXPECT because the ASSERT macros need a function returning void; after a refusal the caller
// still gets the list and checks its size.
std::vector<Event> Parse(const std::string& script) {
  std::vector<Event> events;
  std::string error;
  EXPECT_TRUE(ParseKeyScript(script, events, error)) << error;
  return events;
}

}  // namespace

// A code holds the scan code in the high byte and the character in the low one: x is 0x2D78, and
// Alt-x is 0x2D00 in either case of the letter. U+00e4 becomes its code-page byte 0x84 with scan
// code 0.
TEST(KeyScript, NamesAndCharacters) {
  const struct {
    const char* script;
    uint16_t key;
  } cases[] = {
      {"<Enter>", kKeyEnter},
      {"<Esc>", kKeyEsc},
      {"<Tab>", kKeyTab},
      {"<S-Tab>", kKeyShiftTab},
      {"<Up>", kKeyUp},
      {"<Down>", kKeyDown},
      {"<Left>", kKeyLeft},
      {"<Right>", kKeyRight},
      {"<PgUp>", kKeyPgUp},
      {"<PgDn>", kKeyPgDn},
      {"<Home>", kKeyHome},
      {"<End>", kKeyEnd},
      {"<Del>", kKeyDel},
      {"<Ins>", kKeyIns},
      {"<BS>", kKeyBackspace},
      {"<F1>", kKeyF1},
      {"<F10>", kKeyF10},
      {"<F12>", kKeyF12},
      {"<C-F12>", kKeyCtrlF12},
      {"<A-F12>", kKeyAltF12},
      {"<A-F4>", kKeyAltF4},
      {"<C-PgUp>", kKeyCtrlPgUp},
      {"<C-PgDn>", kKeyCtrlPgDn},
      {"<A-x>", 0x2D00},
      {"<A-X>", 0x2D00},
      {"<C-a>", 0x1E01},
      {"x", 0x2D78},
      {"<", 0x333C},
      {"<lt>", 0x333C},
      {"<A-1>", 0x7800},
      {"<U+20AC>", kKeyNoGlyph},  // typed on a UTF-8 terminal
      {"<U+00e4>", 0x0084},
      {"<U+41>", 0x1E41},
  };
  for (const auto& c : cases) {
    std::vector<Event> events = Parse(c.script);
    ASSERT_EQ(events.size(), 1u) << c.script;
    EXPECT_EQ(events[0].kind, EventKind::Key) << c.script;
    EXPECT_EQ(events[0].key, c.key) << c.script;
  }
}

TEST(KeyScript, SequenceKeepsOrderAndAltShiftState) {
  // The last "<" has no closing ">", so it counts as a typed character and x follows as a seventh
  // event.
  std::vector<Event> events = Parse("ab<A-r><Enter> <x");
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0].key, CharKey('a'));
  EXPECT_EQ(events[1].key, CharKey('b'));
  EXPECT_EQ(events[2].key, AltKey('r'));
  EXPECT_EQ(events[2].shift & kShiftAlt, kShiftAlt);
  EXPECT_EQ(events[3].key, kKeyEnter);
  EXPECT_EQ(events[4].key, kKeySpace);
  EXPECT_EQ(events[5].key, CharKey('<'));
  EXPECT_EQ(events[6].key, CharKey('x'));
}

TEST(KeyScript, MouseAndResize) {
  std::vector<Event> events = Parse("<Click 3 10><Double 5 0><Resize 30 100>");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, EventKind::MouseDown);
  EXPECT_EQ(events[0].row, 3);
  EXPECT_EQ(events[0].col, 10);
  EXPECT_EQ(events[1].kind, EventKind::MouseDouble);
  EXPECT_EQ(events[1].row, 5);
  EXPECT_EQ(events[2].kind, EventKind::Resize);
  EXPECT_EQ(events[2].row, 30);
  EXPECT_EQ(events[2].col, 100);
}

// Once closed by ">", a name must be known and complete: a missing column, letters for numbers, or
// a bad hex digit refuses the script instead of typing it as text.
TEST(KeyScript, UnknownNamesAreRefused) {
  for (const char* bad :
       {"<Entr>", "<Click 3>", "<C-Esc>", "<F13>", "<Click a b>", "<U+>", "<U+12G4>"}) {
    std::vector<Event> events;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(bad, events, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}
