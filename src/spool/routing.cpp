// Routing: which neighbour system carries mail for a host, from the systems
// file and the domain file.
#include "config/session.h"
#include "platform/dos_file.h"
#include "spool/file_cache.h"
#include "spool/spool.h"
#include "spool/spool_text.h"
#include "support/notice.h"

namespace {

constexpr const char* kFieldSeparators = " \t";
constexpr const char* kDefaultDomainSuffix = ".UUCP";

// The n-th field (from 0) of a line, fields separated by blanks or tabs.
std::string Field(const std::string& line, int n) {
  size_t pos = 0;
  for (int i = 0;; ++i) {
    size_t start = line.find_first_not_of(kFieldSeparators, pos);
    if (start == std::string::npos) return "";
    size_t end = line.find_first_of(kFieldSeparators, start);
    if (end == std::string::npos) end = line.size();
    if (i == n) return line.substr(start, end - start);
    pos = end;
  }
}

HostRoute LookupDomain(const std::string& name, std::string& system) {
  const CachedFile& file = CachedFileAt(gState.paths.domainFile);
  if (!file.opened) return HostRoute::NotRouted;
  std::string destination, defaultSystem;
  bool found = false, haveDefault = false;
  size_t tailStart = 0;
  bool firstPass = true;
  for (;;) {
    std::string tail = name.substr(tailStart);
    for (std::string line : file.lines) {
      DropLineFeed(line);
      if (line.empty()) break;  // an empty line ends the table
      std::string key = Field(line, 0);
      if (key.empty()) {
        ErrorNotice("Error in domain file!");
        return HostRoute::DomainFileBroken;
      }
      bool indented = line[0] == ' ' || line[0] == '\t';
      if (!indented && FindNoCase(tail, key) != std::string::npos) {
        destination = Field(line, 1);
        found = true;
        break;
      }
      if (!haveDefault && line[0] == '*') {
        // Lines after the default are tried only against shorter tails.
        defaultSystem = Field(line, 1);
        haveDefault = true;
        break;
      }
    }
    if (found) break;
    size_t dot = name.find('.', firstPass ? 0 : tailStart + 1);
    if (dot == std::string::npos) break;
    tailStart = dot;
    firstPass = false;
  }
  if (!found && haveDefault) {
    destination = defaultSystem;
    found = true;
  }
  if (!found || !FindSystem(destination)) return HostRoute::NotRouted;
  system = destination;
  return HostRoute::Routed;
}

}  // namespace

bool FindSystem(const std::string& name) {
  const CachedFile& file = CachedFileAt(gState.paths.systemsFile);
  if (!file.opened) {
    ErrorNotice("Can't open system file!");
    return false;
  }
  if (name.empty()) return false;
  for (std::string line : file.lines) {
    if (line[0] == '#') continue;  // a comment names no system
    DropLineFeed(line);
    size_t blank = line.find(' ');
    if (blank != std::string::npos) line.resize(blank);
    if (EqualsNoCase(line, name)) return true;
  }
  return false;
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
  if (route == HostRoute::NotRouted)
    ErrorNotice("System: " + (shownAs.empty() ? "`" + Printable(name) + "'" : shownAs) +
                "\nnot found in routing\nNo connection to domain");
  return route;
}
