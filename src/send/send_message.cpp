// Sending one message: the signature, the three recipient lists resolved,
// delivered and queued, and the saved copy; a message with an enclosure
// goes out as one message per part.
//
// Promise kept here: nothing the user wrote is lost. When the send stops
// half way (a mailbox or a spool file that cannot be written), the header
// and the text are first appended to dead.letter in the user's directory as
// a mailbox record, and the user is told where it is and which recipients
// got the message and which did not; only then does the program end.
#include "config/session.h"
#include "mailbox/record_append.h"
#include "platform/dos_path.h"
#include "send/send.h"
#include "support/notice.h"
#include "support/text_files.h"
#include "support/work_files.h"

namespace {

constexpr size_t kReportWidth = 60;
constexpr int kExitAfterFailure = 1;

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
  if (send.report.stopped) {
    // Named as local delivery names it: the user part of the address.
    size_t start = address.find_first_not_of('@');
    std::string user = start == std::string::npos ? "" : address.substr(start);
    send.Note(Visible(user.substr(0, user.find('@'))), "", RecipientFate::NotSent);
    return;
  }
  LocalDeliveryResult result = DeliverLocally(address, send.files, bcc);
  switch (result.kind) {
    case LocalDeliveryResult::Kind::Delivered:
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

// Makes the jobs of every system of a resolved list.
void QueueJobs(Send& send, const std::vector<SystemQueueEntry>& systems, bool bcc) {
  for (const SystemQueueEntry& entry : systems) {
    if (send.report.stopped) {
      send.NoteRemote(entry.recipients, entry.system, RecipientFate::NotSent);
      continue;
    }
    const MessageFiles job{.header = RewriteFromLines(send.files.header, entry.system),
                           .body = send.files.body};
    // One job per part of the list, so that the report can name what went
    // out; the parts after a failed one get no job.
    std::string rest = entry.recipients;
    bool failed = false;
    while (!rest.empty()) {
      std::string part = SplitRecipientList(rest);
      MailJobResult result = MailJobResult::Failed;
      if (!failed && !send.report.stopped)
        result = QueueMailJob(job, {.system = entry.system, .recipients = part}, bcc);
      if (result == MailJobResult::Queued) {
        send.NoteRemote(part, entry.system, RecipientFate::Queued);
        continue;
      }
      if (result == MailJobResult::Fatal) send.Stop();
      failed = true;
      send.NoteRemote(part, entry.system, RecipientFate::NotSent);
    }
    if (job.header != send.files.header) DosRemove(job.header);
  }
}

void SendList(Send& send, const std::string& list, bool bcc) {
  if (send.report.stopped) {
    for (const std::string& r : SplitAt(list, ","))
      send.Note(Visible(r), "", RecipientFate::NotSent);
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

// Appends header (with the Bcc list, which the header file does not carry)
// and text to the user's dead.letter. Returns where it is, "" on failure.
std::string KeepDeadLetter(const Send& send) {
  MessageText text;
  ReadWholeFile(send.files.header, true, text.header);
  ReadWholeFile(send.files.body, true, text.body);
  if (!text.header.empty() && text.header.back() != '\n') text.header += '\n';
  const std::string& bcc = send.message.recipients.bcc;
  if (!bcc.empty()) text.header += "Bcc: " + bcc + "\n";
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

void ReportStoppedSend(const SendReport& report) {
  std::vector<std::string> sent, notSent;
  for (const RecipientOutcome& r : report.recipients) {
    std::string name = r.system.empty() ? r.recipient : r.recipient + " (via " + r.system + ")";
    bool got = r.fate == RecipientFate::Delivered || r.fate == RecipientFate::Queued;
    (got ? sent : notSent).push_back(name);
  }
  std::string text = "Sending stopped half way.\n";
  if (!report.keptIn.empty())
    text += "The message was kept in\n  " + report.keptIn + "\n";
  else
    text += "The message could not be kept!\n";
  text += "Sent to:\n" + WrapNames(sent);
  text += "Not sent to:\n" + WrapNames(notSent);
  ErrorNotice(text);
}

// One message (or one part) from the header file and the given body.
SendReport SendOne(const OutgoingMessage& message, const std::string& body, int part,
                   SavedBody saved) {
  Send send{message, {.header = message.files.header, .body = body}, part, {}};
  if (message.signature == SignatureChoice::AsUseSigSays && gState.user.useSig)
    AttachSignature(body);

  const RecipientLists& lists = message.recipients;
  SendList(send, lists.to, false);
  if (!lists.cc.empty()) SendList(send, lists.cc, false);
  if (!lists.bcc.empty()) SendList(send, lists.bcc, true);
  if (!send.report.stopped) SaveOutgoingCopy(send.files, saved);

  if (send.report.stopped) {
    send.report.keptIn = KeepDeadLetter(send);
    if (send.report.keptIn.empty()) send.report.keptIn = KeepWorkDirectory();
    ReportStoppedSend(send.report);
    EndProgramAfterFailure(send.report.exitStatus);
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
  if (enclosure.kind == EnclosureParts::Kind::None || enclosure.files.empty())
    return SendOne(message, message.files.body, 0, SavedBody::Whole);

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
    WriteOutgoingHeaderFile(header, message.files.header);
    const std::string& body = k == 1 ? message.files.body : enclosure.files[k - 2 + held];
    SendReport report = SendOne(message, body, static_cast<int>(k), saved);
    all.recipients.insert(all.recipients.end(), report.recipients.begin(), report.recipients.end());
    if (report.stopped) {
      all.stopped = true;
      all.exitStatus = report.exitStatus;
      all.keptIn = report.keptIn;
      break;  // the program is ending: no later part goes out
    }
  }
  return all;
}
