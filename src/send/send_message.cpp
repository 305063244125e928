// Sending one message: the signature, the three recipient lists resolved,
// delivered and queued, and the saved copy; a message with an enclosure
// goes out as one message per part.
//
// Promise kept here: nothing the user wrote is lost. When the send stops
// half way (a mailbox or a spool file that cannot be written), the header
// and the text are first appended to dead.letter in the user's directory as
// a mailbox record, and the user is told where it is and which recipients
// got the message and which did not; only then does the program end.
#include <algorithm>
#include <set>
#include <utility>

#include "config/session.h"
#include "mailbox/record_append.h"
#include "platform/dos_path.h"
#include "send/send.h"
#include "support/notice.h"
#include "support/text_files.h"
#include "support/work_files.h"

namespace {

constexpr size_t kReportWidth = 60;
constexpr size_t kFoldWidth = 76;
constexpr int kExitAfterFailure = 1;
constexpr const char* kStoppedHeadline = "Sending stopped half way.";
constexpr const char* kRefusedHeadline = "Not every recipient got the message.";

std::vector<std::string> SplitAt(const std::string& list, const char* separators) {
  std::vector<std::string> items;
  size_t pos = 0;
  while (pos < list.size()) {
    size_t start = list.find_first_not_of(separators, pos);
    if (start == std::string::npos) break;
    size_t end = list.find_first_of(separators, start);
    if (end == std::string::npos) end = list.size();
    items.push_back(list.substr(start, end - start));
    pos = end;
  }
  return items;
}

// One message on its way: what it is sent from, and what has become of
// each recipient so far.
struct Send {
  const OutgoingMessage& message;
  MessageFiles files;  // the header file, and the body of this message (or part)
  int part = 0;
  SendReport report;
  // The block this message's header was written from; its header file is
  // usable only when it was written (a part's header that failed leaves
  // the last part's file).
  const OutgoingHeader* header = nullptr;
  bool headerWritten = true;
  // Who has this message already: local logins and, per system, the
  // addresses as the remote rmail gets them. One person named in To, Cc
  // and a Bcc list gets one copy, the one of the first list that names
  // them (To and Cc come before Bcc).
  std::set<std::string> localHas;
  std::set<std::pair<std::string, std::string>> remoteHas;

  void Note(const std::string& recipient, const std::string& system, RecipientFate fate) {
    report.recipients.push_back({recipient, system, fate, part});
  }
  void NoteRemote(const std::string& recipients, const std::string& system, RecipientFate fate) {
    for (const std::string& r : SplitAt(recipients, " ,\t")) Note(Visible(r), system, fate);
  }
  void Stop() {
    if (!report.stopped) report.exitStatus = kExitAfterFailure;
    report.stopped = true;
  }
};

void DeliverTo(Send& send, const std::string& address, bool bcc) {
  const std::string login = LocalLogin(address);
  if (!login.empty() && send.localHas.count(login)) return;  // has its copy
  if (send.report.stopped) {
    send.Note(Visible(address), "", RecipientFate::NotSent);
    return;
  }
  LocalDeliveryResult result = DeliverLocally(address, send.files, bcc);
  switch (result.kind) {
    case LocalDeliveryResult::Kind::Delivered:
      send.localHas.insert(result.name);
      send.Note(result.name, "", RecipientFate::Delivered);
      break;
    case LocalDeliveryResult::Kind::Refused:
      send.Note(result.name, "", RecipientFate::Refused);
      break;
    case LocalDeliveryResult::Kind::Failed:
      send.Note(result.name, "", RecipientFate::NotSent);
      send.Stop();
      break;
  }
}

// The recipients of a system's entry that have no job for this message
// yet, by the address the remote rmail gets: oakbox!jim and
// jim@oakbox.example.org rewritten to it are one person there.
std::string NotYetQueued(const Send& send, const SystemQueueEntry& entry) {
  std::set<std::string> taken;
  std::string fresh;
  for (const std::string& address : SplitAt(entry.recipients, " ")) {
    std::string atRemote = RmailRecipients(address, entry.system);
    if (send.remoteHas.count({entry.system, atRemote}) || !taken.insert(atRemote).second) continue;
    if (!fresh.empty()) fresh += ' ';
    fresh += address;
  }
  return fresh;
}

// Makes the jobs of every system of a resolved list.
void QueueJobs(Send& send, const std::vector<SystemQueueEntry>& systems, bool bcc) {
  for (const SystemQueueEntry& entry : systems) {
    if (send.report.stopped) {
      send.NoteRemote(entry.recipients, entry.system, RecipientFate::NotSent);
      continue;
    }
    std::string rest = NotYetQueued(send, entry);
    if (rest.empty()) continue;
    const MessageFiles job{.header = RewriteFromLines(send.files.header, entry.system),
                           .body = send.files.body};
    // One job per part of the list, so that the report can name what went
    // out; the parts after a failed one get no job.
    bool failed = false;
    while (!rest.empty()) {
      std::string part = SplitRecipientList(rest);
      MailJobResult result = MailJobResult::Failed;
      if (!failed && !send.report.stopped)
        result = QueueMailJob(job, {.system = entry.system, .recipients = part}, bcc);
      if (result == MailJobResult::Queued) {
        for (const std::string& address : SplitAt(part, " "))
          send.remoteHas.insert({entry.system, RmailRecipients(address, entry.system)});
        send.NoteRemote(part, entry.system, RecipientFate::Queued);
        continue;
      }
      // Any job that could not be written stops the send as every other
      // failure does: the message is kept and the user told.
      send.Stop();
      failed = true;
      send.NoteRemote(part, entry.system, RecipientFate::NotSent);
    }
    if (job.header != send.files.header) DosRemove(job.header);
  }
}

// Whether an element of a list names a local user as it stands (no host,
// or this domain's).
bool IsLocalForm(const std::string& element) {
  size_t at = element.find('@');
  if (at == std::string::npos) return element.find('!') == std::string::npos;
  return element.compare(at + 1, std::string::npos, gState.config.domain) == 0;
}

void SendList(Send& send, const std::string& list, bool bcc) {
  if (send.report.stopped) {
    for (const std::string& r : SplitAt(list, ",")) {
      if (IsLocalForm(r) && send.localHas.count(LocalLogin(r))) continue;  // has its copy
      send.Note(Visible(r), "", RecipientFate::NotSent);
    }
    return;
  }
  ResolvedRecipients resolved =
      ResolveRecipients(list, [&](const std::string& address) { DeliverTo(send, address, bcc); });
  for (const std::string& r : resolved.refused) send.Note(Visible(r), "", RecipientFate::Refused);
  if (resolved.domainFileBroken) {
    send.Stop();
    for (const std::string& r : resolved.unresolved)
      send.Note(Visible(r), "", RecipientFate::NotSent);
  }
  QueueJobs(send, resolved.systems, bcc);
}

// Who did not get the message, each once, in the order they were handled.
std::vector<std::string> NotSentNames(const SendReport& report) {
  std::vector<std::string> names;
  for (const RecipientOutcome& r : report.recipients) {
    if (r.fate == RecipientFate::Delivered || r.fate == RecipientFate::Queued) continue;
    std::string name = r.system.empty() ? r.recipient : r.recipient + " (via " + r.system + ")";
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

bool SomeoneRefused(const SendReport& report) {
  return std::any_of(report.recipients.begin(), report.recipients.end(),
                     [](const RecipientOutcome& r) { return r.fate == RecipientFate::Refused; });
}

// A header line naming who did not get the message, folded before
// kFoldWidth columns.
std::string NotSentLine(const std::vector<std::string>& names) {
  std::string text, line = "X-Not-Sent-To:";
  bool lineHasName = false;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string item = " " + names[i] + (i + 1 < names.size() ? "," : "");
    if (lineHasName && line.size() + item.size() > kFoldWidth) {
      text += line + "\n";
      line = "\t" + item.substr(1);
    } else {
      line += item;
    }
    lineHasName = true;
  }
  return text + line + "\n";
}

// The header lines of the block, for a dead letter whose header file is
// missing: what the user wrote is kept, if not as the recipients would have
// seen it.
std::string HeaderFromBlock(const OutgoingHeader& h) {
  std::string text = "From: " + h.from + "\nTo: " + h.to + "\nSubject: " + h.subject + "\n";
  if (!h.cc.empty()) text += "Cc: " + h.cc + "\n";
  text += "Reply-To: " + h.replyTo + "\n";
  if (!h.returnReceiptTo.empty()) text += "Return-Receipt-To: " + h.returnReceiptTo + "\n";
  if (!h.organization.empty()) text += "Organization: " + h.organization + "\n";
  if (!h.inReplyTo.empty()) text += "In-Reply-To: " + h.inReplyTo + "\n";
  return text;
}

// Appends header (with the Bcc list, which the header file does not carry,
// and the names of those who did not get it) and text to the user's
// dead.letter. Returns where it is, "" on failure.
std::string KeepDeadLetter(const Send& send) {
  MessageText text;
  if (!send.headerWritten || !ReadWholeFile(send.files.header, true, text.header) ||
      text.header.empty())
    text.header = HeaderFromBlock(*send.header);
  ReadWholeFile(send.files.body, true, text.body);
  if (!text.header.empty() && text.header.back() != '\n') text.header += '\n';
  const std::string& bcc = send.message.recipients.bcc;
  if (!bcc.empty()) text.header += "Bcc: " + bcc + "\n";
  const std::vector<std::string> notSent = NotSentNames(send.report);
  if (!notSent.empty()) text.header += NotSentLine(notSent);
  std::string path = gState.paths.uDir + "\\" + gState.userName + "\\dead.letter";
  if (AppendMessageRecord(path, text)) return path;
  return "";
}

// Names in lines of at most kReportWidth characters.
std::string WrapNames(const std::vector<std::string>& names) {
  if (names.empty()) return "  (none)\n";
  std::string text, line;
  for (const std::string& n : names) {
    if (!line.empty() && line.size() + 2 + n.size() > kReportWidth) {
      text += "  " + line + ",\n";
      line.clear();
    }
    line += (line.empty() ? "" : ", ") + n;
  }
  return text + "  " + line + "\n";
}

// The box that says who got the message and who did not, under headline.
void ReportSend(const SendReport& report, const std::string& headline) {
  std::vector<std::string> sent;
  for (const RecipientOutcome& r : report.recipients) {
    std::string name = r.system.empty() ? r.recipient : r.recipient + " (via " + r.system + ")";
    bool got = r.fate == RecipientFate::Delivered || r.fate == RecipientFate::Queued;
    if (got && std::find(sent.begin(), sent.end(), name) == sent.end()) sent.push_back(name);
  }
  std::string text = headline + "\n";
  if (!report.keptIn.empty())
    text += "The message was kept in\n  " + report.keptIn + "\n";
  else
    text += "The message could not be kept!\n";
  text += "Sent to:\n" + WrapNames(sent);
  text += "Not sent to:\n" + WrapNames(NotSentNames(report));
  ErrorNotice(text);
}

// One message (or one part) from the header file and the given body.
SendReport SendOne(const OutgoingMessage& message, const OutgoingHeader& header, bool headerWritten,
                   const std::string& body, int part, SavedBody saved) {
  Send send{message, {.header = message.files.header, .body = body}, part, {}};
  send.header = &header;
  send.headerWritten = headerWritten;
  // A part whose header could not be written goes to nobody: every
  // recipient is named as not sent, and the message is kept.
  if (!headerWritten) send.Stop();
  if (!send.report.stopped && message.signature == SignatureChoice::AsUseSigSays &&
      gState.user.useSig)
    AttachSignature(body);

  const RecipientLists& lists = message.recipients;
  SendList(send, lists.to, false);
  if (!lists.cc.empty()) SendList(send, lists.cc, false);
  if (!lists.bcc.empty()) SendList(send, lists.bcc, true);
  if (!send.report.stopped) SaveOutgoingCopy(send.files, saved, lists.bcc);

  if (send.report.stopped) {
    send.report.keptIn = KeepDeadLetter(send);
    if (send.report.keptIn.empty()) send.report.keptIn = KeepWorkDirectory();
    ReportSend(send.report, kStoppedHeadline);
    EndProgramAfterFailure(send.report.exitStatus);
  } else if (SomeoneRefused(send.report)) {
    // The others have it; the refused ones are told in one box after the
    // last part, and the message waits in the dead letter for them.
    send.report.keptIn = KeepDeadLetter(send);
  }
  return send.report;
}

// "%s (Part %d of %d)": the subject of part k of a split message.
std::string PartSubject(const std::string& subject, size_t k, size_t parts) {
  char suffix[48];
  snprintf(suffix, sizeof suffix, " (Part %zu of %zu)", k, parts);
  return subject + suffix;
}

}  // namespace

SendReport SendMessage(const OutgoingMessage& message) {
  const EnclosureParts& enclosure = message.enclosure;
  if (enclosure.kind == EnclosureParts::Kind::None || enclosure.files.empty()) {
    SendReport report =
        SendOne(message, message.header, true, message.files.body, 0, SavedBody::Whole);
    if (!report.stopped && SomeoneRefused(report)) ReportSend(report, kRefusedHeadline);
    return report;
  }

  // One message per part, each with a header of its own (Date, Message-ID)
  // written from a copy of the block, so the block handed over keeps its
  // subject.
  const bool uuencoded = enclosure.kind == EnclosureParts::Kind::Uuencoded;
  const SavedBody saved = uuencoded ? SavedBody::PartOfUuencodedSend : SavedBody::PartOfPgpSend;
  OutgoingHeader header = message.header;
  SendReport all;
  // The edited text holds the first part, with what the user wrote around
  // it, or stands alone before the first; the later parts go out as their
  // files are.
  const size_t held = enclosure.textAlone ? 0 : 1;  // part files the text stands for
  const size_t count = enclosure.files.size() + 1 - held;
  for (size_t k = 1; k <= count; ++k) {
    header.subject = PartSubject(message.header.subject, k, count);
    const bool written =
        WriteOutgoingHeaderFile(header, message.files.header, nullptr, kStoppedHeadline) >= 0;
    const std::string& body = k == 1 ? message.files.body : enclosure.files[k - 2 + held];
    SendReport report = SendOne(message, header, written, body, static_cast<int>(k), saved);
    all.recipients.insert(all.recipients.end(), report.recipients.begin(), report.recipients.end());
    if (!report.keptIn.empty() || report.stopped) all.keptIn = report.keptIn;
    if (report.stopped) {
      all.stopped = true;
      all.exitStatus = report.exitStatus;
      return all;  // the program is ending: no later part goes out
    }
  }
  if (SomeoneRefused(all)) ReportSend(all, kRefusedHeadline);
  return all;
}
