// Mail jobs: for each part of a destination system's recipient list, a data
// file, an execute file for rmail and a command file in the spool tree.
//
// Promises kept here: the communications engine never finds half a job, and
// a new job never replaces one that waits. Each file is written under a
// temporary name, synced and moved into place only while its name is free,
// data and execute files first; the command file, by which the engine finds
// the job, appears last, after the directory and the job counter are on
// disk. A job whose name is taken is removed and written again with fresh
// job numbers. A job that fails before its command file is written leaves
// none of its files: no command file would ever name them.
//
// A failure the program cannot go on from is reported (in a notice, like
// every other report) and returned, never acted on here: the send path
// keeps the message and ends the program.
#include <cstdio>

#include "config/session.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "spool/spool.h"
#include "spool/spool_file.h"
#include "spool/spool_text.h"
#include "support/notice.h"

namespace {

constexpr size_t kCopyChunk = 16 * 1024;
// Jobs written anew with fresh numbers after finding a name taken, before
// the spool is taken to be full of waiting jobs.
constexpr int kJobNameTries = 16;

// Appends a file read in text mode (CR LF arrives as LF). False when it
// cannot be opened or read to its end.
bool CopyTextFile(const std::string& path, SpoolFileWriter& out, bool endWithLineFeed) {
  FilePtr in = DosOpenPtr(path, "r");
  if (!in) return false;
  char buf[kCopyChunk];
  char last = '\n';
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in.get())) > 0) {
    AppendSpoolFile(out, std::string_view(buf, n));
    last = buf[n - 1];
  }
  if (ferror(in.get())) return false;
  // A header without its final line feed would swallow the empty line that
  // separates it from the body.
  if (endWithLineFeed && last != '\n') AppendSpoolFile(out, "\n");
  return true;
}

// The list without the recipients that must not reach the remote rmail; each
// refused one is named in a notice. A list without refusals stays as given.
std::string SafeRecipientList(const std::string& list, const std::string& dest) {
  std::vector<std::string> tokens = SplitTokens(list);
  std::string kept;
  bool refused = false;
  for (const std::string& token : tokens) {
    if (IsSafeRmailAddress(token) && IsSafeRmailAddress(RmailRecipients(token, dest))) {
      if (!kept.empty()) kept += ' ';
      kept += token;
    } else {
      refused = true;
      ErrorNotice("Address refused: `" + Printable(token) + "'\nnot safe for the remote rmail");
    }
  }
  return refused ? kept : list;
}

enum class JobResult { Written, Taken, Failed, Fatal };

// Writes one job: data file, execute file, command file, with two fresh job
// numbers. Taken when one of its names is in use (nothing of the job is
// left then); Failed or Fatal after a failure that was reported.
JobResult WriteMailJob(const MessageFiles& files, const std::string& dest, const std::string& part,
                       bool bcc) {
  const std::string& site = gState.config.site;
  const std::string& user = SpoolUser();
  uint16_t first = 0, second = 0;
  if (!TakeSequenceNumber(first) || !TakeSequenceNumber(second)) return JobResult::Fatal;
  std::string localData = SpoolName('D', site, first);
  std::string remoteData = SpoolName('D', dest, first);
  std::string localExec = SpoolName('D', site, second);
  std::string remoteExec = SpoolName('X', dest, second);
  std::string command = SpoolName('C', dest, second);

  // Data file: header, the Bcc line of a Bcc job, empty line, body.
  std::string dataPath = SpoolPath(localData, dest);
  SpoolFileWriter data;
  if (!BeginSpoolFile(data, dataPath)) {
    ErrorNotice("Can't open outgoing\n");
    return JobResult::Fatal;
  }
  if (!CopyTextFile(files.header, data, true)) {
    ErrorNotice("Can't open headerfile: " + files.header + "\n");
    return JobResult::Failed;
  }
  if (bcc) AppendSpoolFile(data, "Bcc: " + part + "\n");
  AppendSpoolFile(data, "\n");
  if (!CopyTextFile(files.body, data, false)) {
    ErrorNotice("Can't open Message file: " + files.body + "\n");
    return JobResult::Failed;
  }
  if (!CommitSpoolFile(data)) {
    if (data.taken) return JobResult::Taken;
    ErrorNotice("Can't open outgoing\n");
    return JobResult::Fatal;
  }

  // Execute file: what the remote rmail is to do with the data file.
  std::string execPath = SpoolPath(localExec, dest);
  std::string execText = "U rmail " + site + "\n";
  execText += "R " + user + "\n";
  execText += "F " + remoteData + "\n";
  execText += "I " + remoteData + "\n";
  execText += "C rmail " + RmailRecipients(part, dest) + "\n";
  bool taken = false;
  if (!WriteSpoolFile(execPath, execText, SpoolCommit::NeverReplace, &taken)) {
    // No command file will ever name the data file: it goes.
    DosRemove(dataPath);
    if (taken) return JobResult::Taken;
    ErrorNotice("Can't open Work file: " + execPath + "\n");
    return JobResult::Fatal;
  }
  SyncSpoolDirectoryOf(execPath);
  SyncSequenceFile();

  // Command file last: from now on the engine sees the job.
  std::string callPath = SpoolPath(command, dest);
  std::string callText = SendFileLine(localData, remoteData, remoteData, user) +
                         SendFileLine(localExec, remoteExec, remoteExec, user);
  if (!WriteSpoolFile(callPath, callText, SpoolCommit::NeverReplace, &taken)) {
    DosRemove(dataPath);
    DosRemove(execPath);
    if (taken) return JobResult::Taken;
    ErrorNotice("Can't open Call file: " + callPath + "\n");
    return JobResult::Fatal;
  }
  SyncSpoolDirectoryOf(callPath);
  return JobResult::Written;
}

}  // namespace

std::string SplitRecipientList(std::string& list) {
  std::string part;
  if (list.size() > kMaxJobRecipients) {
    size_t cut = list.find(' ', kMaxJobRecipients);
    if (cut == std::string::npos) cut = list.find(',', kMaxJobRecipients);
    if (cut != std::string::npos) {
      part = list.substr(0, cut);
      list.erase(0, cut + 1);
      return part;
    }
  }
  part.swap(list);
  list.clear();
  return part;
}

MailJobResult QueueMailJob(const MessageFiles& files, const SystemQueueEntry& job, bool bcc) {
  const std::string& dest = job.system;
  if (!IsValidSystemName(dest)) {
    ErrorNotice("System name refused: `" + Printable(dest) + "'");
    return MailJobResult::Failed;
  }
  std::string rest = SafeRecipientList(job.recipients, dest);
  while (!rest.empty()) {
    std::string part = SplitRecipientList(rest);
    if (SplitTokens(part).empty()) continue;  // nothing but separators

    // A name of the job that is taken (a counter that wrapped or restarted)
    // never replaces the job waiting there: what was written of this job is
    // removed and the whole job is written again with fresh numbers.
    JobResult result = JobResult::Taken;
    for (int attempt = 0; attempt < kJobNameTries && result == JobResult::Taken; ++attempt)
      result = WriteMailJob(files, dest, part, bcc);
    if (result == JobResult::Failed) return MailJobResult::Failed;
    if (result == JobResult::Fatal) return MailJobResult::Fatal;
    if (result == JobResult::Taken) {
      ErrorNotice("Can't open Call file: every job name tried for " + dest + " is taken\n");
      return MailJobResult::Fatal;
    }
    gState.spoolWork = 1;
  }
  return MailJobResult::Queued;
}
