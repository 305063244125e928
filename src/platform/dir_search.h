// Directory search with DOS wildcards ('*' and '?', "*.*" matches every
// name), without regard to case, as findfirst/findnext did.
#pragma once
#include <string>
#include <vector>

struct DosDirEntry {
  std::string name;  // the host name of the entry
  bool isDirectory = false;
  long long size = 0;
  long long mtime = 0;  // seconds since the epoch
};

// True when a name matches a DOS wildcard pattern (no directory part).
bool MatchDosWildcard(const std::string& pattern, const std::string& name);

// Lists the entries of the directory part of pattern (a DOS path whose last
// component may hold wildcards) that match, in directory order sorted by name.
// "." and ".." are left out. An empty vector when nothing matches.
std::vector<DosDirEntry> FindFiles(const std::string& dosPattern, bool withDirectories = false);
