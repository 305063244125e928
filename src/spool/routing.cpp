// Routing: which neighbour system carries mail for a host, from the systems
// file and the domain file.
#include <string_view>

#include "config/session.h"
#include "platform/dos_file.h"
#include "spool/file_cache.h"
#include "spool/spool.h"
#include "spool/spool_text.h"
#include "support/notice.h"

namespace {

// Turns a host name into the neighbour system that takes its mail. RouteHost tries the systems
// file first and falls back to the domain file, whose answer counts only when FindSystem accepts
// it. The parsed form of each file is kept in its CachedFile behind a built flag, so later lookups
// skip the parsing. Callers get their result through system, which is written only when the route
// is Routed.
constexpr const char* kFieldSeparators = " \t";
constexpr const char* kDefaultDomainSuffix = ".UUCP";

// The n-th field (from 0) of a line, fields separated by blanks or tabs.
std::string Field(const std::string& line, int n) {
  size_t pos = 0;
  for (int i = 0;; ++i) {
    size_t start = line.find_first_not_of(kFieldSeparators, pos);
    // Too few fields give "": as a key it marks the line broken, as a system it is turned down by
    // FindSystem.
    if (start == std::string::npos) return "";
    size_t end = line.find_first_of(kFieldSeparators, start);
    if (end == std::string::npos) end = line.size();
    if (i == n) return line.substr(start, end - start);
    pos = end;
  }
}

// The domain file's lines taken apart once for every lookup until it
// changes.
const std::vector<DomainLine>& DomainLines(CachedFile& file) {
  if (!file.domainLinesBuilt) {
    for (std::string line : file.lines) {
      // The line feed goes first, so that a bare newline ends the table while a line of blanks
      // counts as broken.
      DropLineFeed(line);
      DomainLine d;
      d.ends = line.empty();
      if (!d.ends) {
        d.key = LowerAscii(Field(line, 0));
        d.broken = d.key.empty();
        d.indented = line[0] == ' ' || line[0] == '\t';
        d.isDefault = line[0] == '*';
        d.system = Field(line, 1);
      }
      file.domainLines.push_back(std::move(d));
    }
    file.domainLinesBuilt = true;
  }
  return file.domainLines;
}

HostRoute LookupDomain(const std::string& name, std::string& system) {
  CachedFile& file = CachedFileAt(gState.paths.domainFile);
  if (!file.opened) return HostRoute::NotRouted;
  const std::vector<DomainLine>& lines = DomainLines(file);
  const std::string lowerName = LowerAscii(name);
  std::string destination, defaultSystem;
  bool found = false, haveDefault = false;
  size_t tailStart = 0;
  bool firstPass = true;
  for (;;) {
    // A key matches anywhere in the tail, without regard to case.
    const std::string_view tail = std::string_view(lowerName).substr(tailStart);
    for (const DomainLine& line : lines) {
      if (line.ends) break;  // an empty line ends the table
      if (line.broken) {
        ErrorNotice("Error in domain file!");
        return HostRoute::DomainFileBroken;
      }
      // File order decides within a pass, not key length: the first line whose key occurs in the
      // tail wins.
      if (!line.indented && tail.find(line.key) != std::string_view::npos) {
        destination = line.system;
        found = true;
        break;
      }
      if (!haveDefault && line.isDefault) {
        // Lines after the default are tried only against shorter tails.
        defaultSystem = line.system;
        haveDefault = true;
        break;
      }
    }
    if (found) break;
    // For "mail.example.com" the tails are the whole name, ".example.com" and ".com". With "*"
    // listed first, a later key "mail" is never matched, but "example" is, on the second pass.
    size_t dot = name.find('.', firstPass ? 0 : tailStart + 1);
    if (dot == std::string::npos) break;
    tailStart = dot;
    firstPass = false;
  }
  if (!found && haveDefault) {
    destination = defaultSystem;
    found = true;
  }
  // A matched line naming an unlisted system ends as NotRouted; the default is not tried in its
  // place.
  if (!found || !FindSystem(destination)) return HostRoute::NotRouted;
  system = destination;
  return HostRoute::Routed;
}

}  // namespace

bool FindSystem(const std::string& name) {
  CachedFile& file = CachedFileAt(gState.paths.systemsFile);
  if (!file.opened) {
    ErrorNotice("Can't open system file!");
    return false;
  }
  // An empty line in the systems file puts "" into the set, so an empty name must be refused
  // before the lookup.
  if (name.empty()) return false;
  if (!file.systemNamesBuilt) {
    for (std::string line : file.lines) {
      if (line[0] == '#') continue;  // a comment names no system
      DropLineFeed(line);
      size_t blank = line.find(' ');
      if (blank != std::string::npos) line.resize(blank);
      file.systemNames.insert(LowerAscii(line));
    }
    file.systemNamesBuilt = true;
  }
  return file.systemNames.count(LowerAscii(name)) != 0;
}

HostRoute RouteDomain(const std::string& name, std::string& system) {
  return LookupDomain(name, system);
}

HostRoute RouteHost(const std::string& host, std::string& system, const std::string& shownAs) {
  if (FindSystem(host)) {
    system = host;
    return HostRoute::Routed;
  }
  std::string name = host;
  if (name.find('.') == std::string::npos) name += kDefaultDomainSuffix;
  HostRoute route = LookupDomain(name, system);
  // DomainFileBroken has already had its notice in LookupDomain.
  if (route == HostRoute::NotRouted)
    ErrorNotice("System: " + (shownAs.empty() ? "`" + Printable(name) + "'" : shownAs) +
                "\nnot found in routing\nNo connection to domain");
  return route;
}
