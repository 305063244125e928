// Alias substitution and mail lists: a recipient list becomes the expanded
// list of addresses in the expanded-recipient buffer.
//
// A mail list is any file an element names, so it is outside input of the
// sharpest kind: a list the user names (in a recipient field, or through the
// personal alias file, whose expansions the header dialog puts there) must be
// a file of the user's own; only the lists the system alias file names are
// open to everyone. And since a list may be a file its user cannot read, the
// buffer remembers which list line each element came from, so that a refused
// line is reported by the list's name and the line's number, never its text.
#include <cctype>
#include <cstring>
#include <string>

#include "config/session.h"
#include "config/settings.h"
#include "platform/dos_file.h"
#include "spool/file_cache.h"
#include "spool/spool.h"
#include "spool/spool_text.h"
#include "support/notice.h"
#include "support/own_file_path.h"

namespace {

constexpr int16_t kDefaultAliasBufLen = 1024;
// The name ends at the first three blanks; the expansion starts one
// character (a blank or a tab) after them.
constexpr const char* kAliasGap = "   ";
constexpr size_t kAliasExpansionOffset = 4;

// The text one line of a mail list added to the buffer.
struct ListPiece {
  size_t begin = 0, end = 0;  // offsets in the buffer's text
  RecipientSource source;
};

struct ExpandedBuffer {
  bool allocated = false;
  int limit = 0;  // AliasBufLen
  std::string text;
  std::vector<ListPiece> pieces;     // in the order of the text
  std::vector<std::string> skipped;  // the lines of mail lists past the limit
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

const std::vector<std::string>& SkippedMailListLines() {
  return gExpanded.skipped;
}

void ReleaseExpandedRecipients() {
  gExpanded = ExpandedBuffer{};
}

RecipientSource ExpandedSourceAt(size_t offset) {
  for (const ListPiece& piece : gExpanded.pieces)
    if (offset >= piece.begin && offset < piece.end) return piece.source;
  return RecipientSource{};
}

std::string ShownRecipient(const std::string& element, const RecipientSource& source) {
  if (source.line == 0) return "`" + Printable(element) + "'";
  return "line " + std::to_string(source.line) + " of mail list " + Printable(source.list);
}

namespace {

// The name and the expansion of one line of an alias file; false for a line
// without the gap.
bool SplitAliasLine(const std::string& line, std::string& name, std::string& expansion) {
  size_t gap = line.find(kAliasGap);
  if (gap == std::string::npos) return false;
  size_t start = gap + kAliasExpansionOffset;
  name = line.substr(0, gap);
  expansion = start < line.size() ? line.substr(start) : std::string();
  DropLineFeed(expansion);
  return true;
}

// Characters a group's name may hold without quotes.
bool IsAtomText(char ch) {
  return isalnum(static_cast<unsigned char>(ch)) ||
         (ch != '\0' && strchr("!#$%&'*+-/=?^_`{|}~", ch));
}

}  // namespace

bool IsSystemMailList(const std::string& list, std::string* alias) {
  CachedFile& file = CachedFileAt(gState.paths.aliasFile);
  if (!file.opened) return false;
  const std::string wanted = TrimAround(list);
  std::string name, expansion;
  for (const std::string& line : file.lines) {
    if (SplitAliasLine(line, name, expansion) && EqualsNoCase(TrimAround(expansion), wanted)) {
      if (alias) *alias = name;
      return true;
    }
  }
  return false;
}

bool MayUseMailList(const std::string& list) {
  return IsSystemMailList(list) || CheckOwnFilePath(TrimAround(list));
}

std::string MailListName(const std::string& list) {
  std::string name;
  if (!IsSystemMailList(list, &name)) {
    const std::string path = TrimAround(list);
    size_t slash = path.find_last_of(":\\/");
    name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    name = name.substr(0, name.find('.'));
  }
  name = TrimAround(name);
  return name.empty() ? "list" : name;
}

std::string MailListGroup(const std::string& list) {
  const std::string name = MailListName(list);
  bool atom = true;
  for (char ch : name) atom = atom && IsAtomText(ch);
  if (atom) return name + ": ;";
  std::string quoted = "\"";
  for (char ch : name) {
    if (ch == '"' || ch == '\\') quoted += '\\';
    quoted += ch;
  }
  return quoted + "\": ;";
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
    std::string key, expansion;
    for (const std::string& line : file.lines)
      if (SplitAliasLine(line, key, expansion)) file.aliases.emplace(LowerAscii(key), expansion);
    file.aliasesBuilt = true;
  }
  auto found = file.aliases.find(LowerAscii(name));
  if (found != file.aliases.end()) name = found->second;
}

void ReadMailList(const std::string& fileName, const std::string& listName) {
  EnsureExpandedBuffer();
  FilePtr file = DosOpenPtr(fileName, "r");
  if (!file) return;
  std::string line;
  // Lines are numbered as an editor shows them: a piece of a long line
  // carries the number of the line it is part of.
  int number = 0;
  bool lineStarts = true;
  while (ReadLinePiece(file.get(), line)) {
    if (lineStarts) ++number;
    lineStarts = !line.empty() && line.back() == '\n';
    CutTrailing(line);
    // Blanks around a list line's address are layout, not part of it.
    line = TrimAround(line);
    if (line.empty()) continue;
    LookupAlias(line);
    if (int(gExpanded.text.size() + line.size() + 2) > gExpanded.limit) {
      ErrorNotice("Mail list addresses exceed " + std::to_string(gExpanded.limit) + " bytes");
      // The rest of the list gets nothing: its lines are named as refused,
      // so that the message is kept for them and the user told who they are.
      const int first = number;
      int last = number;
      while (ReadLinePiece(file.get(), line)) {
        if (lineStarts) ++number;
        lineStarts = !line.empty() && line.back() == '\n';
        CutTrailing(line);
        if (!TrimAround(line).empty()) last = number;
      }
      const std::string lines =
          first == last ? "line " + std::to_string(first)
                        : "lines " + std::to_string(first) + " to " + std::to_string(last);
      gExpanded.skipped.push_back(lines + " of mail list " + Printable(listName));
      return;
    }
    size_t begin = gExpanded.text.size();
    gExpanded.text += line;
    gExpanded.pieces.push_back({begin, gExpanded.text.size(), {listName, number}});
    gExpanded.text += ',';
  }
}

void ExpandAliases(const std::string& list) {
  EnsureExpandedBuffer();
  gExpanded.text.clear();
  gExpanded.pieces.clear();
  gExpanded.skipped.clear();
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
    std::string listName = element;
    LookupAlias(element);
    const bool fromAlias = element != listName;
    if (IsMailListElement(element)) {
      // The header dialog puts an alias's expansion into the field, so a list
      // of the system alias file mostly arrives here by its path.
      if (!fromAlias) IsSystemMailList(element, &listName);
      // A refused list adds nothing, not even its name (the notice has
      // named it).
      if (!fromAlias && !MayUseMailList(element)) {
        if (i + 1 < elements.size() && !gExpanded.text.empty()) gExpanded.text += ',';
        continue;
      }
      // The system alias file may live where the user cannot read: its
      // list is named by its alias.
      ReadMailList(element, listName);
    } else {
      gExpanded.text += element;
    }
    // A mail list that yielded nothing stays in the list by its name.
    if (gExpanded.text.empty()) gExpanded.text = element;
    if (i + 1 < elements.size()) gExpanded.text += ',';
  }
}
