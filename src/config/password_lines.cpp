/*
 * Streams the password file through a fixed buffer: each line is cut to that size, split at '|'
 * and passed to the visitor, one at a time.
 */
#include "config/password_lines.h"

#include <cstdio>
#include <cstring>

#include "config/session.h"
#include "platform/dos_file.h"

std::vector<std::string> SplitPasswordFields(const std::string& line) {
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t bar = text.find('|', start);
    // The piece after the last '|' is stored before the loop ends, so there is at least one field:
    // "a||b" gives "a", "", "b", and an empty line gives one empty field.
    fields.push_back(
        text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return fields;
}

bool ForEachPasswordLine(const std::function<bool(const std::vector<std::string>&)>& visit) {
  FilePtr f = DosOpenPtr(gState.paths.passwordFile, "rb");
  if (!f) return false;
  char piece[kPasswordLinePiece + 1];
  while (std::fgets(piece, sizeof piece, f.get())) {
    size_t n = std::strlen(piece);
    // Also true for a last line without a line feed; the skip then just meets EOF.
    if (n > 0 && piece[n - 1] != '\n') {
      // Skip the rest of a long line.
      int c;
      while ((c = std::fgetc(f.get())) != EOF && c != '\n') {
      }
    }
    std::vector<std::string> fields = SplitPasswordFields(piece);
    if (fields[0].empty()) continue;
    if (!visit(fields)) break;
  }
  return true;
}
