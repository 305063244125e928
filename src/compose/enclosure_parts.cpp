/*
 * Finds, orders and removes the files an outside encoder leaves behind, with no state here beyond
 * the caller's cursor. Numbered parts are probed by name, one existence test at a time, while
 * deletion and the prefix functions read a directory listing instead. Deletion therefore reaches
 * files that the probing stops short of.
 */
#include "compose/enclosure_parts.h"

#include <strings.h>

#include <algorithm>

#include "platform/dir_search.h"
#include "platform/dos_path.h"

namespace {

// The start of the last path element.
size_t NameStart(const std::string& path) {
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? 0 : cut + 1;
}

// A name's trailing digits as a number, and whether it has any.
bool TrailingNumber(const std::string& name, uint64_t& value) {
  // Fails without touching value when no digit ends the name or more than 18 do; 18 digits always
  // fit in 64 bits, so stoull cannot throw out of range.
  size_t i = name.size();
  while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
  if (i == name.size() || name.size() - i > 18) return false;
  value = std::stoull(name.substr(i));
  return true;
}

// The directory and a name in it, joined with the separator the directory
// is written with (a host path of the work directory keeps its '/').
std::string Joined(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  char last = directory.back();
  if (last == '\\' || last == '/' || last == ':') return directory + name;
  bool host = directory.find('/') != std::string::npos && directory.find('\\') == std::string::npos;
  return directory + (host ? "/" : "\\") + name;
}

}  // namespace

std::string PartFileName(const std::string& base, uint32_t n) {
  size_t start = NameStart(base);
  size_t dot = base.rfind('.');
  std::string number = std::to_string(n);
  // A dot before the name's start belongs to a directory: "a.b\part" with 2 gives "a.b\part2", not
  // "a2.b\part".
  if (dot == std::string::npos || dot < start) return base + number;
  return base.substr(0, dot) + number + base.substr(dot);
}

std::vector<std::string> ListPartFiles(const std::string& base) {
  std::vector<std::string> parts;
  PartFileCursor cursor;
  std::string name;
  while (NextPartFile(cursor, base, name)) parts.push_back(name);
  return parts;
}

bool NextPartFile(PartFileCursor& cursor, const std::string& base, std::string& name) {
  // States of next: 0 is fresh, 1 and up is the number to try, UINT32_MAX is the end. A missing
  // base file falls through to number 1 in the same call.
  if (cursor.next == 0) {
    cursor.next = 1;
    if (DosExists(base)) {
      name = base;
      return true;
    }
  }
  if (cursor.next != UINT32_MAX) {
    std::string candidate = PartFileName(base, cursor.next);
    if (DosExists(candidate)) {
      ++cursor.next;
      name = candidate;
      return true;
    }
  }
  cursor.next = UINT32_MAX;
  name.clear();
  return false;
}

void DeletePartFiles(const std::string& base) {
  DosRemove(base);
  // Every numbered part, also one beyond a gap that no enumeration reaches:
  // left over, it would become a part of the next enclosure.
  size_t start = NameStart(base);
  std::string directory = base.substr(0, start);
  std::string name = base.substr(start);
  size_t dot = name.rfind('.');
  std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  for (const DosDirEntry& e : FindFiles(directory + "*.*")) {
    const std::string& n = e.name;
    // Skips the base name itself and keeps the lengths below from underflowing: at least one
    // character is left between stem and extension, so middle is never empty.
    if (e.isDirectory || n.size() <= stem.size() + ext.size()) continue;
    if (strncasecmp(n.c_str(), stem.c_str(), stem.size()) != 0) continue;
    if (strcasecmp(n.c_str() + n.size() - ext.size(), ext.c_str()) != 0) continue;
    std::string middle = n.substr(stem.size(), n.size() - stem.size() - ext.size());
    // Only digits may stand between: with base "$$$$.uue", "$$$$12.uue" goes and "$$$$x2.uue"
    // stays.
    if (middle.find_first_not_of("0123456789") == std::string::npos) DosRemove(directory + n);
  }
}

std::vector<std::string> PrefixedFiles(const std::string& directory, const std::string& prefix) {
  struct Entry {
    std::string name;
    bool numbered;
    uint64_t number;
  };
  std::vector<Entry> entries;
  for (const DosDirEntry& e : FindFiles(Joined(directory, "*.*"))) {
    if (strncasecmp(e.name.c_str(), prefix.c_str(), prefix.size()) != 0) continue;
    Entry entry{e.name, false, 0};
    entry.numbered = TrailingNumber(e.name, entry.number);
    entries.push_back(entry);
  }
  // Equal numbers fall back to name order, so "crypt.as02" comes before "crypt.as2" and the result
  // does not depend on the listing's order.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.numbered != b.numbered) return !a.numbered;
    if (a.numbered && a.number != b.number) return a.number < b.number;
    return a.name < b.name;
  });
  std::vector<std::string> paths;
  for (const Entry& e : entries) paths.push_back(Joined(directory, e.name));
  return paths;
}

void DeletePrefixedFiles(const std::string& directory, const std::string& prefix) {
  // The paths are collected in full before the first removal, so the directory is not being listed
  // while it changes.
  for (const std::string& path : PrefixedFiles(directory, prefix)) DosRemove(path);
}
