/*
 * Prepares a search text once, then finds it in blocks of bytes. Prepare folds the text and
 * chooses its anchor byte; Find lets FindByte jump from one anchor to the next and has MatchAt
 * confirm each candidate. Prepare must run before Find, which relies on the text, the anchor's
 * index and the case flags agreeing.
 */
#include "reader/text_search.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

unsigned char Lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? c | 0x20 : c;
}
bool IsLowerLetter(unsigned char c) {
  return c >= 'a' && c <= 'z';
}

// A rough frequency of each byte in mail text (higher is more common), used
// to pick the byte of the search text that stops the scan least often.
int ByteFrequency(unsigned char c, bool noCase) {
  // The order of the tests matters: line breaks get 30 before the control-byte test below would
  // give them 0. In exact mode a capital gets an eighth of its letter's weight plus 1, so 'E' is
  // 127 / 8 + 1 = 16.
  static const int kLetters[26] = {
      82, 15, 28, 43, 127, 22, 20, 61, 70, 2,  8, 40, 24,  // a..m
      67, 75, 19, 1,  60,  63, 91, 28, 10, 24, 2, 20, 1,   // n..z
  };
  if (c == ' ') return 200;
  if (c >= 'a' && c <= 'z') return kLetters[c - 'a'] + (noCase ? kLetters[c - 'a'] / 10 : 0);
  if (c >= 'A' && c <= 'Z') return noCase ? kLetters[c - 'A'] * 11 / 10 : kLetters[c - 'A'] / 8 + 1;
  if (c >= '0' && c <= '9') return 12;
  if (c == '.' || c == ',' || c == '-' || c == '\n' || c == '\r') return 30;
  if (c < 0x20 || c >= 0x80) return 0;
  return 6;
}

}  // namespace

const char* FindByte(const char* p, const char* end, unsigned char b, bool noCase) {
  if (p >= end) return nullptr;
  // Folding with 0x20 is exact only for letters; it would also make '@' equal to '`', so other
  // bytes go to memchr.
  if (!noCase || !IsLowerLetter(b))
    return static_cast<const char*>(std::memchr(p, b, size_t(end - p)));
#ifdef __SSE2__
  const __m128i fold = _mm_set1_epi8(0x20);
  const __m128i target = _mm_set1_epi8(char(b));
  while (end - p >= 64) {
    __m128i a0 = _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128((const __m128i*)p), fold), target);
    __m128i a1 =
        _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128((const __m128i*)(p + 16)), fold), target);
    __m128i a2 =
        _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128((const __m128i*)(p + 32)), fold), target);
    __m128i a3 =
        _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128((const __m128i*)(p + 48)), fold), target);
    // One test covers 64 bytes; the blocks are then tried in address order so that the first hit
    // is returned. If the first three are empty, a3 must hold the hit, and __builtin_ctz never
    // gets 0.
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a0, a1), _mm_or_si128(a2, a3)))) {
      int m = _mm_movemask_epi8(a0);
      if (m) return p + __builtin_ctz(m);
      m = _mm_movemask_epi8(a1);
      if (m) return p + 16 + __builtin_ctz(m);
      m = _mm_movemask_epi8(a2);
      if (m) return p + 32 + __builtin_ctz(m);
      return p + 48 + __builtin_ctz(_mm_movemask_epi8(a3));
    }
    p += 64;
  }
  while (end - p >= 16) {
    __m128i v = _mm_or_si128(_mm_loadu_si128((const __m128i*)p), fold);
    int m = _mm_movemask_epi8(_mm_cmpeq_epi8(v, target));
    if (m) return p + __builtin_ctz(m);
    p += 16;
  }
#endif
  for (; p < end; ++p)
    if ((static_cast<unsigned char>(*p) | 0x20) == b) return p;
  return nullptr;
}

void NeedleFinder::Prepare(std::string_view text, bool exactCase) {
  caseSensitive = exactCase;
  needle.assign(text);
  // MatchAt folds only the data, so the stored text must be folded here.
  if (!caseSensitive)
    for (char& c : needle) c = char(Lower(static_cast<unsigned char>(c)));
  rareIndex = 0;
  int best = 1 << 30;
  for (size_t i = 0; i < needle.size(); ++i) {
    int f = ByteFrequency(static_cast<unsigned char>(needle[i]), !caseSensitive);
    // On a tie the earlier byte stays. "The" without case weighs t 100, h 67, e 139, so rareIndex
    // becomes 1.
    if (f < best) {
      best = f;
      rareIndex = i;
    }
  }
  rareByte = needle.empty() ? 0 : static_cast<unsigned char>(needle[rareIndex]);
  rareNoCase = !caseSensitive && IsLowerLetter(rareByte);
}

bool NeedleFinder::MatchAt(const char* p) const {
  if (caseSensitive) return std::memcmp(p, needle.data(), needle.size()) == 0;
  for (size_t i = 0; i < needle.size(); ++i)
    if (Lower(static_cast<unsigned char>(p[i])) != static_cast<unsigned char>(needle[i]))
      return false;
  return true;
}

size_t NeedleFinder::Find(const char* data, size_t length, size_t from) const {
  size_t n = needle.size();
  // Testing length < n first keeps the unsigned length - n from wrapping.
  if (n == 0 || length < n || from > length - n) return std::string::npos;
  // The rare byte of a match starting at s sits at s + rareIndex.
  const char* p = data + from + rareIndex;
  const char* last = data + (length - n) + rareIndex;  // inclusive
  while (p <= last) {
    const char* q = FindByte(p, last + 1, rareByte, rareNoCase);
    if (!q) return std::string::npos;
    const char* start = q - rareIndex;
    if (MatchAt(start)) return size_t(start - data);
    // Advancing by one byte, not by the text's length, keeps overlapping candidates.
    p = q + 1;
  }
  return std::string::npos;
}
