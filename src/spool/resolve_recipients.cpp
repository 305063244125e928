// Resolving one recipient list: local recipients are delivered at once,
// remote ones are routed and collected per destination system.
#include <strings.h>

#include "config/password_lines.h"
#include "config/session.h"
#include "spool/file_cache.h"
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

// Whether some line of the password file has the user as its login
// (without regard to case, as local delivery looks it up).
bool IsPasswordLogin(const std::string& user) {
  bool found = false;
  ForEachPasswordLine([&](const std::vector<std::string>& fields) {
    found = strcasecmp(fields[kPasswordNameField].c_str(), user.c_str()) == 0;
    return !found;
  });
  return found;
}

// One element of the expanded list and where it came from.
struct Element {
  std::string text;
  RecipientSource source;
};

// How the send path's report names an element: a line of a mail list by
// its number, never by its text.
std::string ReportedName(const Element& element) {
  return element.source.line == 0 ? element.text : ShownRecipient(element.text, element.source);
}

void DeliverLocal(const std::string& address, const Element& element, const LocalDelivery& deliver,
                  ResolvedRecipients& resolved) {
  const std::string user = LocalUserOf(address);
  // A line of a mail list goes to local delivery only as a real login: the
  // delivery's own refusal would show the line.
  if (!IsSafeLocalUser(user) || (element.source.line != 0 && !IsPasswordLogin(user))) {
    ErrorNotice("Address refused: " + ShownRecipient(address, element.source) +
                "\nnot a local user name");
    resolved.refused.push_back(ReportedName({address, element.source}));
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
  // The alias, systems, domain and settings files are looked at once for
  // the whole list.
  RoutingFilesRound round;
  ResolvedRecipients resolved;
  std::string copy = list;
  CutTrailing(copy);
  ExpandAliases(copy);
  const std::string expanded = ExpandedRecipients();
  // Lines of a mail list past AliasBufLen reach nobody: refused, after the
  // notice the expansion gave.
  for (const std::string& skipped : SkippedMailListLines()) resolved.refused.push_back(skipped);
  const std::string& domain = gState.config.domain;
  const std::string& site = gState.config.site;

  // The elements of the expanded list, in order, without the blanks around
  // each ("a@bar, b@bar" as alias lines are written; a blank inside an
  // address is still refused).
  std::vector<Element> elements;
  size_t pos = 0;
  while (pos <= expanded.size()) {
    size_t comma = expanded.find(',', pos);
    if (comma == std::string::npos) comma = expanded.size();
    std::string element = TrimAround(expanded.substr(pos, comma - pos));
    if (!element.empty()) elements.push_back({element, ExpandedSourceAt(pos)});
    pos = comma + 1;
  }

  for (size_t i = 0; i < elements.size(); ++i) {
    std::string element = elements[i].text;
    const RecipientSource& source = elements[i].source;
    RecipientShape shape = ShapeOfRecipient(element);
    if (shape.form == RecipientForm::Broken) {
      // Refused as the header dialog refuses it: what would be queued is
      // no address anybody can answer to.
      ErrorNotice(RefusedAddressText(ShownRecipient(element, source), shape));
      resolved.refused.push_back(ReportedName(elements[i]));
      continue;
    }
    size_t sep = element.find('@');
    if (sep == std::string::npos) sep = element.find('!');
    if (sep == std::string::npos || element.compare(sep + 1, std::string::npos, domain) == 0) {
      DeliverLocal(element, elements[i], deliver, resolved);
      continue;
    }
    std::string host = element[sep] == '@' ? element.substr(sep + 1) : element.substr(0, sep);
    std::string system;
    HostRoute route =
        RouteHost(host, system, source.line == 0 ? "" : ShownRecipient(element, source));
    if (route == HostRoute::DomainFileBroken) {
      // Reported; no later element can be routed either.
      resolved.domainFileBroken = true;
      for (size_t j = i; j < elements.size(); ++j)
        resolved.unresolved.push_back(ReportedName(elements[j]));
      break;
    }
    if (route == HostRoute::NotRouted) {
      resolved.refused.push_back(ReportedName(elements[i]));
      continue;
    }
    if (!IsValidSystemName(system)) {
      // A neighbour's name may be the host of a list line itself.
      ErrorNotice("System name refused: " + (source.line == 0 ? "`" + Printable(system) + "'"
                                                              : ShownRecipient(element, source)));
      resolved.refused.push_back(ReportedName(elements[i]));
      continue;
    }
    if (system == site) {
      size_t bang = element.find('!');
      DeliverLocal(bang == std::string::npos ? element : element.substr(bang + 1), elements[i],
                   deliver, resolved);
      continue;
    }
    SystemSettingsResult settings = SystemSettings(system);
    if (!settings.rewriteRule.empty())
      element = RewriteAddress(element, settings.rewriteRule, settings.stripText);
    if (!IsSafeRmailAddress(element) || !IsSafeRmailAddress(RmailRecipients(element, system))) {
      ErrorNotice("Address refused: " + ShownRecipient(element, source) +
                  "\nnot safe for the remote rmail");
      resolved.refused.push_back(ReportedName({element, source}));
      continue;
    }
    AddToSystem(resolved.systems, system, element);
  }
  return resolved;
}
