#include <cctype>

#include "config/session.h"
#include "config/settings.h"
#include "platform/dos_path.h"

namespace {
constexpr size_t kMailFileBuffer = 128;
}

// Where one of the user's mail files lives: the user's setting, or a file
// named after the key in the user's home directory (created on the way).
std::string UserMailFile(const std::string& key) {
  return UserMailFileFor(key, GetSetting(gState.userSection, key, "", kMailFileBuffer));
}

std::string UserMailFileFor(const std::string& key, const std::string& setting) {
  std::string value = setting;
  if (value.empty()) {
    std::string home = gState.paths.uDir + "\\" + gState.userName;
    DosMakeDirectory(home);  // an existing directory is fine; a failure is not reported
    std::string name = key;
    for (char& c : name) c = char(tolower((unsigned char)c));
    return home + "\\" + name + ".ml";
  }
  if (value.find('/') != std::string::npos) return value;
  if (value.find('\\') == std::string::npos) {
    NormalizePath(value);
    return gState.paths.uDir + "\\" + value;
  }
  return value;
}
