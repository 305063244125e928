// Reading the personal alias file for the picker: each line an alias name,
// three blanks and an address, optionally followed by one blank and the
// encryption user id to use for mail to that address.
#include "compose/compose.h"
#include "platform/dos_file.h"
#include "support/text_files.h"

namespace {

constexpr const char* kAliasRun = "   ";
constexpr char kCutMark = '\x10';  // a right-pointing triangle

// Cuts characters below '!' at both ends.
std::string TrimControls(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) < '!') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) < '!') --e;
  return text.substr(b, e - b);
}

std::string TrimBlanks(const std::string& text) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

AliasEntry EntryOf(const std::string& line) {
  AliasEntry entry;
  entry.line = line;
  size_t run = line.find(kAliasRun);
  if (run == std::string::npos) return entry;
  std::string part = TrimBlanks(line.substr(run + 3));
  size_t blank = part.find(' ');
  entry.address = part.substr(0, blank);
  if (blank != std::string::npos) entry.key = part.substr(blank + 1);
  return entry;
}

}  // namespace

std::vector<AliasEntry> ReadAliasEntries(const std::string& aliasFile) {
  std::vector<AliasEntry> entries;
  FilePtr in = DosOpenPtr(aliasFile, "r");
  if (!in) return entries;
  std::string piece;
  while (entries.size() < kMaxPickerEntries && ReadPiece(in.get(), piece)) {
    std::string line = TrimControls(piece);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    entries.push_back(EntryOf(line));
  }
  return entries;
}

std::string AliasDisplayText(const std::string& line) {
  // One column of the list stays free for its scroll marks.
  constexpr size_t kShown = kPickerWidth - 1;
  if (line.size() <= kShown) return line;
  return line.substr(0, kShown - 1) + kCutMark;
}

AliasEntry PickAliasEntry(const std::vector<AliasEntry>& entries, const std::string& rowText) {
  if (rowText.find(kAliasRun) == std::string::npos) return AliasEntry{rowText, "", ""};
  // A cut row is compared by the part shown before its mark; a whole row
  // loses its last character the same way.
  std::string prefix = rowText.substr(0, rowText.size() - 1);
  for (const AliasEntry& e : entries)
    if (e.line.compare(0, prefix.size(), prefix) == 0) return e;
  return EntryOf(rowText);
}
