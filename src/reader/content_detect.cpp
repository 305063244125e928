/*
 * Tests on one line of text that keep no state between calls, so their order does not matter. The
 * message layout gives the PGP, section and begin tests the line as read, and the digest tests the
 * line after tab expansion.
 */
#include "reader/content_detect.h"

namespace {

unsigned char Lower(unsigned char c) {
  // Only A to Z change, 'A' (0x41) to 'a' (0x61); bytes from 128 up stay as they are.
  return (c >= 'A' && c <= 'Z') ? c | 0x20 : c;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

bool StartsPgpBlock(std::string_view line, std::string_view marker) {
  if (marker.empty() || line.size() < marker.size()) return false;
  for (size_t i = 0; i < marker.size(); ++i)
    if (Lower(static_cast<unsigned char>(line[i])) != Lower(static_cast<unsigned char>(marker[i])))
      return false;
  return true;
}

bool IsSectionLine(std::string_view line) {
  constexpr std::string_view kSection = "section ";
  if (!line.starts_with(kSection)) return false;
  size_t i = kSection.size();
  while (i < line.size() && IsBlank(line[i])) ++i;
  // One sign is skipped, so "section -2" counts as non-zero.
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
  // The number is not 0 when one of its digits is not 0; no conversion, so a
  // number of any length is safe.
  bool nonZero = false;
  while (i < line.size() && IsDigit(line[i])) nonZero |= line[i++] != '0';
  // This also refuses a line with no digit after the blanks.
  if (!nonZero) return false;
  return line.find("code") != std::string_view::npos && line.find("file") != std::string_view::npos;
}

bool IsBeginLine(std::string_view line) {
  // The length is tested first so that line[6] to line[9] exist: "begin 644" has 9 characters and
  // fails.
  return line.size() >= 10 && line.starts_with("begin ") && IsDigit(line[6]) && IsDigit(line[7]) &&
         IsDigit(line[8]) && IsBlank(line[9]);
}

bool StartsDigestSeparator(std::string_view line, std::string_view separator) {
  return !separator.empty() && line.starts_with(separator);
}

std::string DigestSubject(std::string_view line) {
  constexpr std::string_view kSubject = "Subject:";
  if (!line.starts_with(kSubject)) return {};
  std::string_view rest = line.substr(kSubject.size());
  size_t b = 0, e = rest.size();
  while (b < e && static_cast<unsigned char>(rest[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(rest[e - 1]) < 33) --e;
  rest = rest.substr(b, e - b);
  // The cut comes after the trimming, so a shortened subject may end in a space.
  if (rest.size() > kMaxDigestSubject) rest = rest.substr(0, kMaxDigestSubject);
  return std::string(rest);
}
