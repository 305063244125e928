// The neighbour systems, from the systems file.
#include <cstring>

#include "config/session.h"
#include "jobs/jobs.h"
#include "platform/dos_file.h"
#include "support/notice.h"

namespace {

// Lines of the systems file are read up to this many characters; the rest of
// a longer line is skipped, so that it never passes for a system of its own.
constexpr size_t kSystemsLinePiece = 249;

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool NeighbourList(std::vector<std::string>& systems) {
  systems.clear();
  FilePtr file = DosOpenPtr(gState.paths.systemsFile, "r");
  if (!file) return false;
  char piece[kSystemsLinePiece + 1];
  while (std::fgets(piece, sizeof piece, file.get())) {
    size_t n = std::strlen(piece);
    if (n > 0 && piece[n - 1] != '\n') {
      int c;
      while ((c = std::fgetc(file.get())) != EOF && c != '\n') {
      }
    }
    if (piece[0] == '#' || n < 2) continue;
    std::string name(piece, std::strcspn(piece, " \t\r\n"));
    if (name.empty() || SameNoCase(name, gState.config.site)) continue;
    // A name that could not stand in a spool path has no jobs to show and
    // can take none.
    if (!IsValidSystemName(name)) continue;
    systems.push_back(name);
  }
  return true;
}

bool NeighbourListOrReport(std::vector<std::string>& systems) {
  if (NeighbourList(systems)) return true;
  ErrorNotice("Cannot Open System File!");
  ErrorNotice(Centred("Cannot Open\nSystems File."));
  return false;
}
