/*
 * Finds the numbered parts of a split PGP message in the mailbox and copies them out in order.
 * ScanPgpParts reads the lines once and keeps only offsets; WritePgpParts goes back to those
 * offsets, so it needs the same file with its contents unmoved. The writer takes whatever places
 * the scan holds, so callers check Complete() first.
 */
#include "reader/pgp_part_assembly.h"

#include <strings.h>

#include <cerrno>
#include <map>

#include "reader/mailbox_lines.h"

namespace {

constexpr std::string_view kPartMarker = "begin pgp message, part ";
constexpr std::string_view kPartEnd = "-----end pgp";

// Reads digits from i and leaves i on the first other character: "02/03" gives 2 with i at the
// slash. False without a digit or above 32 bits; the 64-bit sum is checked at each digit, before
// it could overflow.
bool ReadNumber(std::string_view text, size_t& i, uint32_t& value) {
  size_t start = i;
  uint64_t v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    v = v * 10 + uint64_t(text[i++] - '0');
    if (v > UINT32_MAX) return false;
  }
  value = static_cast<uint32_t>(v);
  return i > start;
}

// Where the marker stands in the line, ignoring case; npos when nowhere.
size_t FindMarker(std::string_view line) {
  // The length check keeps the comparison inside the line, which as a string_view need not end in
  // a null.
  for (size_t i = 0; i + kPartMarker.size() <= line.size(); ++i)
    if (strncasecmp(line.data() + i, kPartMarker.data(), kPartMarker.size()) == 0) return i;
  return std::string_view::npos;
}

bool WriteAll(FILE* out, std::string_view text) {
  return fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace

std::optional<PgpPartNumbers> ParsePgpPartLine(std::string_view line) {
  size_t at = FindMarker(line);
  if (at == std::string_view::npos) return std::nullopt;
  size_t i = at + kPartMarker.size();
  PgpPartNumbers n;
  if (!ReadNumber(line, i, n.part) || i >= line.size() || line[i] != '/') return std::nullopt;
  ++i;
  if (!ReadNumber(line, i, n.total) || n.part == 0 || n.total == 0) return std::nullopt;
  return n;
}

PgpPartScan ScanPgpParts(int fd, uint64_t limit, uint32_t total) {
  PgpPartScan scan;
  scan.total = total;
  std::map<uint32_t, PgpPartPlace> found;
  MailboxLines lines;
  lines.Start(fd, 0, limit);
  MailboxLine line;
  while (lines.Next(line)) {
    if (line.separator) continue;
    if (line.head.size() < kPartMarker.size() || line.head.find('/') == std::string_view::npos)
      continue;
    std::optional<PgpPartNumbers> n = ParsePgpPartLine(line.head);
    // Dropping part numbers above the total keeps the map's keys within 1 to total.
    if (!n || n->total != total || n->part > total) continue;
    found[n->part] = PgpPartPlace{n->part, line.next, line.message, line.messageOffset};
  }
  scan.readError = lines.ReadError();
  // Stops at the first gap, so a huge total read from mail costs at most one step more than the
  // parts found.
  for (uint32_t k = 1; k <= total && scan.missing == 0; ++k) {
    auto it = found.find(k);
    if (it == found.end())
      scan.missing = k;
    else
      scan.parts.push_back(it->second);
  }
  if (scan.missing != 0) {
    // The places of the parts after the gap are kept too, for the count.
    scan.parts.clear();
    // With parts 1 and 3 of 3 found, missing is 2 and both places are kept, which gives "Hole: 2
    // != 3".
    for (const auto& [number, place] : found) scan.parts.push_back(place);
  }
  return scan;
}

std::string PgpPartNotice(const PgpPartScan& scan) {
  char text[80];
  if (scan.parts.size() != scan.total)
    snprintf(text, sizeof text, kPgpHoleNotice, int(scan.parts.size()), int(scan.total));
  else
    snprintf(text, sizeof text, kPgpPartNotFoundNotice, int(scan.missing));
  return text;
}

bool WritePgpParts(int fd, uint64_t limit, const PgpPartScan& scan, FILE* out) {
  MailboxLines lines;
  MailboxLine line;
  std::string whole;
  for (const PgpPartPlace& place : scan.parts) {
    char begin[80];
    // The begin line is written anew because bodyOffset lies just after the original one.
    snprintf(begin, sizeof begin, "-----BEGIN PGP MESSAGE, PART %02u/%02u-----\n", place.number,
             scan.total);
    if (!WriteAll(out, begin)) return false;
    lines.Start(fd, place.bodyOffset, limit);
    while (lines.Next(line, &whole)) {
      if (line.separator) break;
      if (!WriteAll(out, whole)) return false;
      if (StartsWithIgnoringCase(whole, kPartEnd)) break;
    }
    if (lines.ReadError()) {
      errno = EIO;
      return false;
    }
  }
  // Flushing here brings out write errors that were still waiting in the buffer.
  return fflush(out) == 0;
}
