// Small text and file helpers of the compose and send paths.
#include "support/text_files.h"

#include <cctype>

#include "platform/dos_file.h"

bool ReadPiece(FILE* file, std::string& piece) {
  // The extra byte holds the NUL: a line of 200 characters and its line feed comes as pieces of
  // 127 and 74.
  char buf[kLinePiece + 1];
  if (!fgets(buf, sizeof buf, file)) return false;
  piece.assign(buf);
  return true;
}

bool ReadWholeFile(const std::string& path, bool text, std::string& bytes) {
  FilePtr in = DosOpenPtr(path, text ? "r" : "rb");
  if (!in) return false;
  // Cleared only after the open succeeded; a read error later leaves the part read so far in
  // bytes.
  bytes.clear();
  char buf[16384];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in.get())) > 0) bytes.append(buf, n);
  return !ferror(in.get());
}

static char Lower(char c) {
  // tolower is undefined for negative values other than EOF, which a plain char above 0x7F can be.
  return static_cast<char>(tolower(static_cast<unsigned char>(c)));
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

size_t FindIgnoringCase(const std::string& hay, const std::string& needle, size_t from) {
  if (needle.empty() || needle.size() > hay.size()) return std::string::npos;
  // Adding to i, not subtracting from the size, lets a from past the end simply find nothing.
  for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && Lower(hay[i + k]) == Lower(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string::npos;
}

std::string Visible(const std::string& text) {
  std::string out;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) {
      out += '^';
      // Tab (0x09) becomes ^I, 0x09 + 0x40 being 'I'.
      out += c == 0x7f ? '?' : char(c + '@');
    } else {
      out += ch;
    }
  }
  return out;
}
