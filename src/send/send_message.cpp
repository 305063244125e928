// Sending one message: the signature, the three recipient lists resolved,
// delivered and queued, and the saved copy; a message with an enclosure
// goes out as one message per part.
//
// Promises kept here: nothing the user wrote is lost, nobody gets a record
// without its header, and nobody gets two copies of one message. When the
// send stops half way (a mailbox or a spool file that cannot be written, a
// header or text that cannot be read), the header and the text are first
// appended to dead.letter in the user's directory as a mailbox record, and
// the user is told where it is and which recipients got the message and
// which did not; only then does the program end. A recipient refused on
// the way costs the others nothing: the message is kept in dead.letter for
// them in the same way, and the program goes on.
#include <algorithm>
#include <map>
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
constexpr size_t kReportNameLines = 4;  // per list of names in the report box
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

// A recipient queued for a system, with the list element it came from.
struct QueuedAddress {
  std::string address;  // as routed and rewritten for the system
  size_t element = 0;   // index of the element in its list
};
struct SystemAddresses {
  std::string system;
  std::vector<QueuedAddress> addresses;  // in the order they were added
};

// What a job written into the batch carries: its addresses as the remote
// rmail gets them, and the elements of its list each stands for.
struct JobAddresses {
  RecipientField field = RecipientField::To;
  std::map<std::string, std::string> atRemoteOf;  // address -> at the remote end
  std::map<std::string, std::vector<size_t>> elementsOf;
};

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
  // Whether who has the message is told to message.record: for the whole
  // message, or for its last part (who has that has every part).
  bool recording = false;
  // Who has this message already: local logins and, per system, the
  // addresses as the remote rmail gets them. One person named in To, Cc
  // and a Bcc list gets one copy, the one of the first list that names
  // them (To and Cc come before Bcc).
  std::set<std::string> localHas;
  std::set<std::pair<std::string, std::string>> remoteHas;
  // The list being sent and the element being resolved.
  RecipientField field = RecipientField::To;
  size_t element = 0;
  // The remote jobs of the message, written together: their data and
  // execute files as the lists are resolved, their command files once every
  // list is (or the send stops). Per job, the elements its addresses stand
  // for; the addresses of jobs written but not yet queued.
  MailJobBatch jobs;
  std::vector<JobAddresses> jobAddresses;
  std::set<std::pair<std::string, std::string>> remotePending;
  size_t handled = 0;    // recipients delivered, or with their job files written
  bool queuing = false;  // the command files are being written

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
  // A recipient of element `index` of the current list has the message.
  void Has(size_t index, const std::string& key, const std::string& shown) {
    HasIn(field, index, key, shown);
  }
  void HasIn(RecipientField in, size_t index, const std::string& key, const std::string& shown) {
    if (!recording || !message.record) return;
    message.record(SendRecord{
        .kind = SendRecord::Kind::Sent, .field = in, .index = index, .key = key, .shown = shown});
  }
  void ShowProgress() {
    UpdateWaitBox(std::to_string(handled) +
                  (queuing ? " recipients done, queuing" : " recipients done"));
  }
};

std::string LocalKey(const std::string& login) {
  return "L " + login;
}
std::string RemoteKey(const std::string& system, const std::string& atRemote) {
  return "Q " + system + " " + atRemote;
}

void DeliverTo(Send& send, const std::string& address, bool bcc) {
  const std::string login = LocalLogin(address);
  if (!login.empty() && send.localHas.count(login)) {
    send.Has(send.element, LocalKey(login), login);  // has its copy
    return;
  }
  if (send.report.stopped) {
    send.Note(Visible(address), "", RecipientFate::NotSent);
    return;
  }
  LocalDeliveryResult result = DeliverLocally(address, send.files, bcc);
  ++send.handled;
  send.ShowProgress();
  switch (result.kind) {
    case LocalDeliveryResult::Kind::Delivered:
      send.localHas.insert(result.name);
      send.Note(result.name, "", RecipientFate::Delivered);
      send.Has(send.element, LocalKey(result.name), result.name);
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

// Writes the files of the jobs of every system of a resolved list: one job
// per part of the system's recipients, each address once as that system's
// rmail gets it (oakbox!jim and jim@oakbox.example.org rewritten to it are
// one person there), none for an address an earlier list queued. Their
// recipients are told once the command files are written (CommitJobs).
void QueueJobs(Send& send, const std::vector<SystemAddresses>& systems, bool bcc) {
  for (const SystemAddresses& entry : systems) {
    const std::string& system = entry.system;
    // The elements each address stands for, by its form at the remote end.
    JobAddresses carried{.field = send.field};
    std::string rest;
    for (const QueuedAddress& q : entry.addresses) {
      std::string atRemote = RmailRecipients(q.address, system);
      if (send.remoteHas.count({system, atRemote})) {
        send.Has(q.element, RemoteKey(system, atRemote), q.address + " (via " + system + ")");
        continue;
      }
      if (send.remotePending.count({system, atRemote})) continue;  // an earlier list's job
      std::vector<size_t>& elements = carried.elementsOf[atRemote];
      elements.push_back(q.element);
      if (elements.size() > 1) continue;  // queued with the first
      carried.atRemoteOf[q.address] = atRemote;
      if (!rest.empty()) rest += ' ';
      rest += q.address;
    }
    if (send.report.stopped) {
      send.NoteRemote(rest, system, RecipientFate::NotSent);
      continue;
    }
    if (rest.empty()) continue;
    const MessageFiles job{.header = RewriteFromLines(send.files.header, system),
                           .body = send.files.body};
    const size_t before = send.jobs.jobs.size();
    MailJobResult result = AddMailJobs(send.jobs, job, {.system = system, .recipients = rest}, bcc);
    if (job.header != send.files.header) DosRemove(job.header);
    // Any job that could not be written stops the send as every other
    // failure does: the message is kept and the user told. The parts after
    // a failed one get no job.
    if (result != MailJobResult::Queued) send.Stop();
    std::multiset<std::string> written;
    for (size_t i = before; i < send.jobs.jobs.size(); ++i) {
      for (const std::string& address : SplitAt(send.jobs.jobs[i].recipients, " ")) {
        written.insert(address);
        send.remotePending.insert({system, carried.atRemoteOf[address]});
      }
      send.jobAddresses.push_back(carried);
    }
    // Those no job carries: refused as unsafe for the remote rmail (a notice
    // named each), or left without a job by the failure.
    const RecipientFate left =
        result == MailJobResult::Queued ? RecipientFate::Refused : RecipientFate::NotSent;
    for (const std::string& address : SplitAt(rest, " ")) {
      auto found = written.find(address);
      if (found != written.end())
        written.erase(found);
      else
        send.Note(Visible(address), system, left);
    }
  }
}

// Writes the command files of the jobs written so far and tells what became
// of their recipients.
void CommitJobs(Send& send) {
  const size_t from = send.jobs.committed;
  CommitMailJobs(send.jobs);
  for (size_t i = from; i < send.jobs.jobs.size(); ++i) {
    const PendingMailJob& job = send.jobs.jobs[i];
    const JobAddresses& carried = send.jobAddresses[i];
    const std::string& system = send.jobs.places[job.place].system;
    if (job.result != MailJobResult::Queued) {
      send.Stop();
      send.NoteRemote(job.recipients, system, RecipientFate::NotSent);
      continue;
    }
    for (const std::string& address : SplitAt(job.recipients, " ")) {
      const std::string& atRemote = carried.atRemoteOf.at(address);
      send.remoteHas.insert({system, atRemote});
      for (size_t element : carried.elementsOf.at(atRemote))
        send.HasIn(carried.field, element, RemoteKey(system, atRemote),
                   address + " (via " + system + ")");
    }
    send.NoteRemote(job.recipients, system, RecipientFate::Queued);
  }
}

// Adds the remote recipients one element resolved to, per system in the
// order the systems were first met.
size_t AddRemote(std::vector<SystemAddresses>& systems, const std::vector<SystemQueueEntry>& found,
                 size_t element) {
  size_t count = 0;
  for (const SystemQueueEntry& entry : found) {
    auto it = std::find_if(systems.begin(), systems.end(),
                           [&](const SystemAddresses& s) { return s.system == entry.system; });
    if (it == systems.end()) it = systems.insert(systems.end(), {entry.system, {}});
    for (const std::string& address : SplitAt(entry.recipients, " ")) {
      it->addresses.push_back({address, element});
      ++count;
    }
  }
  return count;
}

// Whether an element of a list names a local user as it stands (no host,
// or this domain's).
bool IsLocalForm(const std::string& element) {
  size_t at = element.find('@');
  if (at == std::string::npos) return element.find('!') == std::string::npos;
  return element.compare(at + 1, std::string::npos, gState.config.domain) == 0;
}

void NoteNotSent(Send& send, const std::string& element) {
  if (IsLocalForm(element) && send.localHas.count(LocalLogin(element))) return;  // has its copy
  // A mail list by its name, as the header names it, not by its file's path.
  send.Note(
      IsMailListElement(element) ? "mail list " + Visible(MailListName(element)) : Visible(element),
      "", RecipientFate::NotSent);
}

// Sends one list: its elements resolved one by one, so that what becomes
// of each can be told (local recipients get their copies at once), then
// the jobs of the list's remote recipients.
void SendList(Send& send, RecipientField field, const std::string& list, bool bcc) {
  send.field = field;
  const std::vector<std::string> elements = RecipientListElements(list);
  // A list after the stop is not resolved; within the list where the send
  // stopped, resolution goes on (without delivering or queueing) so that
  // the report can name the systems, unless routing itself broke.
  const bool stoppedBefore = send.report.stopped;
  bool routingBroken = false;
  std::vector<SystemAddresses> systems;
  for (size_t i = 0; i < elements.size(); ++i) {
    if (stoppedBefore || routingBroken) {
      NoteNotSent(send, elements[i]);
      continue;
    }
    send.element = i;
    size_t count = 0;
    ResolvedRecipients resolved = ResolveRecipients(elements[i], [&](const std::string& address) {
      ++count;
      DeliverTo(send, address, bcc);
    });
    for (const std::string& r : resolved.refused) send.Note(Visible(r), "", RecipientFate::Refused);
    count += resolved.refused.size();
    if (resolved.domainFileBroken) {
      send.Stop();
      routingBroken = true;
      for (const std::string& r : resolved.unresolved)
        send.Note(Visible(r), "", RecipientFate::NotSent);
      continue;
    }
    count += AddRemote(systems, resolved.systems, i);
    if (send.recording && send.message.record)
      send.message.record(SendRecord{.kind = SendRecord::Kind::Element,
                                     .field = field,
                                     .index = i,
                                     .element = elements[i],
                                     .recipients = count});
  }
  QueueJobs(send, systems, bcc);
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
  std::string text =
      "From: " + h.from + "\nTo: " + HeaderRecipientList(h.to) + "\nSubject: " + h.subject + "\n";
  if (!h.cc.empty()) text += "Cc: " + HeaderRecipientList(h.cc) + "\n";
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
  if (!bcc.empty()) text.header += "Bcc: " + HeaderRecipientList(bcc) + "\n";
  const std::vector<std::string> notSent = NotSentNames(send.report);
  if (!notSent.empty()) text.header += NotSentLine(notSent);
  std::string path = gState.paths.uDir + "\\" + gState.userName + "\\dead.letter";
  if (AppendMessageRecord(path, text)) return path;
  return "";
}

// Names in lines of at most kReportWidth characters, at most
// kReportNameLines of them: the box must fit on the smallest screen, so a
// long list ends with how many more there are (the dead letter names
// everyone who did not get it).
std::string WrapNames(const std::vector<std::string>& names) {
  if (names.empty()) return "  (none)\n";
  std::vector<std::string> lines;
  std::vector<size_t> namesBefore;  // per line, the names on the lines before it
  std::string line;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& n = names[i];
    if (!line.empty() && line.size() + 2 + n.size() > kReportWidth) {
      lines.push_back(line);
      line.clear();
    }
    if (line.empty()) namesBefore.push_back(i);
    line += (line.empty() ? "" : ", ") + n;
  }
  lines.push_back(line);
  size_t shown = lines.size();
  std::string more;
  if (lines.size() > kReportNameLines) {
    shown = kReportNameLines - 1;
    more = "  and " + std::to_string(names.size() - namesBefore[shown]) + " more\n";
  }
  std::string text;
  for (size_t i = 0; i < shown; ++i)
    text += "  " + lines[i] + (i + 1 < lines.size() ? ",\n" : "\n");
  return text + more;
}

// The box that says who got the message and who did not, under headline.
void ReportSend(const SendReport& report, const std::string& headline,
                const std::string& after = "") {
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
  if (!after.empty()) text += after + "\n";
  ErrorNotice(text);
}

// One message (or one part) from the header file and the given body.
SendReport SendOne(const OutgoingMessage& message, const OutgoingHeader& header, bool headerWritten,
                   bool recording, const std::string& body, int part, SavedBody saved) {
  Send send{message, {.header = message.files.header, .body = body}, part, {}};
  send.header = &header;
  send.headerWritten = headerWritten;
  send.recording = recording;
  for (const std::string& key : message.alreadySent) {
    const std::vector<std::string> words = SplitAt(key, " ");
    if (words.size() == 2 && words[0] == "L") send.localHas.insert(words[1]);
    if (words.size() == 3 && words[0] == "Q") send.remoteHas.insert({words[1], words[2]});
  }
  // A part whose header could not be written goes to nobody: every
  // recipient is named as not sent, and the message is kept.
  if (!headerWritten) send.Stop();
  if (!send.report.stopped && message.signature == SignatureChoice::AsUseSigSays &&
      gState.user.useSig)
    AttachSignature(body);

  WaitBoxScope box("Sending");
  send.jobs.jobWritten = [&send](const PendingMailJob& job) {
    send.handled += SplitAt(job.recipients, " ").size();
    send.ShowProgress();
  };
  send.jobs.waiting = [&send] { send.ShowProgress(); };
  {
    // The routing files as they are now, looked at once for every list.
    RoutingFilesRound round;
    const RecipientLists& lists = message.recipients;
    SendList(send, RecipientField::To, lists.to, false);
    if (!lists.cc.empty()) SendList(send, RecipientField::Cc, lists.cc, false);
    if (!lists.bcc.empty()) SendList(send, RecipientField::Bcc, lists.bcc, true);
  }
  // Also when the send stopped: the jobs whose files are complete go out.
  send.queuing = true;
  CommitJobs(send);
  if (!send.report.stopped) SaveOutgoingCopy(send.files, saved, message.recipients.bcc);
  EndWaitBox();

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

std::vector<std::string> RecipientListElements(const std::string& list) {
  return SplitAt(list, ",");
}

bool EveryoneGotIt(const SendReport& report) {
  return !report.stopped && NotSentNames(report).empty();
}

SendReport SendMessage(const OutgoingMessage& message) {
  const EnclosureParts& enclosure = message.enclosure;
  if (enclosure.kind == EnclosureParts::Kind::None || enclosure.files.empty()) {
    SendReport report =
        SendOne(message, message.header, true, true, message.files.body, 0, SavedBody::Whole);
    if (!report.stopped && SomeoneRefused(report))
      ReportSend(report, kRefusedHeadline, message.afterRefusal);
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
    SendReport report =
        SendOne(message, header, written, k == count, body, static_cast<int>(k), saved);
    all.recipients.insert(all.recipients.end(), report.recipients.begin(), report.recipients.end());
    if (!report.keptIn.empty() || report.stopped) all.keptIn = report.keptIn;
    if (report.stopped) {
      all.stopped = true;
      all.exitStatus = report.exitStatus;
      return all;  // the program is ending: no later part goes out
    }
  }
  if (SomeoneRefused(all)) ReportSend(all, kRefusedHeadline, message.afterRefusal);
  return all;
}
