// The form of one recipient element: what the header dialog checks and the
// send path resolves by, decided in one place so that both take an element
// for the same thing.
#include "config/session.h"
#include "spool/spool.h"
#include "spool/spool_text.h"

namespace {

// An element naming a file is a mail list.
constexpr const char* kMailListMarks = ":\\/";

RecipientShape Broken(const std::string& problem) {
  return {RecipientForm::Broken, "", problem};
}

}  // namespace

bool IsMailListElement(const std::string& element) {
  return element.find_first_of(kMailListMarks) != std::string::npos;
}

RecipientShape ShapeOfRecipient(const std::string& text) {
  const std::string element = TrimAround(text);
  if (element.empty()) return {RecipientForm::Empty, "", ""};
  if (IsMailListElement(element)) return {RecipientForm::MailList, "", ""};
  size_t sep = element.find('@');
  if (sep == std::string::npos) sep = element.find('!');
  if (sep == std::string::npos) return {RecipientForm::Local, element, ""};

  const std::string before = element.substr(0, sep);
  const std::string after = element.substr(sep + 1);
  // Either part missing makes an address nobody can answer to (a remote
  // "@host" would reach whoever the far side's rmail makes of nothing).
  const bool at = element[sep] == '@';
  if (before.empty()) return Broken(at ? "no user name before '@'" : "no system name before '!'");
  if (after == gState.config.domain) {
    // user@Domain is ours: local delivery takes the name up to its '@'
    // (an installation without a Domain takes "user@" so).
    size_t end = element.find('@');
    return {RecipientForm::Local, element.substr(0, end), ""};
  }
  if (after.empty()) return Broken(at ? "no host name after '@'" : "no user name after '!'");
  // The rmail line splits its recipients at blanks, so a quoted local part
  // with a blank would go out as two addresses; cutting it would make it
  // somebody else's.
  if (element.find_first_of(" \t") != std::string::npos)
    return Broken("a blank inside an address, which the rmail line\nwould take for two");
  if (!IsSafeRmailAddress(element)) return Broken("not safe for the remote rmail");
  return {RecipientForm::Remote, "", ""};
}

std::string RefusedAddressText(const std::string& shown, const RecipientShape& shape) {
  return "Address refused: " + shown + "\n" + shape.problem;
}
