// Reading the password file.
#include "mailbox/password_file.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "config/session.h"
#include "platform/dos_file.h"
#include "support/notice.h"

namespace {

// Compares without stopping at the first difference, so the time taken says
// nothing about how much of a password was right.
bool SameSecret(const std::string& a, const std::string& b) {
  // Unequal lengths alone make diff nonzero, 3 ^ 2 being 1; past the end of b a zero stands in.
  // The loop runs over a, which CheckLogin fills with the stored field, so its length does not
  // follow the typed password.
  unsigned diff = a.size() ^ b.size();
  for (size_t i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(i < b.size() ? b[i] : 0);
  return diff == 0;
}

}  // namespace

LoginCheck CheckLogin(const std::string& name, const std::string& password, bool noPassword) {
  bool matched = false;
  bool opened = ForEachPasswordLine([&](const std::vector<std::string>& fields) {
    if (fields[0] != name) return true;
    if (noPassword) {
      matched = true;
    } else if (fields.size() >= 2 && SameSecret(fields[1], password)) {
      matched = true;
    }
    // True asks for the next line, so a wrong password does not end the search: a later line with
    // the same name can still match.
    return !matched;
  });
  if (!opened) {
    ErrorNotice("Cannot open Password File");
    return LoginCheck::NoPasswordFile;
  }
  if (!matched) return LoginCheck::Rejected;
  // Looked up only after a match, so a wrong password gives Rejected even when a twin exists.
  return HasCaseTwin(name) ? LoginCheck::CaseTwin : LoginCheck::Accepted;
}

bool HasCaseTwin(const std::string& name) {
  bool twin = false;
  ForEachPasswordLine([&](const std::vector<std::string>& fields) {
    // The exact comparison keeps the user's own line from counting: for "root", "Root" is a twin
    // and "root" is not.
    twin = fields[0] != name && fields[0].size() == name.size() &&
           strcasecmp(fields[0].c_str(), name.c_str()) == 0;
    return !twin;
  });
  return twin;
}

bool IsLocalUser(const std::string& name) {
  bool found = false;
  bool opened = ForEachPasswordLine([&](const std::vector<std::string>& fields) {
    found = strcasecmp(fields[0].c_str(), name.c_str()) == 0 && fields[0].size() == name.size();
    return !found;
  });
  if (!opened) {
    ErrorNotice("Cannot open Password File");
    return false;
  }
  return found;
}

std::string HomeDirectory() {
  std::string home;
  // The last line of the user counts, as the transfer requests always read it.
  bool opened = ForEachPasswordLine([&](const std::vector<std::string>& fields) {
    // A later line of the user without the field empties home again.
    if (fields[0] == gState.userName)
      home = fields.size() > kPasswordHomeField ? fields[kPasswordHomeField] : "";
    return true;
  });
  if (!opened) ErrorNotice("Cannot open Password File");
  return home;
}
