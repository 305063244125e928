// The address fields of the header dialog: the blank-to-comma step and the
// address check of one field.
#include <cstdio>
#include <cstdlib>

#include "compose/compose.h"
#include "config/session.h"
#include "mailbox/password_file.h"
#include "platform/dos_file.h"
#include "platform/speaker.h"
#include "support/notice.h"
#include "support/own_file_path.h"

namespace {

constexpr unsigned kShortToneDivisor = 1500;
constexpr unsigned kShortToneTicks = 1;

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// One element reduced to its bare address: the text inside <...> when there
// is one, else the text without quoted strings and (comments).
std::string BareElement(const std::string& element) {
  size_t open = element.find('<');
  if (open != std::string::npos) {
    size_t close = element.find('>', open + 1);
    if (close != std::string::npos) return Trim(element.substr(open + 1, close - open - 1));
  }
  bool hadName = false;
  std::string kept;
  for (size_t i = 0; i < element.size(); ++i) {
    char c = element[i];
    if (c == '"' || c == '(') {
      size_t close = element.find(c == '"' ? '"' : ')', i + 1);
      if (close == std::string::npos) return Trim(element);  // unbalanced: leave it to the user
      hadName = true;
      i = close;
      continue;
    }
    kept += c;
  }
  return hadName ? Trim(kept) : element;
}

// The buffer getline grows, freed on every way out.
struct LineBuffer {
  char* data = nullptr;
  size_t size = 0;
  LineBuffer() = default;
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;
  ~LineBuffer() { free(data); }
};

bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The rest of the line whose key (the text before its first blank or tab)
// equals name, without regard to case: everything after that one character,
// the line end included. False when no line has it or the file is missing.
bool FindAliasKey(const std::string& file, const std::string& name, std::string& expansion) {
  FilePtr in = DosOpenPtr(file, "r");
  if (!in) return false;
  // Whole lines: an alias of a long address list is expanded to its end,
  // and the tail of such a line is never taken for a key of its own.
  LineBuffer buf;
  ssize_t n;
  while ((n = getline(&buf.data, &buf.size, in.get())) >= 0) {
    std::string whole(buf.data, size_t(n));
    size_t ws = whole.find_first_of(" \t");
    if (ws == std::string::npos) continue;
    if (EqualsNoCase(whole.substr(0, ws), name)) {
      expansion = whole.substr(ws + 1);
      return true;
    }
  }
  return false;
}

// The address of a personal alias entry from the rest of its line: the
// text up to the next blank or line end. What may follow it is the entry's
// encryption user id, no recipient: once the later step takes the blanks
// out, it would be glued onto the address.
std::string PersonalAliasAddress(const std::string& rest) {
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  size_t end = start;
  while (end < rest.size() && static_cast<unsigned char>(rest[end]) > ' ') ++end;
  return rest.substr(start, end - start);
}

}  // namespace

std::string CommaSeparate(const std::string& field) {
  std::string result;
  size_t pos = 0;
  while (true) {
    size_t comma = field.find(',', pos);
    std::string element =
        field.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    result += BareElement(element);
    if (comma == std::string::npos) break;
    result += ',';
    pos = comma + 1;
  }
  for (char& c : result)
    if (c == ' ') c = ',';
  return result;
}

AddressCheck CheckAddress(std::string& field) {
  if (field.empty()) return AddressCheck::Passed;
  if (field.find_first_of("@!") != std::string::npos) return AddressCheck::Passed;
  if (IsLocalUser(field)) return AddressCheck::Passed;
  std::string expansion;
  // The personal alias file is read only where a file of the user's may lie.
  if (CheckOwnFilePath(gState.userAliasFile) &&
      FindAliasKey(gState.userAliasFile, field, expansion)) {
    field = PersonalAliasAddress(expansion);
    return AddressCheck::Passed;
  }
  if (FindAliasKey(gState.paths.aliasFile, field, expansion)) {
    field = expansion;
    return AddressCheck::Passed;
  }
  PlayTone(kShortToneDivisor, kShortToneTicks);
  ErrorNotice("Local user '" + field + "' not found");
  return AddressCheck::Failed;
}
