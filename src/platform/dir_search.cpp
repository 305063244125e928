// Directory search with DOS wildcards, as findfirst/findnext did it, over
// host directories whose names may be long and hold several dots.
#include "platform/dir_search.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "platform/dos_path.h"

namespace {

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Matches one field (name or extension) without regard to case. '*' matches
// any run of characters; '?' matches one character, or nothing once the
// field is used up, as the blank-padded fields of DOS did ("AB??" matches
// "AB").
bool MatchField(const char* p, const char* n) {
  while (*p) {
    if (*p == '*') {
      while (*p == '*') ++p;
      if (!*p) return true;
      for (const char* rest = n;; ++rest) {
        if (MatchField(p, rest)) return true;
        if (!*rest) return false;
      }
    }
    if (*p == '?') {
      if (*n) ++n;
      ++p;
      continue;
    }
    if (!*n || Lower(*p) != Lower(*n)) return false;
    ++p;
    ++n;
  }
  return *n == '\0';
}

}  // namespace

bool MatchDosWildcard(const std::string& pattern, const std::string& name) {
  size_t patternDot = pattern.rfind('.');
  if (patternDot == std::string::npos) return MatchField(pattern.c_str(), name.c_str());
  std::string patternName = pattern.substr(0, patternDot);
  std::string patternExt = pattern.substr(patternDot + 1);
  size_t nameDot = name.rfind('.');
  std::string nameName = nameDot == std::string::npos ? name : name.substr(0, nameDot);
  std::string nameExt = nameDot == std::string::npos ? "" : name.substr(nameDot + 1);
  // "NAME.*" and "*.*" take names without an extension as well: an empty
  // extension matches any pattern extension made only of wildcards.
  return MatchField(patternName.c_str(), nameName.c_str()) &&
         MatchField(patternExt.c_str(), nameExt.c_str());
}

std::vector<DosDirEntry> FindFiles(const std::string& dosPattern, bool withDirectories) {
  std::vector<DosDirEntry> found;
  size_t cut = dosPattern.find_last_of("\\/");
  std::string dirPart;
  std::string namePart;
  if (cut != std::string::npos) {
    dirPart = dosPattern.substr(0, cut + 1);
    namePart = dosPattern.substr(cut + 1);
  } else if (dosPattern.size() >= 2 && dosPattern[1] == ':') {
    dirPart = dosPattern.substr(0, 2);
    namePart = dosPattern.substr(2);
  } else {
    namePart = dosPattern;
  }
  if (namePart.empty()) namePart = "*.*";

  std::string hostDir = dirPart.empty() ? "." : HostPath(dirPart);
  if (hostDir.empty()) return found;
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) return found;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!MatchDosWildcard(namePart, name)) continue;
    struct stat st;
    std::string full = hostDir + (hostDir.back() == '/' ? "" : "/") + name;
    if (stat(full.c_str(), &st) != 0) continue;  // a dangling link
    DosDirEntry entry;
    entry.name = name;
    entry.isDirectory = S_ISDIR(st.st_mode);
    if (entry.isDirectory && !withDirectories) continue;
    entry.size = static_cast<long long>(st.st_size);
    entry.mtime = static_cast<long long>(st.st_mtime);
    found.push_back(entry);
  }
  closedir(dir);
  // Sorted without regard to case, as the DOS names were all one case.
  std::sort(found.begin(), found.end(), [](const DosDirEntry& a, const DosDirEntry& b) {
    int c = strcasecmp(a.name.c_str(), b.name.c_str());
    return c != 0 ? c < 0 : a.name < b.name;
  });
  return found;
}
