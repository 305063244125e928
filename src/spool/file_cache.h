// The routing and alias files read once and kept while they do not change:
// resolving a list of a thousand recipients must not read a 10 000-line
// alias file or a 5 000-line domain file again for every recipient. A file
// is read anew as soon as its identity, size or modification time differs,
// so an edit between two lookups is seen by the second.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

struct CachedFile {
  bool opened = false;  // false: the file could not be opened (errno kept)
  int openError = 0;
  std::vector<std::string> lines;  // in pieces of at most kMaxLinePiece, as read
  // For the alias file: lower-cased name -> expansion of its first line.
  std::unordered_map<std::string, std::string> aliases;
  bool aliasesBuilt = false;
};

// The file's pieces, current as of this call.
CachedFile& CachedFileAt(const std::string& dosPath);
