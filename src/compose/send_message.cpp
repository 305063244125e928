// Sending one message: the signature, the three recipient lists resolved,
// delivered and queued, and the saved copy.
//
// Promise kept here: nothing the user wrote is lost. When the send stops
// half way (a mailbox or a spool file that cannot be written ends the
// program), the header and the text are first appended to dead.letter in the
// user's directory as a mailbox record, and the user is told where it is and
// which recipients got the message and which did not.
#include "compose/compose.h"
#include "compose/compose_internal.h"
#include "config/session.h"
#include "mailbox/outgoing_header.h"
#include "mailbox/record_append.h"
#include "platform/dos_path.h"
#include "spool/spool.h"
#include "support/notice.h"
#include "support/work_files.h"

SendProgress gSendProgress;

namespace {

constexpr size_t kReportWidth = 60;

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

void NoteRemote(std::vector<std::string>& into, const std::string& recipients,
                const std::string& system) {
  for (const std::string& r : SplitAt(recipients, " ,\t"))
    into.push_back(Visible(r) + " (via " + system + ")");
}

void CaptureSpoolExit(int status) {
  StopSend(status);
}

// Makes the jobs of every system of the queue and empties it.
void FlushSystemQueue(const std::string& headerFile, const std::string& messageFile, bool bcc) {
  std::vector<SystemQueueEntry> entries;
  entries.swap(gSystemQueue.entries);
  for (const SystemQueueEntry& entry : entries) {
    if (gSendProgress.stopped) {
      NoteRemote(gSendProgress.notSent, entry.recipients, entry.system);
      continue;
    }
    const std::string jobHeader = RewriteFromLines(headerFile, entry.system);
    // One job per part, so that the report can name what went out.
    std::string rest = entry.recipients;
    bool failed = false;
    while (!rest.empty()) {
      std::string part = SplitRecipientList(rest);
      if (!failed && !gSendProgress.stopped &&
          QueueMailJob(messageFile, jobHeader, entry.system, part, bcc)) {
        NoteRemote(gSendProgress.sent, part, entry.system);
      } else {
        failed = true;  // the parts after a failed one get no job
        NoteRemote(gSendProgress.notSent, part, entry.system);
      }
    }
    if (jobHeader != headerFile) DosRemove(jobHeader);
  }
}

// Appends header (with the Bcc list, which the header file does not carry)
// and text to the user's dead.letter. Returns where it is, "" on failure.
std::string KeepDeadLetter(const std::string& headerFile, const std::string& messageFile) {
  MessageText text;
  ReadWholeFile(headerFile, true, text.header);
  ReadWholeFile(messageFile, true, text.body);
  if (!text.header.empty() && text.header.back() != '\n') text.header += '\n';
  if (!gOutgoingHeader.bcc.empty()) text.header += "Bcc: " + gOutgoingHeader.bcc + "\n";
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

void ReportStoppedSend(const std::string& kept) {
  std::string text = "Sending stopped half way.\n";
  if (!kept.empty())
    text += "The message was kept in\n  " + kept + "\n";
  else
    text += "The message could not be kept!\n";
  text += "Sent to:\n" + WrapNames(gSendProgress.sent);
  text += "Not sent to:\n" + WrapNames(gSendProgress.notSent);
  ErrorNotice(text);
}

}  // namespace

void StopSend(int status) {
  if (!gSendProgress.stopped) gSendProgress.exitStatus = status;
  gSendProgress.stopped = true;
}

void SendMessage(const std::string& to, const std::string& headerFile,
                 const std::string& messageFile) {
  gSendProgress = SendProgress{};
  const SpoolExitFunction programExit = CurrentSpoolExit();
  SetSpoolExit(CaptureSpoolExit);

  if (!gComposeState.suppressSig && gComposeState.sigAllowed && gState.user.useSig)
    AttachSignature(messageFile);

  struct ListToSend {
    std::string list;
    bool bcc;
  };
  const ListToSend lists[] = {
      {to, false}, {gOutgoingHeader.cc, false}, {gOutgoingHeader.bcc, true}};
  bool first = true;
  for (const ListToSend& l : lists) {
    bool skip = !first && l.list.empty();
    first = false;
    if (skip) continue;
    if (gSendProgress.stopped) {
      for (const std::string& r : SplitAt(l.list, ",")) gSendProgress.notSent.push_back(Visible(r));
      continue;
    }
    ResolveRecipients(
        l.list, messageFile, headerFile, l.bcc,
        [](const std::string& address, const std::string& header, const std::string& message,
           bool bcc) { DeliverLocally(address, header, message, bcc); });
    FlushSystemQueue(headerFile, messageFile, l.bcc);
  }
  if (!gSendProgress.stopped) SaveOutgoingCopy(headerFile, messageFile);
  SetSpoolExit(programExit);

  if (gSendProgress.stopped) {
    std::string kept = KeepDeadLetter(headerFile, messageFile);
    if (kept.empty()) {
      std::string dir = KeepWorkDirectory();
      if (!dir.empty()) kept = dir;
    }
    ReportStoppedSend(kept);
    programExit(gSendProgress.exitStatus);
  }
}
