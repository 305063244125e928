// The DOS names of spool files.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "spool/spool.h"
#include "spool/spool_text.h"

namespace {

// Positions in this alphabet, from 0, are what a character adds to the hash.
constexpr const char* kSpoolHashAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789$&#%'()-@^{}~`!_";
constexpr unsigned kSpoolHashBase = 52;

}  // namespace

std::string SpoolHash(const std::string& text) {
  uint16_t h[3] = {0, 0, 0};
  for (size_t i = 0; i < text.size(); ++i) {
    char c = LowerAscii(text[i]);
    const char* at = c ? strchr(kSpoolHashAlphabet, c) : nullptr;
    unsigned add = at ? unsigned(at - kSpoolHashAlphabet) + 1 : kSpoolHashForeign;
    // The k-th character (from 1) goes to accumulator k mod 3.
    uint16_t& acc = h[(i + 1) % 3];
    acc = uint16_t(acc * kSpoolHashBase + add);
  }
  char name[16];
  snprintf(name, sizeof name, "%.4x%.4x.%.2x", unsigned(h[0]), unsigned(h[1]),
           unsigned(h[2] & 0xff));
  return name;
}
