// Resolving one recipient list: local recipients are delivered at once,
// remote ones are routed and collected per destination system.
#include "config/session.h"
#include "spool/spool.h"
#include "spool/spool_text.h"
#include "support/notice.h"

SystemQueue gSystemQueue;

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

void DeliverLocal(const std::string& address, const std::string& headerFile,
                  const std::string& messageFile, bool bcc, const LocalDelivery& deliver) {
  if (!IsSafeLocalUser(LocalUserOf(address))) {
    ErrorNotice("Address refused: `" + Printable(address) + "'\nnot a local user name");
    return;
  }
  if (deliver) deliver(address, headerFile, messageFile, bcc);
}

void AddToSystemQueue(const std::string& system, const std::string& address) {
  // Names are matched whole: mail for "foo" never joins the entry of "foobar".
  for (SystemQueueEntry& entry : gSystemQueue.entries) {
    if (entry.system == system) {
      entry.recipients += ' ';
      entry.recipients += address;
      return;
    }
  }
  gSystemQueue.entries.push_back(SystemQueueEntry{system, address});
}

}  // namespace

void ResolveRecipients(const std::string& list, const std::string& messageFile,
                       const std::string& headerFile, bool bcc, const LocalDelivery& deliver) {
  std::string copy = list;
  CutTrailing(copy);
  ExpandAliases(copy);
  const std::string expanded = ExpandedRecipients();
  const std::string& domain = gState.config.domain;
  const std::string& site = gState.config.site;

  size_t pos = 0;
  while (pos <= expanded.size()) {
    size_t comma = expanded.find(',', pos);
    if (comma == std::string::npos) comma = expanded.size();
    // The blanks around an element ("a@bar, b@bar" as alias lines are
    // written) are layout; a blank inside an address is still refused.
    std::string element = TrimAround(expanded.substr(pos, comma - pos));
    pos = comma + 1;
    if (element.empty()) continue;

    size_t sep = element.find('@');
    if (sep == std::string::npos) sep = element.find('!');
    if (sep == std::string::npos || element.compare(sep + 1, std::string::npos, domain) == 0) {
      DeliverLocal(element, headerFile, messageFile, bcc, deliver);
      continue;
    }
    std::string host = element[sep] == '@' ? element.substr(sep + 1) : element.substr(0, sep);
    std::string system;
    if (!RouteHost(host, system)) continue;
    if (!IsValidSystemName(system)) {
      ErrorNotice("System name refused: `" + Printable(system) + "'");
      continue;
    }
    if (system == site) {
      size_t bang = element.find('!');
      DeliverLocal(bang == std::string::npos ? element : element.substr(bang + 1), headerFile,
                   messageFile, bcc, deliver);
      continue;
    }
    SystemSettingsResult settings = SystemSettings(system);
    if (!settings.rewriteRule.empty())
      element = RewriteAddress(element, settings.rewriteRule, settings.stripText);
    if (!IsSafeRmailAddress(element) || !IsSafeRmailAddress(RmailRecipients(element, system))) {
      ErrorNotice("Address refused: `" + Printable(element) + "'\nnot safe for the remote rmail");
      continue;
    }
    AddToSystemQueue(system, element);
  }
}
