// The configuration access layer over the kit's INI routines, with the
// one-section cache: consecutive lookups in one section read the file once.
#include "config/settings.h"

#include <cstdlib>
#include <cstring>
#include <functional>

#include "kit/ini.h"
#include "platform/dos_path.h"

namespace {

std::string gConfigFile;
IniSection gCache;
bool gCacheValid = false;
std::function<void(const std::string&)> gWriteReport;

// Loads the section into the cache unless it is the one loaded last.
bool LoadCachedSection(const std::string& section) {
  if (gCacheValid && gCache.name == section) return true;
  gCacheValid = false;
  if (gConfigFile.empty()) return false;
  if (!IniLoadSection(gConfigFile, section, gCache)) return false;
  gCacheValid = true;
  return true;
}

// Decimal text as a signed 16-bit number: leading blanks and a sign as atoi
// takes them, then the leading digits; no digits gives 0.
int16_t ParseNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + uint32_t(text[i] - '0');
  if (negative) value = 0u - value;
  return int16_t(uint16_t(value & 0xFFFF));
}

}  // namespace

void RegisterConfigFile(const std::string& dosPath) {
  gConfigFile = dosPath;
  gCacheValid = false;
}

const std::string& ConfigFilePath() {
  return gConfigFile;
}

void GetSetting(const char* section, const char* key, const char* dflt, char* buf, size_t bufSize) {
  std::string v =
      GetSetting(std::string(section), std::string(key), std::string(dflt ? dflt : ""), bufSize);
  if (bufSize == 0) return;
  memcpy(buf, v.c_str(), v.size() + 1);
}

std::string GetSetting(const std::string& section, const std::string& key, const std::string& dflt,
                       size_t bufSize) {
  std::string value = dflt;
  if (LoadCachedSection(section)) {
    IniLookup r = IniFindKey(gCache, key);
    if (r.found && !r.value.empty()) value = r.value;
  }
  if (bufSize == 0) return "";
  if (value.size() > bufSize - 1) value.resize(bufSize - 1);
  return value;
}

int16_t GetNumber(const std::string& section, const std::string& key, int16_t dflt) {
  if (!LoadCachedSection(section)) return dflt;
  IniLookup r = IniFindKey(gCache, key);
  if (!r.found || !r.hasEquals) return dflt;
  return ParseNumber(r.value);
}

void SetSettingsWriteReport(std::function<void(const std::string&)> report) {
  gWriteReport = std::move(report);
}

void PutSetting(const std::string& section, const std::string& key, const std::string& text) {
  std::string error;
  if (!gConfigFile.empty() && IniPutKey(gConfigFile, section, key, text, error)) {
    // The cache is loaded anew from the file just written, which may also
    // hold what other programs changed meanwhile.
    gCacheValid = false;
    if (LoadCachedSection(section)) return;
  }
  // The setting stays changed in memory for the rest of the run.
  if (!LoadCachedSection(section)) {
    // A missing section is created empty; it becomes the cached one.
    gCache = IniSection{section, {}};
    gCacheValid = !gConfigFile.empty();
  }
  IniSetKey(gCache, key, text);
  if (!error.empty() && gWriteReport) gWriteReport(error);
}

void PutNumber(const std::string& section, const std::string& key, int value) {
  PutSetting(section, key, std::to_string(value));
}
