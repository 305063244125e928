// Reading Kovala.INI the way the installation's small tools do: as flat
// keyword lines, whatever section they stand in.
#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "logtrim/logtrim.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"

namespace {

// Longest line kept; the rest of a longer line is skipped, so that it can
// never be taken for a line of its own.
constexpr size_t kMaxConfigLine = 1023;
constexpr size_t kMaxDirectory = 127;
constexpr size_t kMaxSiteName = 8;
constexpr size_t kMaxDomain = 32;

// Searched in this order; the first keyword the line begins with wins.
constexpr const char* kKeywords[] = {
    "INIT_STR", "SET_COM",   "SITE",          "WELCOME", "MAX_LOGIN", "HANG_STR", "SPOOL",
    "MAIL",     "DOMAIN",    "USER",          "TABS",    "TZONE",     "EDITOR",   "BIN",
    "SWAPFILE", "NEWS",      "U_DIR",         "PUBDIR",  "POLLS",     "FLOW",     "RMGROUP",
    "NEWGROUP", "CROSSPOST", "CROSSNEWGROUP", "ANSWER",  "CALL_INT",  "NOT_INT",  "ARGS",
    "BOUNCE",   "UPDATE",    "AREACODE",
};

// Reads one line without its line feed; false at the end of the file.
bool ReadConfigLine(FILE* file, std::string& line) {
  line.clear();
  int c = getc(file);
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = getc(file))
    if (line.size() < kMaxConfigLine) line.push_back(static_cast<char>(c));
  return true;
}

// The keyword the line stands for, or nullptr. The keyword must be the
// whole key: followed by '=', a blank or the end of the line. Otherwise the
// mailer's "Mailflags=1" would be read as MAIL with the value "lags=1", and
// a directory of that name would appear wherever logtrim is run.
const char* FindKeyword(const std::string& line) {
  for (const char* keyword : kKeywords) {
    size_t length = std::char_traits<char>::length(keyword);
    if (line.size() < length || strncasecmp(line.c_str(), keyword, length) != 0) continue;
    if (line.size() == length) return keyword;
    char next = line[length];
    return next == '=' || next == ' ' || next == '\t' ? keyword : nullptr;
  }
  return nullptr;
}

void StoreValue(const char* keyword, const std::string& value, KeywordConfiguration& config) {
  std::string_view key = keyword;
  if (key == "SITE") config.site = value.substr(0, kMaxSiteName);
  if (key == "SPOOL") config.spoolDir = value.substr(0, kMaxDirectory);
  if (key == "MAIL") config.mailDir = value.substr(0, kMaxDirectory);
  if (key == "DOMAIN") config.domain = value.substr(0, kMaxDomain);
  if (key == "BIN") config.binDir = value.substr(0, kMaxDirectory);
  if (key == "NEWS") config.newsDir = value.substr(0, kMaxDirectory);
}

}  // namespace

void CreateDirectoryTree(const std::string& dosPath) {
  for (size_t i = 1; i < dosPath.size(); ++i)
    if (dosPath[i] == '\\' || dosPath[i] == '/') DosMakeDirectory(dosPath.substr(0, i));
  if (!dosPath.empty()) DosMakeDirectory(dosPath);
}

bool ReadKeywordConfiguration(KeywordConfiguration& config, std::string& out) {
  const char* kovala = std::getenv("KOVALA");
  if (kovala == nullptr || *kovala == '\0') {
    out +=
        "?  You must configure the KOVALA environmental variable\n"
        "   to point to the directory in which you store your\n"
        "   Kovala.INI file.\n";
    return false;
  }
  config = KeywordConfiguration{};
  config.configDir = kovala;
  std::string path = config.configDir + "/Kovala.INI";
  FilePtr file = DosOpenPtr(path, "r");
  if (!file) {
    out += "Can not open configuration file (" + path + ")\n";
    return false;
  }
  std::string line;
  while (ReadConfigLine(file.get(), line)) {
    // A NUL ends the line as it ends any C string; binary garbage cannot
    // make the reader look past it.
    line.resize(line.find('\0') == std::string::npos ? line.size() : line.find('\0'));
    if (line.empty() || static_cast<unsigned char>(line[0]) < ' ' || line[0] == '#') continue;
    const char* keyword = FindKeyword(line);
    if (keyword == nullptr) continue;
    size_t valueStart = std::char_traits<char>::length(keyword) + 1;
    StoreValue(keyword, valueStart < line.size() ? line.substr(valueStart) : std::string(), config);
    CreateDirectoryTree(config.mailDir);
    CreateDirectoryTree(config.spoolDir);
    CreateDirectoryTree(config.newsDir);
  }
  return true;
}
