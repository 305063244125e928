// The outgoing header of a new message, a reply of each kind and a forward,
// prepared from the header of the message the command was started from.
#include <cstdio>

#include "compose/compose.h"
#include "config/full_name.h"
#include "config/session.h"
#include "config/settings.h"
#include "mailbox/header_fields.h"
#include "mailbox/outgoing_header.h"
#include "support/text_files.h"

namespace {

constexpr size_t kUserValueBuffer = 128;  // Replyto, Organization: 127 characters
constexpr const char* kDefaultUserSection = "User:dfltuser";
constexpr const char* kReplyPrefix = "Re:";
constexpr const char* kForwardPrefix = "Forward:";

bool IsBlankText(const std::string& text) {
  return text.find_first_not_of(" \t") == std::string::npos;
}

bool BeginsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// A header buffer keeps at most 511 characters.
std::string Fit(std::string text) {
  if (text.size() > kHeaderBufferSize - 1) text.resize(kHeaderBufferSize - 1);
  return text;
}

// Reply-all: the answered message's To and Cc recipients as one list of bare
// addresses.
std::string ReplyAllList(const ParsedHeader& answered) {
  std::string list = answered.to;
  NormalizeAddressList(list);
  if (!answered.cc.empty() && answered.cc[0] != ' ') {
    // Without To recipients the list starts with the Cc, not with a comma.
    if (!list.empty()) list += ',';
    list += answered.cc;
  }
  NormalizeAddressList(list);
  // Cut, if it must be, after the last whole address that fits: a piece of
  // one would be somebody else's address.
  if (list.size() > kHeaderBufferSize - 1) {
    size_t comma = list.rfind(',', kHeaderBufferSize - 1);
    list.resize(comma == std::string::npos ? 0 : comma);
  }
  return list;
}

// The user's own lines of every outgoing header: Reply-To, From with the
// user's Name, Organization and the X-Mailer line.
void PutUserLines(OutgoingHeader& h) {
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
}

}  // namespace

void PrepareOutgoingHeader(OutgoingKind kind, const ParsedHeader& source) {
  OutgoingHeader h;
  if (kind != OutgoingKind::NewMessage) {
    h.to = source.to;
    h.from = source.from;
    h.subject = source.subject;
    h.cc = source.cc;
    h.bcc = source.bcc;
    h.returnReceiptTo = source.returnReceiptTo;
    h.replyTo = source.replyTo;
    h.fromLine = source.fromLine;
    h.inReplyTo = source.messageId;
  }
  switch (kind) {
    case OutgoingKind::NewMessage:
      break;
    case OutgoingKind::Reply:
    case OutgoingKind::ReplyAll:
    case OutgoingKind::ReplyFrom:
      if (!BeginsWithIgnoringCase(h.subject, kReplyPrefix))
        h.subject = Fit(kReplyPrefix + h.subject);
      // To the message's Reply-To when it has one; reply-from always to
      // its sender.
      h.to = h.replyTo.empty() || kind == OutgoingKind::ReplyFrom ? h.from : h.replyTo;
      break;
    case OutgoingKind::Forward:
      if (!BeginsWithIgnoringCase(h.subject, kForwardPrefix))
        h.subject = Fit(kForwardPrefix + h.subject);
      break;
  }
  PutUserLines(h);
  switch (kind) {
    case OutgoingKind::NewMessage:
      h.title = "Send Mail Header";
      break;
    case OutgoingKind::Reply:
      h.title = "Reply to Mail Message";
      h.cc.clear();
      break;
    case OutgoingKind::ReplyFrom:
      h.title = "Reply-From to Mail Message";
      h.cc.clear();
      break;
    case OutgoingKind::ReplyAll:
      h.title = "Reply-All to Mail Message";
      h.cc = ReplyAllList(source);
      break;
    case OutgoingKind::Forward:
      h.title = "Forward Mail Message";
      h.to.clear();
      h.cc.clear();
      h.bcc.clear();
      break;
  }
  gOutgoingHeader = std::move(h);
}
