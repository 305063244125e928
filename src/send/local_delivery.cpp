// Local delivery: a message appended to a local user's mailbox at once.
//
// A recipient name never steers a path: only a login of the password file,
// written without separators, "..", or control characters, gets mail, and
// the mailbox is named with the login as the password file spells it.
#include <cerrno>

#include "config/session.h"
#include "mailbox/password_file.h"
#include "mailbox/record_append.h"
#include "send/send.h"
#include "support/notice.h"
#include "support/text_files.h"

namespace {

// How long a wait for a busy mailbox goes untold.
constexpr int kWaitNoteAfterMs = 500;

bool HasUnsafeCharacter(const std::string& user) {
  if (user.empty() || user.find("..") != std::string::npos) return true;
  for (char ch : user) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f || c == ' ' || ch == '/' || ch == '\\' || ch == ':') return true;
  }
  return false;
}

// The login as the password file spells it, "" when no line has it. The
// file's absence is reported when report is set.
std::string PasswordLogin(const std::string& user, bool report) {
  std::string login;
  bool opened = ForEachPasswordLine([&](const std::vector<std::string>& fields) {
    if (EqualsIgnoringCase(fields[0], user)) login = fields[0];
    return login.empty();
  });
  if (!opened && report) ErrorNotice("Cannot open Password File");
  return login;
}

std::string LoginOf(const std::string& address, bool report) {
  // The user name: the address up to its first '@', leading '@' skipped.
  size_t start = address.find_first_not_of('@');
  std::string user = start == std::string::npos ? "" : address.substr(start);
  user = user.substr(0, user.find('@'));
  return HasUnsafeCharacter(user) ? "" : PasswordLogin(user, report);
}

}  // namespace

std::string LocalLogin(const std::string& address) {
  return LoginOf(address, false);
}

LocalDeliveryResult DeliverLocally(const std::string& address, const MessageFiles& files,
                                   bool bcc) {
  std::string login = LoginOf(address, true);
  if (login.empty()) {
    ErrorNotice("Address refused: `" + Visible(address) + "'\nnot a local user");
    return {LocalDeliveryResult::Kind::Refused, Visible(address)};
  }

  // Never a record without its header or its text: a file that cannot be
  // read stops the send, which keeps the message.
  MessageText text;
  if (!ReadWholeFile(files.header, true, text.header) || text.header.empty()) {
    ErrorNotice("Can't open headerfile: " + files.header + "\n");
    return {LocalDeliveryResult::Kind::Failed, login};
  }
  if (text.header.back() != '\n') text.header += '\n';
  if (bcc) text.header += "Bcc: " + login + "\n";
  if (!ReadWholeFile(files.body, true, text.body)) {
    ErrorNotice("Can't open Message file: " + files.body + "\n");
    return {LocalDeliveryResult::Kind::Failed, login};
  }

  const std::string mailbox = gState.paths.mail + "\\" + login;
  // A busy mailbox (its owner's mailer saving it, the engine delivering)
  // is waited for; the user is told what the send waits for once the wait
  // is long enough to be noticed.
  MailAppendFailure failure;
  bool appended;
  {
    WaitNote waiting;  // goes before any notice of the outcome
    MailAppendOptions options;
    options.dropLeftSaveLink = true;
    options.waitNote = {kWaitNoteAfterMs,
                        [&] { ShowWaitNote(waiting, "Waiting for " + login + "'s mailbox..."); }};
    appended = AppendMessageRecord(mailbox, text, options, failure);
  }
  if (!appended) {
    errno = failure.error;
    if (errno == ELOOP || errno == EMLINK) {
      // A link planted in the mail directory would steer the message into
      // a file of the planter's choosing: this one recipient is refused,
      // the mailbox stays as it is and the send goes on.
      ErrorNotice("Address refused: `" + login + "'\nthe mailbox " + mailbox +
                  "\nis a link, not a plain file");
      return {LocalDeliveryResult::Kind::Refused, Visible(address)};
    }
    // The mailbox is as it was (the append cuts back what it wrote).
    ErrorNotice(std::string("Can't ") + MailAppendStepVerb(failure.step) +
                " local mail file: " + mailbox + "\n" + MailAppendFailureReason(failure));
    return {LocalDeliveryResult::Kind::Failed, login};
  }
  return {LocalDeliveryResult::Kind::Delivered, login};
}
