// The routing and alias files read once and kept while they do not change:
// resolving a list of a thousand recipients must not read a 10 000-line
// alias file or a 5 000-line domain file again for every recipient. A file
// is read anew as soon as its identity, size or modification time differs,
// so an edit between two lookups is seen by the second.
#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A line (piece) of the domain file taken apart.
struct DomainLine {
  bool ends = false;       // an empty line: the table ends there
  bool broken = false;     // a line of blanks only
  bool indented = false;   // begins with a blank or tab: never matched by its key
  bool isDefault = false;  // begins with '*'
  std::string key;         // the first field, lower-cased
  std::string system;      // the second field
};

struct CachedFile {
  bool opened = false;  // false: the file could not be opened (errno kept)
  int openError = 0;
  std::vector<std::string> lines;  // in pieces of at most kMaxLinePiece, as read
  // For the alias file: lower-cased name -> expansion of its first line.
  std::unordered_map<std::string, std::string> aliases;
  bool aliasesBuilt = false;
  // For the systems file: the lower-cased names its lines give.
  std::unordered_set<std::string> systemNames;
  bool systemNamesBuilt = false;
  // For the domain file: its lines taken apart.
  std::vector<DomainLine> domainLines;
  bool domainLinesBuilt = false;
};

// The file's pieces, current as of this call (or, while a RoutingFilesRound
// of spool.h lasts, as of the round's first call: each file is looked at at
// most once in a round).
CachedFile& CachedFileAt(const std::string& dosPath);
