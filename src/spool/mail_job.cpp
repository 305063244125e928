// Mail jobs: for each part of a destination system's recipient list, a data
// file, an execute file for rmail and a command file in the spool tree.
//
// Promise kept here: the communications engine never finds half a job. Each
// file is written under a temporary name, synced and renamed into place, data
// and execute files first; the command file, by which the engine finds the
// job, appears last, after the directory and the job counter are on disk.
#include <cstdio>

#include "config/session.h"
#include "platform/dos_file.h"
#include "spool/spool.h"
#include "spool/spool_file.h"
#include "spool/spool_text.h"
#include "support/notice.h"

namespace {

constexpr size_t kCopyChunk = 16 * 1024;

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

void ConsoleReport(const char* text) {
  fputs(text, stdout);
  fflush(stdout);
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

void QueueMailJob(const std::string& messageFile, const std::string& headerFile,
                  const std::string& dest, const std::string& list, bool bcc) {
  if (!IsValidSystemName(dest)) {
    ErrorNotice("System name refused: `" + Printable(dest) + "'");
    return;
  }
  const std::string& site = gState.config.site;
  const std::string& user = SpoolUser();
  std::string rest = SafeRecipientList(list, dest);
  while (!rest.empty()) {
    std::string part = SplitRecipientList(rest);
    if (SplitTokens(part).empty()) continue;  // nothing but separators

    uint16_t first = 0, second = 0;
    if (!DrawSequenceNumber(first) || !DrawSequenceNumber(second)) return;
    std::string localData = SpoolName('D', site, first);
    std::string remoteData = SpoolName('D', dest, first);
    std::string localExec = SpoolName('D', site, second);
    std::string remoteExec = SpoolName('X', dest, second);
    std::string command = SpoolName('C', dest, second);

    // Data file: header, the Bcc line of a Bcc job, empty line, body.
    SpoolFileWriter data;
    if (!BeginSpoolFile(data, SpoolPath(localData, dest))) {
      ConsoleReport("Can't open outgoing\n");
      EndProgram(1);
      return;
    }
    if (!CopyTextFile(headerFile, data, true)) {
      ErrorNotice("Can't open headerfile: " + headerFile + "\n");
      return;
    }
    if (bcc) AppendSpoolFile(data, "Bcc: " + part + "\n");
    AppendSpoolFile(data, "\n");
    if (!CopyTextFile(messageFile, data, false)) {
      ErrorNotice("Can't open Message file: " + messageFile + "\n");
      return;
    }
    if (!CommitSpoolFile(data)) {
      ConsoleReport("Can't open outgoing\n");
      EndProgram(1);
      return;
    }

    // Execute file: what the remote rmail is to do with the data file.
    std::string execPath = SpoolPath(localExec, dest);
    std::string execText = "U rmail " + site + "\n";
    execText += "R " + user + "\n";
    execText += "F " + remoteData + "\n";
    execText += "I " + remoteData + "\n";
    execText += "C rmail " + RmailRecipients(part, dest) + "\n";
    if (!WriteSpoolFile(execPath, execText)) {
      ErrorNotice("Can't open Work file: " + execPath + "\n");
      EndProgram(1);
      return;
    }
    DosSyncDirectoryOf(execPath);
    SyncSequenceFile();

    // Command file last: from now on the engine sees the job.
    std::string callPath = SpoolPath(command, dest);
    std::string callText = SendFileLine(localData, remoteData, remoteData, user) +
                           SendFileLine(localExec, remoteExec, remoteExec, user);
    if (!WriteSpoolFile(callPath, callText)) {
      ErrorNotice("Can't open Call file: " + callPath + "\n");
      EndProgram(1);
      return;
    }
    DosSyncDirectoryOf(callPath);
    gState.spoolWork = 1;
  }
}
