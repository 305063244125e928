// Finding a search text in bytes: exact, or ignoring the case of the ASCII
// letters. The scan looks for the text's rarest byte with memchr (or a
// 16-byte compare that takes both cases of a letter) and checks the whole
// text only there, so large blocks are scanned at memory speed.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

struct NeedleFinder {
  std::string needle;  // lower-cased when the case does not count
  bool caseSensitive = true;
  size_t rareIndex = 0;
  unsigned char rareByte = 0;
  bool rareNoCase = false;  // rareByte is a lower-case letter matched in both cases

  void Prepare(std::string_view text, bool exactCase);
  bool Empty() const { return needle.empty(); }
  size_t Size() const { return needle.size(); }
  // The start of the first match that begins at or after `from` and lies
  // wholly inside data[0, length); npos when there is none.
  size_t Find(const char* data, size_t length, size_t from = 0) const;
  // The text matches at p (at least Size() bytes readable).
  bool MatchAt(const char* p) const;
};

// The first byte at or after p (before end) equal to b, or to b's upper-case
// form when b is a lower-case letter and noCase is set; nullptr when none.
const char* FindByte(const char* p, const char* end, unsigned char b, bool noCase);
