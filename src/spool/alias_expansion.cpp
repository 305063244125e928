// Alias substitution and mail lists: a recipient list becomes the expanded
// list of addresses in the expanded-recipient buffer.
#include <string>

#include "config/session.h"
#include "config/settings.h"
#include "platform/dos_file.h"
#include "spool/file_cache.h"
#include "spool/spool.h"
#include "spool/spool_text.h"
#include "support/notice.h"

namespace {

constexpr int16_t kDefaultAliasBufLen = 1024;
// The name ends at the first three blanks; the expansion starts one
// character (a blank or a tab) after them.
constexpr const char* kAliasGap = "   ";
constexpr size_t kAliasExpansionOffset = 4;
// An element naming a file is read as a mail list.
constexpr const char* kMailListMarks = ":\\/";

struct ExpandedBuffer {
  bool allocated = false;
  int limit = 0;  // AliasBufLen
  std::string text;
};
ExpandedBuffer gExpanded;

void EnsureExpandedBuffer() {
  if (gExpanded.allocated) return;
  gExpanded.limit = GetNumber("Config", "AliasBufLen", kDefaultAliasBufLen);
  gExpanded.allocated = true;
}

}  // namespace

const std::string& ExpandedRecipients() {
  return gExpanded.text;
}

void ReleaseExpandedRecipients() {
  gExpanded = ExpandedBuffer{};
}

void LookupAlias(std::string& name) {
  const std::string& path = gState.paths.aliasFile;
  CachedFile& file = CachedFileAt(path);
  if (!file.opened) {
    ErrorNotice("Alias File: " + path + "\nNot Found");
    return;
  }
  // The names of the file's lines, first line of a name winning, as a scan
  // from the top would find them.
  if (!file.aliasesBuilt) {
    for (const std::string& line : file.lines) {
      size_t gap = line.find(kAliasGap);
      if (gap == std::string::npos) continue;
      size_t start = gap + kAliasExpansionOffset;
      std::string expansion = start < line.size() ? line.substr(start) : std::string();
      DropLineFeed(expansion);
      file.aliases.emplace(LowerAscii(line.substr(0, gap)), expansion);
    }
    file.aliasesBuilt = true;
  }
  auto found = file.aliases.find(LowerAscii(name));
  if (found != file.aliases.end()) name = found->second;
}

void ReadMailList(const std::string& fileName) {
  EnsureExpandedBuffer();
  FilePtr file = DosOpenPtr(fileName, "r");
  if (!file) return;
  std::string line;
  while (ReadLinePiece(file.get(), line)) {
    CutTrailing(line);
    // Blanks around a list line's address are layout, not part of it.
    line = TrimAround(line);
    if (line.empty()) continue;
    LookupAlias(line);
    if (int(gExpanded.text.size() + line.size() + 2) > gExpanded.limit) {
      ErrorNotice("Mail list addresses exceed " + std::to_string(gExpanded.limit) + " bytes");
      return;
    }
    gExpanded.text += line;
    gExpanded.text += ',';
  }
}

void ExpandAliases(const std::string& list) {
  EnsureExpandedBuffer();
  gExpanded.text.clear();
  std::vector<std::string> elements;
  size_t pos = 0;
  while (pos <= list.size()) {
    size_t comma = list.find(',', pos);
    if (comma == std::string::npos) comma = list.size();
    if (comma > pos) elements.push_back(list.substr(pos, comma - pos));
    pos = comma + 1;
  }
  for (size_t i = 0; i < elements.size(); ++i) {
    // Elements are kept whole: a cut address would be somebody else's.
    std::string element = TrimAround(elements[i]);
    LookupAlias(element);
    if (element.find_first_of(kMailListMarks) != std::string::npos)
      ReadMailList(element);
    else
      gExpanded.text += element;
    // A mail list that yielded nothing stays in the list by its name.
    if (gExpanded.text.empty()) gExpanded.text = element;
    if (i + 1 < elements.size()) gExpanded.text += ',';
  }
}
