#include "reader/section_assembly.h"

#include <algorithm>
#include <cerrno>
#include <map>

#include "reader/begin_line.h"
#include "reader/mailbox_lines.h"

namespace {

constexpr std::string_view kSectionWord = "section ";
constexpr std::string_view kFileWord = "file ";
constexpr std::string_view kEndWord = "end";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Decimal digits at text[i] as a number; false when there are none or the
// number does not fit (a line that claims more sections than could ever
// be mailed is no section line).
bool ReadNumber(std::string_view text, size_t& i, uint32_t& value) {
  size_t start = i;
  uint64_t v = 0;
  while (i < text.size() && IsDigit(text[i])) {
    v = v * 10 + uint64_t(text[i++] - '0');
    if (v > UINT32_MAX) return false;
  }
  value = static_cast<uint32_t>(v);
  return i > start;
}

// "of N" after the section number, N followed by a blank or the line end.
uint32_t ReadTotal(std::string_view line, size_t i) {
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (!StartsWithIgnoringCase(line.substr(i), "of") || i + 2 >= line.size() ||
      !IsBlank(line[i + 2]))
    return 0;
  i += 2;
  while (i < line.size() && IsBlank(line[i])) ++i;
  uint32_t total = 0;
  if (!ReadNumber(line, i, total)) return 0;
  if (i < line.size() && !IsBlank(line[i]) && line[i] != '\r' && line[i] != '\n') return 0;
  return total;
}

bool WriteAll(FILE* out, std::string_view text) {
  return fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace

bool StartsWholeFile(std::string_view encodedStartLine) {
  return encodedStartLine.substr(0, 6) == "begin ";
}

std::string SectionFileName(std::string_view line) {
  size_t at = line.find(kFileWord);
  if (at == std::string_view::npos) return "";
  size_t start = at + kFileWord.size(), end = start;
  while (end < line.size() && !IsBlank(line[end]) && line[end] != '\r' && line[end] != '\n') ++end;
  return std::string(line.substr(start, end - start));
}

std::optional<SectionLine> ParseSectionLine(std::string_view line) {
  if (!StartsWithIgnoringCase(line, kSectionWord)) return std::nullopt;
  size_t i = kSectionWord.size();
  while (i < line.size() && IsBlank(line[i])) ++i;
  SectionLine s;
  if (!ReadNumber(line, i, s.number) || s.number == 0) return std::nullopt;
  s.total = ReadTotal(line, i);
  s.fileName = SectionFileName(line);
  return s;
}

SectionScan ScanSections(int fd, uint64_t limit, const std::string& fileName) {
  SectionScan scan;
  scan.fileName = fileName;
  std::map<uint32_t, SectionPlace> found;
  MailboxLines lines;
  lines.Start(fd, 0, limit);
  MailboxLine line;
  while (lines.Next(line)) {
    if (line.separator) continue;
    if (line.head.size() < kSectionWord.size() || (line.head[0] | 0x20) != 's') continue;
    std::optional<SectionLine> s = ParseSectionLine(line.head);
    if (!s || s->fileName != fileName) continue;
    found[s->number] = SectionPlace{s->number, line.next, line.message, line.messageOffset};
    scan.count = std::max({scan.count, s->number, s->total});
  }
  scan.readError = lines.ReadError();
  // Found in the order of the numbers; the first gap is the missing one.
  uint32_t expected = 1;
  for (const auto& [number, place] : found) {
    if (number != expected && scan.missing == 0) scan.missing = expected;
    scan.sections.push_back(place);
    expected = number + 1;
  }
  if (scan.missing == 0 && expected <= scan.count) scan.missing = expected;
  return scan;
}

std::string MissingSectionText(const SectionScan& scan) {
  char text[80];
  snprintf(text, sizeof text, kMissingSectionNotice, int(scan.missing), int(scan.count));
  return text;
}

bool WriteSections(int fd, uint64_t limit, const SectionScan& scan, FILE* out) {
  MailboxLines lines;
  MailboxLine line;
  std::string whole;
  for (const SectionPlace& place : scan.sections) {
    lines.Start(fd, place.bodyOffset, limit);
    // The empty line the encoders write after the "section" line is not
    // part of the body. A data line there (a splitter that writes none) is:
    // dropping it would cut a line out of the file unnoticed.
    for (bool first = true; lines.Next(line, &whole); first = false) {
      if (line.separator) break;
      std::string_view text = WithoutLineEnd(whole);
      if (text.empty() && first) continue;
      if (text.empty()) break;
      bool written;
      if (std::optional<BeginLine> begin = ParseBeginLine(text))
        written = WriteAll(out, SafeBeginLine(*begin));
      else
        written = WriteAll(out, text) && WriteAll(out, "\n");
      if (!written) return false;
      if (text.substr(0, kEndWord.size()) == kEndWord) break;
    }
    if (lines.ReadError()) {
      errno = EIO;
      return false;
    }
  }
  return fflush(out) == 0;
}
