// Resolving one recipient list: local recipients are delivered at once,
// remote ones are routed and collected per destination system.
#include "config/session.h"
#include "spool/spool.h"
#include "spool/spool_text.h"
#include "support/notice.h"

namespace {

// Characters that would lead a mailbox path elsewhere.
constexpr const char* kPathMarks = "/\\:";

// The user name local delivery takes from an address: leading '@' skipped,
// then up to the next '@'.
std::string LocalUserOf(const std::string& address) {
  size_t start = address.find_first_not_of('@');
  if (start == std::string::npos) return "";
  size_t end = address.find('@', start);
  return address.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool IsSafeLocalUser(const std::string& user) {
  if (user.empty() || user == "." || user == "..") return false;
  for (char ch : user) {
    if (IsBlankOrControl(static_cast<unsigned char>(ch))) return false;
    if (std::string(kPathMarks).find(ch) != std::string::npos) return false;
  }
  return true;
}

void DeliverLocal(const std::string& address, const LocalDelivery& deliver,
                  ResolvedRecipients& resolved) {
  if (!IsSafeLocalUser(LocalUserOf(address))) {
    ErrorNotice("Address refused: `" + Printable(address) + "'\nnot a local user name");
    resolved.refused.push_back(address);
    return;
  }
  if (deliver) deliver(address);
}

void AddToSystem(std::vector<SystemQueueEntry>& systems, const std::string& system,
                 const std::string& address) {
  // Names are matched whole: mail for "foo" never joins the entry of "foobar".
  for (SystemQueueEntry& entry : systems) {
    if (entry.system == system) {
      entry.recipients += ' ';
      entry.recipients += address;
      return;
    }
  }
  systems.push_back(SystemQueueEntry{system, address});
}

}  // namespace

ResolvedRecipients ResolveRecipients(const std::string& list, const LocalDelivery& deliver) {
  ResolvedRecipients resolved;
  std::string copy = list;
  CutTrailing(copy);
  ExpandAliases(copy);
  const std::string expanded = ExpandedRecipients();
  const std::string& domain = gState.config.domain;
  const std::string& site = gState.config.site;

  // The elements of the expanded list, in order, without the blanks around
  // each ("a@bar, b@bar" as alias lines are written; a blank inside an
  // address is still refused).
  std::vector<std::string> elements;
  size_t pos = 0;
  while (pos <= expanded.size()) {
    size_t comma = expanded.find(',', pos);
    if (comma == std::string::npos) comma = expanded.size();
    std::string element = TrimAround(expanded.substr(pos, comma - pos));
    pos = comma + 1;
    if (!element.empty()) elements.push_back(element);
  }

  for (size_t i = 0; i < elements.size(); ++i) {
    std::string element = elements[i];
    size_t sep = element.find('@');
    if (sep == std::string::npos) sep = element.find('!');
    if (sep == std::string::npos || element.compare(sep + 1, std::string::npos, domain) == 0) {
      DeliverLocal(element, deliver, resolved);
      continue;
    }
    std::string host = element[sep] == '@' ? element.substr(sep + 1) : element.substr(0, sep);
    std::string system;
    HostRoute route = RouteHost(host, system);
    if (route == HostRoute::DomainFileBroken) {
      // Reported; no later element can be routed either.
      resolved.domainFileBroken = true;
      resolved.unresolved.assign(elements.begin() + static_cast<std::ptrdiff_t>(i), elements.end());
      break;
    }
    if (route == HostRoute::NotRouted) {
      resolved.refused.push_back(element);
      continue;
    }
    if (!IsValidSystemName(system)) {
      ErrorNotice("System name refused: `" + Printable(system) + "'");
      resolved.refused.push_back(element);
      continue;
    }
    if (system == site) {
      size_t bang = element.find('!');
      DeliverLocal(bang == std::string::npos ? element : element.substr(bang + 1), deliver,
                   resolved);
      continue;
    }
    SystemSettingsResult settings = SystemSettings(system);
    if (!settings.rewriteRule.empty())
      element = RewriteAddress(element, settings.rewriteRule, settings.stripText);
    if (!IsSafeRmailAddress(element) || !IsSafeRmailAddress(RmailRecipients(element, system))) {
      ErrorNotice("Address refused: `" + Printable(element) + "'\nnot safe for the remote rmail");
      resolved.refused.push_back(element);
      continue;
    }
    AddToSystem(resolved.systems, system, element);
  }
  return resolved;
}
