// Command and execute files of the transfer requests: file send, file
// receive, poll and remote execution. The dialogs collect and check what the
// user asked for; these writers put it into the spool tree, each file synced
// and renamed into place, the command file last.
#include "config/session.h"
#include "platform/dos_path.h"
#include "spool/spool.h"
#include "spool/spool_file.h"
#include "spool/spool_text.h"
#include "support/notice.h"

namespace {

constexpr const char* kPollLine = "P /dev/null ~ cron - /dev/null 666";
// Fresh job numbers tried when the name of a request is taken.
constexpr int kJobNameTries = 16;

// A field of a request line: a blank would split it in two, a control
// character (a line feed above all) would break the line.
bool IsSafeSpoolField(const std::string& field) {
  if (field.empty()) return false;
  for (char ch : field)
    if (IsBlankOrControl(static_cast<unsigned char>(ch))) return false;
  return true;
}

bool HasNoControl(const std::string& text) {
  for (char ch : text)
    if (IsControl(static_cast<unsigned char>(ch))) return false;
  return true;
}

void RefuseField(const std::string& field) {
  ErrorNotice("Name refused in a spool request: `" + Printable(field) + "'");
}

bool CheckSystem(const std::string& system) {
  if (IsValidSystemName(system)) return true;
  ErrorNotice("System name refused: `" + Printable(system) + "'");
  return false;
}

std::string Trimmed(const std::string& text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  size_t end = text.find_last_not_of(' ');
  return text.substr(start, end - start + 1);
}

// Writes one command file of `lines` with a fresh job number. When it cannot
// be written, reports the notice `refusal` makes of the file's path and
// returns false.
bool WriteCommandFile(const std::string& system, const std::string& lines,
                      std::string (*refusal)(const std::string& path)) {
  std::string path;
  bool ok = false, taken = true;
  // A taken name (a counter that wrapped) gets a fresh number: a waiting
  // job is never replaced.
  for (int attempt = 0; attempt < kJobNameTries && taken; ++attempt) {
    uint16_t number = 0;
    if (!DrawSequenceNumber(number)) return false;
    path = SpoolPath(SpoolName('C', system, number), system);
    SpoolFileWriter call;
    taken = false;
    if (!BeginSpoolFile(call, path)) break;
    AppendSpoolFile(call, lines);
    SyncSequenceFile();
    ok = CommitSpoolFile(call);
    taken = call.taken;
  }
  if (!ok) {
    ErrorNotice(refusal(path));
    return false;
  }
  SyncSpoolDirectoryOf(path);
  return true;
}

std::string SendRefusal(const std::string& path) {
  return "Can't open Call file: " + path + "\n";
}

std::string ReceiveRefusal(const std::string&) {
  return "\nCan't open outgoing.";
}

enum class JobResult { Written, Taken, Stopped };

// The execute file and then the command file of a remote execution under
// the one number. Taken (nothing left of the job) when a name is in use.
JobResult WriteExecutionFiles(const std::string& system, uint16_t number,
                              const RemoteExecutionJob& job) {
  const std::string& user = SpoolUser();
  std::string execName = SpoolName('D', system, number);
  std::string remoteExec = SpoolName('X', system, number);
  std::string callPath = SpoolPath(SpoolName('C', system, number), system);
  std::string execPath = SpoolPath(execName, system);

  SpoolFileWriter call, exec;
  if (!BeginSpoolFile(call, callPath)) {
    ErrorNotice("\nCan't open outgoing C. File.");
    return JobResult::Stopped;
  }
  if (!BeginSpoolFile(exec, execPath)) {
    ErrorNotice("\nCan't open outgoing D. File.");
    return JobResult::Stopped;
  }
  AppendSpoolFile(exec, FormatRemoteExecuteFile(job, user, gState.config.site));
  if (!CommitSpoolFile(exec)) {
    if (exec.taken) return JobResult::Taken;
    ErrorNotice("\nCan't open outgoing D. File.");
    return JobResult::Stopped;
  }
  SyncSpoolDirectoryOf(execPath);

  for (const RemoteFile& f : job.files) {
    if (f.role == RemoteFileRole::Output) continue;
    AppendSpoolFile(call, SendFileLine(f.path, f.path, "D.0", user));
  }
  AppendSpoolFile(call, SendFileLine(execName, remoteExec, execName, user));
  SyncSequenceFile();
  if (!CommitSpoolFile(call)) {
    DosRemove(execPath);  // nothing of the job stays behind
    if (call.taken) return JobResult::Taken;
    ErrorNotice("\nCan't open outgoing C. File.");
    return JobResult::Stopped;
  }
  SyncSpoolDirectoryOf(callPath);
  return JobResult::Written;
}

}  // namespace

std::string FormatSendLine(const std::string& localFile, const std::string& remoteDir,
                           const std::string& user) {
  return "S " + ForwardSlashes(localFile) + " " + remoteDir + " " + user + " - D.0 0666 " + user +
         "\n";
}

bool WriteSendRequests(const std::string& system, const std::string& remoteDir,
                       const std::vector<std::string>& files) {
  if (!CheckSystem(system)) return false;
  if (!IsSafeSpoolField(remoteDir)) {
    RefuseField(remoteDir);
    return false;
  }
  bool all = true;
  std::string lines;
  int count = 0;
  for (const std::string& file : files) {
    if (!IsSafeSpoolField(file)) {
      RefuseField(file);
      all = false;
      continue;
    }
    lines += FormatSendLine(file, remoteDir, SpoolUser());
    if (++count == kMaxSendLinesPerFile) {
      if (!WriteCommandFile(system, lines, SendRefusal)) return false;
      lines.clear();
      count = 0;
    }
  }
  if (count > 0 && !WriteCommandFile(system, lines, SendRefusal)) return false;
  return all && !files.empty();
}

std::string FormatReceiveLine(const ReceiveRequest& request, const std::string& user) {
  // The field after "-" is a single blank, so three blanks stand there.
  return ForwardSlashes("R " + request.remoteFile + " " + request.localTarget + " " + user +
                        " -   " + request.localTarget + " 666 " + user) +
         "\n";
}

bool WriteReceiveRequests(const std::string& system, const std::vector<ReceiveRequest>& requests) {
  if (!CheckSystem(system) || requests.empty()) return false;
  std::string lines;
  for (const ReceiveRequest& r : requests) {
    for (const std::string* field : {&r.remoteFile, &r.localTarget}) {
      if (!IsSafeSpoolField(*field)) {
        RefuseField(*field);
        return false;
      }
    }
    lines += FormatReceiveLine(r, SpoolUser());
  }
  return WriteCommandFile(system, lines, ReceiveRefusal);
}

bool WritePollRequest(const std::string& system) {
  if (!CheckSystem(system)) return false;
  // The one spool file with a fixed name; its directory is not created.
  std::string path = gState.paths.spool + "\\" + system + "\\C\\C.0";
  // A new poll replaces the one that may wait there.
  if (!WriteSpoolFile(path, std::string(kPollLine) + "\r\n", SpoolCommit::Replace)) {
    ErrorNotice("Can't create poll file");
    return false;
  }
  SyncSpoolDirectoryOf(path);
  return true;
}

std::string FormatRemoteExecuteFile(const RemoteExecutionJob& job, const std::string& user,
                                    const std::string& site) {
  std::string text = "U " + user + " " + site + "\n";
  text += "# return status on failure\n";
  text += "Z\n";
  text += "# return address for status or input return\n";
  text += "R " + user + "\n";
  for (const RemoteFile& f : job.files) {
    switch (f.role) {
      case RemoteFileRole::StandardInput:
        text += "I " + f.path + " " + f.path + "\n";
        text += "F " + f.path + " " + f.path + "\n";
        break;
      case RemoteFileRole::Input:
        text += "F " + f.path + " " + f.path + "\n";
        break;
      case RemoteFileRole::Output:
        text += "O " + f.path + " " + f.outputSystem + "\n";
        break;
    }
  }
  text += "C " + job.commandPart + " " + Trimmed(job.argumentPart) + "\n";
  return text;
}

bool WriteRemoteExecutionJob(const std::string& system, uint16_t number,
                             const RemoteExecutionJob& job) {
  if (!CheckSystem(system)) return false;
  for (const RemoteFile& f : job.files) {
    if (!IsSafeSpoolField(f.path)) {
      RefuseField(f.path);
      return false;
    }
    if (f.role == RemoteFileRole::Output && !IsSafeSpoolField(f.outputSystem)) {
      RefuseField(f.outputSystem);
      return false;
    }
  }
  if (!HasNoControl(job.commandPart) || !HasNoControl(job.argumentPart)) {
    RefuseField(job.commandPart + " " + job.argumentPart);
    return false;
  }
  for (int attempt = 0; attempt < kJobNameTries; ++attempt) {
    if (attempt > 0 && !DrawSequenceNumber(number)) return false;
    switch (WriteExecutionFiles(system, number, job)) {
      case JobResult::Written:
        return true;
      case JobResult::Stopped:
        return false;
      case JobResult::Taken:
        break;
    }
  }
  ErrorNotice("\nCan't open outgoing C. File.");
  return false;
}
