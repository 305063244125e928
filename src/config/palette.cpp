#include "config/installation.h"
#include "config/settings.h"

namespace {

struct PaletteEntry {
  const char* key;
  uint8_t dflt;
};

// Entry by entry: the key it is read from and its default. Color22, Color23,
// Color24 and Color40 each feed two entries with different defaults.
constexpr PaletteEntry kPaletteKeys[kPaletteSize - 2] = {
    {"Color00", 0x10}, {"Color01", 0x0F}, {"Color29", 0x0F}, {"Color02", 0x70}, {"Color03", 0x0F},
    {"Color04", 0x08}, {"Color05", 0x0E}, {"Color06", 0x20}, {"Color07", 0x0E}, {"Color22", 0x01},
    {"Color23", 0x70}, {"Color24", 0x30}, {"Color08", 0x30}, {"Color09", 0x70}, {"Color10", 0x0E},
    {"Color11", 0x00}, {"Color27", 0x0F}, {"Color28", 0x0E}, {"Color12", 0x0F}, {"Color13", 0x00},
    {"Color14", 0x00}, {"Color15", 0x07}, {"Color30", 0x1F}, {"Color31", 0x1F}, {"Color32", 0x71},
    {"Color33", 0x1E}, {"Color66", 0x1E}, {"Color34", 0x1F}, {"Color35", 0x1F}, {"Color36", 0x71},
    {"Color37", 0x1E}, {"Color16", 0x70}, {"Color17", 0x00}, {"Color18", 0x00}, {"Color19", 0x0E},
    {"Color38", 0x0F}, {"Color22", 0x80}, {"Color20", 0x0E}, {"Color23", 0x10}, {"Color24", 0x0F},
    {"Color39", 0x71}, {"Color25", 0x1F}, {"Color26", 0x1F}, {"Color40", 0x1F}, {"Color21", 0x07},
    {"Color40", 0x1F}, {"Color41", 0x1F}, {"Color42", 0x3E}, {"Color43", 0x70}, {"Color44", 0x4E},
    {"Color45", 0x4F}, {"Color46", 0x3F}, {"Color47", 0x1F},
};

// A value no attribute byte can have: tells that Color00 is missing.
constexpr int16_t kNoColour = 256;

}  // namespace

Palette LoadPalette() {
  Palette p;
  int16_t first = GetNumber("Settings", "Color00", kNoColour);
  if (first == kNoColour) {
    for (int i = 0; i < kPaletteSize - 2; ++i) p.entry[i] = kPaletteKeys[i].dflt;
    return p;
  }
  p.entry[0] = uint8_t(first & 0xFF);
  for (int i = 1; i < kPaletteSize - 2; ++i)
    p.entry[i] = uint8_t(GetNumber("Settings", kPaletteKeys[i].key, kPaletteKeys[i].dflt) & 0xFF);
  return p;
}
