// CP437 glyph table.
#include "kit/cp437.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char16_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// ASCII stand-ins for 80h..FFh: letters without accents, lines and blocks as
// + - | # and the rest as '?'.
constexpr char kHighAscii[129] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--42!<>"
    "###|++++++|+++++"
    "++++-++++++++-++"
    "+++++++++++#####"
    "aBgpSsmtPTOdifen"
    "=+><||/=o..vn2# ";

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte == 0x7F) return 0x2302;
  if (byte < 0x80) return byte;
  return kHigh[byte - 0x80];
}

std::string Cp437ToUtf8(uint8_t byte) {
  char32_t cp = Cp437ToUnicode(byte);
  std::string out;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return out;
}

Utf8Char DecodeUtf8Char(std::string_view bytes, size_t pos) {
  Utf8Char c;
  const unsigned char first = static_cast<unsigned char>(bytes[pos]);
  const size_t need = (first & 0xE0) == 0xC0   ? 2
                      : (first & 0xF0) == 0xE0 ? 3
                      : (first & 0xF8) == 0xF0 ? 4
                                               : 0;
  if (need == 0) return c;
  if (bytes.size() - pos < need) {
    c.cutShort = true;
    return c;
  }
  char32_t cp = first & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < need; ++k) {
    const unsigned char cont = static_cast<unsigned char>(bytes[pos + k]);
    if ((cont & 0xC0) != 0x80) return c;
    cp = (cp << 6) | (cont & 0x3F);
  }
  static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  c.length = need;
  c.codePoint = cp;
  c.overlong = cp < kSmallest[need];
  return c;
}

int UnicodeToCp437(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<int>(codePoint);
  // The other glyphs by code point, made once: a long paste looks up each
  // of its characters.
  struct Glyph {
    char32_t codePoint;
    uint8_t byte;
  };
  static const std::vector<Glyph> glyphs = [] {
    std::vector<Glyph> all;
    for (int b = 1; b < 256; ++b)
      if (b < 0x20 || b >= 0x7F)
        all.push_back({Cp437ToUnicode(static_cast<uint8_t>(b)), uint8_t(b)});
    std::stable_sort(all.begin(), all.end(),
                     [](const Glyph& a, const Glyph& b) { return a.codePoint < b.codePoint; });
    return all;
  }();
  auto at = std::lower_bound(glyphs.begin(), glyphs.end(), codePoint,
                             [](const Glyph& g, char32_t cp) { return g.codePoint < cp; });
  return at != glyphs.end() && at->codePoint == codePoint ? at->byte : -1;
}

char Cp437ToAscii(uint8_t byte) {
  if (byte >= 0x20 && byte < 0x7F) return static_cast<char>(byte);
  if (byte < 0x20 || byte == 0x7F) return byte == 0 ? ' ' : '.';
  return kHighAscii[byte - 0x80];
}
