// The outgoing header of a new message.
#include <cstdio>

#include "compose/compose.h"
#include "config/full_name.h"
#include "config/session.h"
#include "config/settings.h"
#include "mailbox/outgoing_header.h"

namespace {

constexpr size_t kUserValueBuffer = 128;  // Replyto, Organization: 127 characters
constexpr const char* kDefaultUserSection = "User:dfltuser";

bool IsBlankText(const std::string& text) {
  return text.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

void PrepareNewMessageHeader() {
  OutgoingHeader& h = gOutgoingHeader;
  const std::string& section = gState.userSection;
  const std::string address = gState.userName + "@" + gState.config.domain;

  std::string replyTo = GetSetting(section, "Replyto", "", kUserValueBuffer);
  h.replyTo = replyTo.empty() ? address : replyTo;

  h.from = address;
  std::string name = UserFullName();
  if (!IsBlankText(name)) h.from += "   (" + name + ")";

  // The lookup yields a single blank when the user's section has no value;
  // the installation's default user then speaks for the site.
  h.organization = GetSetting(section, "Organization", " ", kUserValueBuffer);
  if (h.organization == " ")
    h.organization = GetSetting(kDefaultUserSection, "Organization", " ", kUserValueBuffer);

  char mailer[64];
  snprintf(mailer, sizeof mailer, "X-Mailer:  Kovala/uucp Version %d.%02d", kMailerVersionMajor,
           kMailerVersionMinor);
  h.mailerLine = mailer;

  h.title = "Send Mail Header";
  h.to.clear();
  h.cc.clear();
  h.bcc.clear();
  h.returnReceiptTo.clear();
  h.inReplyTo.clear();
  h.subject.clear();
}
