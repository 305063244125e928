// Parser of the memory backend's key scripts.
#include "kit/key_script.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "kit/keys.h"
#include "kit/terminal_input.h"

namespace {

struct NamedKey {
  const char* name;
  uint16_t key;
};

// Names are matched exactly, so "enter" is unknown. A new entry must pass LooksLikeName and hold
// no space, since ParseName hands a body with a space to ParseMouse.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", kKeyEnter},
    {"Esc", kKeyEsc},
    {"Tab", kKeyTab},
    {"BS", kKeyBackspace},
    {"Up", kKeyUp},
    {"Down", kKeyDown},
    {"Left", kKeyLeft},
    {"Right", kKeyRight},
    {"PgUp", kKeyPgUp},
    {"PgDn", kKeyPgDn},
    {"Home", kKeyHome},
    {"End", kKeyEnd},
    {"Del", kKeyDel},
    {"Ins", kKeyIns},
    {"Space", kKeySpace},
    {"F1", kKeyF1},
    {"F2", kKeyF2},
    {"F3", kKeyF3},
    {"F4", kKeyF4},
    {"F5", kKeyF5},
    {"F6", kKeyF6},
    {"F7", kKeyF7},
    {"F8", kKeyF8},
    {"F9", kKeyF9},
    {"F10", kKeyF10},
    {"F11", kKeyF11},
    {"F12", kKeyF12},
    {"lt", kKeyLess},
    {"KpMinus", kKeyKeypadMinus},
    {"gt", kKeyGreater},
};

// Decides whether the text between '<' and '>' is a name or plain characters. A body that passes
// must then parse, or the whole script fails: "<a b>" passes here and ends as an error in
// ParseMouse, while "<3>" is typed as three characters.
bool LooksLikeName(const std::string& body) {
  if (body.empty() || !std::isalpha(static_cast<unsigned char>(body[0]))) return false;
  for (char ch : body) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool codePoint = c == '+' && body.compare(0, 2, "U+") == 0;
    if (!std::isalnum(c) && c != '-' && c != ' ' && !codePoint) return false;
  }
  return true;
}

// A plain key name or a single character, without modifiers.
bool LookUpBase(const std::string& name, uint16_t& key) {
  for (const NamedKey& named : kNamedKeys) {
    if (name == named.name) {
      key = named.key;
      return true;
    }
  }
  if (name.size() == 1) {
    key = CharKey(static_cast<unsigned char>(name[0]));
    return true;
  }
  return false;
}

// Takes a word and exactly two integers, so "Click 3 10" sets row 3 and col 10. Resize puts its
// numbers into the same two fields.
bool ParseMouse(const std::string& body, Event& ev) {
  std::istringstream in(body);
  std::string word;
  in >> word;
  int a = 0, b = 0;
  if (!(in >> a >> b)) return false;
  std::string rest;
  if (in >> rest) return false;
  if (word == "Click") {
    ev.kind = EventKind::MouseDown;
  } else if (word == "Double") {
    ev.kind = EventKind::MouseDouble;
  } else if (word == "Resize") {
    ev.kind = EventKind::Resize;
  } else {
    return false;
  }
  ev.row = a;
  ev.col = b;
  return true;
}

// <U+20AC>: the character of a code point as a UTF-8 terminal types it.
bool ParseCodePoint(const std::string& body, Event& ev) {
  // Allows one to six hex digits after "U+", so the value is at most FFFFFFh and strtoul cannot
  // overflow.
  if (body.size() < 3 || body.size() > 8) return false;
  for (size_t i = 2; i < body.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(body[i]))) return false;
  char32_t cp = static_cast<char32_t>(std::strtoul(body.c_str() + 2, nullptr, 16));
  ev.kind = EventKind::Key;
  ev.key = CodePointKey(cp);
  return true;
}

bool ParseName(const std::string& body, Event& ev) {
  if (body.compare(0, 2, "U+") == 0) return ParseCodePoint(body, ev);
  if (body.find(' ') != std::string::npos) return ParseMouse(body, ev);
  uint16_t shift = 0;
  std::string rest = body;
  // Modifiers stack: "C-S-F4" leaves "F4" with Ctrl and left Shift set. The size test keeps at
  // least one character as the key, so "A--" is Alt with '-'.
  while (rest.size() > 2 && rest[1] == '-' &&
         (rest[0] == 'A' || rest[0] == 'C' || rest[0] == 'S')) {
    shift |= rest[0] == 'A' ? kShiftAlt : rest[0] == 'C' ? kShiftCtrl : kShiftLeft;
    rest = rest.substr(2);
  }
  uint16_t base = 0;
  if (!LookUpBase(rest, base)) return false;
  // A single letter with Ctrl or Alt names the letter key, whatever its case.
  if (rest.size() == 1 && (shift & (kShiftAlt | kShiftCtrl)) &&
      std::isalpha(static_cast<unsigned char>(rest[0]))) {
    base = CharKey(static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(rest[0]))));
  }
  ev.kind = EventKind::Key;
  ev.key = ModifiedKey(base, shift);
  ev.shift = shift;
  // ModifiedKey gives the plain key back when a combination has no code, so "C-1" is refused here.
  // Shift alone is let through because "S-Up" keeps the code of Up and shows its Shift in
  // ev.shift.
  if (shift != 0 && ev.key == base && shift != kShiftLeft) return false;
  return true;
}

}  // namespace

// Events parsed before a bad name stay in out, so a false result does not mean that out is
// unchanged.
bool ParseKeyScript(const std::string& script, std::vector<Event>& out, std::string& error) {
  size_t i = 0;
  while (i < script.size()) {
    unsigned char ch = static_cast<unsigned char>(script[i]);
    if (ch == '<') {
      size_t close = script.find('>', i + 1);
      if (close != std::string::npos) {
        std::string body = script.substr(i + 1, close - i - 1);
        // Without a name the '<' falls through to the plain character and scanning goes on one
        // byte later: in "<<F1>" the body "<F1" is no name, so the first '<' is typed and the rest
        // gives F1.
        if (LooksLikeName(body)) {
          Event ev;
          if (!ParseName(body, ev)) {
            error = "unknown key name <" + body + ">";
            return false;
          }
          out.push_back(ev);
          i = close + 1;
          continue;
        }
      }
    }
    Event ev;
    ev.kind = EventKind::Key;
    // CharKey would turn a newline (0Ah) into Ctrl-J, 240Ah.
    ev.key = ch == '\n' ? kKeyEnter : CharKey(ch);
    if (std::isupper(ch)) ev.shift = kShiftLeft;
    out.push_back(ev);
    ++i;
  }
  return true;
}
