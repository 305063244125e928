// Mail jobs: for each part of a destination system's recipient list, a data
// file, an execute file for rmail and a command file in the spool tree.
//
// Promises kept here: the communications engine never finds half a job, and
// a new job never replaces one that waits. Each file is written under a
// temporary name and moved into place only while its name is free. The data
// and execute files of every job of a send come first; then one sync per
// file system makes all of them, their names and the job counter durable
// together; only then are the command files written, by which the engine
// finds the jobs, and synced in their turn. A job whose name is taken is
// removed and written again with fresh job numbers. A job that fails before
// its command file is written leaves none of its files: no command file
// would ever name them.
//
// A failure the program cannot go on from is reported (in a notice, like
// every other report) and returned, never acted on here: the send path
// keeps the message and ends the program.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "config/session.h"
#include "platform/dir_sync.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "spool/spool.h"
#include "spool/spool_file.h"
#include "spool/spool_text.h"
#include "support/notice.h"

namespace {

constexpr size_t kReadChunk = 64 * 1024;
// Jobs written anew with fresh numbers after finding a name taken, before
// the spool is taken to be full of waiting jobs.
constexpr int kJobNameTries = 16;
// Jobs whose numbers are drawn from the counter in one go.
constexpr size_t kJobsPerDraw = 512;

// A file read as text (CR LF arrives as LF). False when it cannot be opened
// or read to its end.
bool ReadTextFile(const std::string& path, std::string& text) {
  text.clear();
  FilePtr in = DosOpenPtr(path, "r");
  if (!in) return false;
  std::unique_ptr<char[]> buf(new char[kReadChunk]);
  size_t n;
  while ((n = fread(buf.get(), 1, kReadChunk, in.get())) > 0) text.append(buf.get(), n);
  return !ferror(in.get());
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

void RemoveHostFile(std::string& path) {
  if (!path.empty()) unlink(path.c_str());
  path.clear();
}

// Removes the data and execute files of a job that will have no command
// file.
void RemoveJobFiles(PendingMailJob& job) {
  RemoveHostFile(job.dataFile);
  RemoveHostFile(job.execFile);
}

enum class JobResult { Written, Taken, Fatal };

// Where a file of the place is named in a notice.
std::string DosName(const std::string& dosDir, const std::string& fileName) {
  return dosDir + "\\" + fileName;
}

// Writes a job's data and execute files into place under the names of the
// job numbers first and second, and forms its command file. Taken when one
// of the names is in use, Fatal after a notice; nothing of the job is left
// then.
JobResult WriteJobFiles(SpoolPlace& place, PendingMailJob& job, const std::string& header,
                        const std::string& body, uint16_t first, uint16_t second) {
  const std::string& site = gState.config.site;
  const std::string& user = SpoolUser();
  const std::string& dest = place.system;
  // All five names are formed before any file is written.
  const std::string localData = SpoolName('D', site, first);
  const std::string remoteData = SpoolName('D', dest, first);
  const std::string localExec = SpoolName('D', site, second);
  const std::string remoteExec = SpoolName('X', dest, second);
  const std::string command = SpoolName('C', dest, second);

  // Data file: header, the Bcc line of a Bcc job, empty line, body.
  SpoolFileWriter data;
  if (!BeginBatchSpoolFile(data, place, place.hostDataDir, SpoolFileName(localData))) {
    ErrorNotice("Can't open outgoing\n");
    return JobResult::Fatal;
  }
  AppendSpoolFile(data, header);
  if (job.bcc) AppendSpoolFile(data, "Bcc: " + job.recipients + "\n");
  AppendSpoolFile(data, "\n");
  AppendSpoolFile(data, body);
  if (!CommitSpoolFile(data)) {
    if (data.taken) return JobResult::Taken;
    ErrorNotice("Can't open outgoing\n");
    return JobResult::Fatal;
  }
  job.dataFile = data.targetPath;

  // Execute file: what the remote rmail is to do with the data file.
  std::string execText = "U rmail " + site + "\n";
  execText += "R " + user + "\n";
  execText += "F " + remoteData + "\n";
  execText += "I " + remoteData + "\n";
  execText += "C rmail " + RmailRecipients(job.recipients, dest) + "\n";
  const std::string execName = SpoolFileName(localExec);
  SpoolFileWriter exec;
  if (BeginBatchSpoolFile(exec, place, place.hostDataDir, execName)) {
    AppendSpoolFile(exec, execText);
    if (CommitSpoolFile(exec)) {
      job.execFile = exec.targetPath;
      const std::string commandName = SpoolFileName(command);
      job.commandFile = place.hostCommandDir + "/" + commandName;
      job.commandName = DosName(place.dosCommandDir, commandName);
      job.commandText = SendFileLine(localData, remoteData, remoteData, user) +
                        SendFileLine(localExec, remoteExec, remoteExec, user);
      return JobResult::Written;
    }
  }
  RemoveJobFiles(job);
  if (exec.taken) return JobResult::Taken;
  ErrorNotice("Can't open Work file: " + DosName(place.dosDataDir, execName) + "\n");
  return JobResult::Fatal;
}

// Writes the job's files with two numbers of its own, drawn again while a
// name is taken. Fatal after a notice.
JobResult WriteJobWithFreshNumbers(SpoolPlace& place, PendingMailJob& job) {
  JobResult result = JobResult::Taken;
  for (int attempt = 0; attempt < kJobNameTries && result == JobResult::Taken; ++attempt) {
    uint16_t first = 0;
    if (!TakeSequenceNumbers(2, first)) return JobResult::Fatal;
    result = WriteJobFiles(place, job, job.header, *job.body, first, uint16_t(first + 1));
  }
  if (result == JobResult::Taken) {
    ErrorNotice("Can't open Call file: every job name tried for " + place.system + " is taken\n");
    return JobResult::Fatal;
  }
  return result;
}

// The place of a system in the batch, looked up the first time.
SpoolPlace* PlaceOf(MailJobBatch& batch, const std::string& system, size_t& index) {
  for (index = 0; index < batch.places.size(); ++index)
    if (batch.places[index].system == system) return &batch.places[index];
  SpoolPlace place;
  if (!FindSpoolPlace(system, place)) return nullptr;
  batch.places.push_back(std::move(place));
  return &batch.places.back();
}

// Syncs the file systems of the given places' directories; a failure is
// said, naming the first place.
bool SyncPlaces(const MailJobBatch& batch, const std::vector<size_t>& places) {
  std::vector<std::string> dirs;
  for (size_t p : places) dirs.push_back(batch.places[p].hostSystemDir);
  if (SyncFileSystemsOf(dirs, batch.waiting)) return true;
  ErrorNotice("Cannot sync the spool directory of " + batch.places[places.front()].dosSystemDir +
              "\n" + std::strerror(errno));
  return false;
}

enum class CommandResult { Written, Taken, Failed };

CommandResult WriteCommandFile(SpoolPlace& place, const PendingMailJob& job) {
  SpoolFileWriter call;
  const std::string name = job.commandFile.substr(job.commandFile.rfind('/') + 1);
  if (!BeginBatchSpoolFile(call, place, place.hostCommandDir, name)) return CommandResult::Failed;
  AppendSpoolFile(call, job.commandText);
  if (CommitSpoolFile(call)) return CommandResult::Written;
  return call.taken ? CommandResult::Taken : CommandResult::Failed;
}

// Writes the command file of a job; when its name is taken, the job is
// written again with fresh numbers (its files synced) and tried again.
// False after a notice; the job's files are gone then.
bool PlaceCommandFile(MailJobBatch& batch, PendingMailJob& job) {
  SpoolPlace& place = batch.places[job.place];
  for (int attempt = 0; attempt < kJobNameTries; ++attempt) {
    switch (WriteCommandFile(place, job)) {
      case CommandResult::Written:
        return true;
      case CommandResult::Failed:
        ErrorNotice("Can't open Call file: " + job.commandName + "\n");
        RemoveJobFiles(job);
        return false;
      case CommandResult::Taken:
        break;
    }
    // Another job waits under that name (a counter that wrapped or was set
    // back): this job takes new names, on disk before a command file names
    // them.
    RemoveJobFiles(job);
    if (WriteJobWithFreshNumbers(place, job) != JobResult::Written) return false;
    if (!SyncPlaces(batch, {job.place})) {
      RemoveJobFiles(job);
      return false;
    }
  }
  ErrorNotice("Can't open Call file: every job name tried for " + place.system + " is taken\n");
  RemoveJobFiles(job);
  return false;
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

MailJobResult AddMailJobs(MailJobBatch& batch, const MessageFiles& files,
                          const SystemQueueEntry& job, bool bcc) {
  const std::string& dest = job.system;
  if (!IsValidSystemName(dest)) {
    ErrorNotice("System name refused: `" + Printable(dest) + "'");
    return MailJobResult::Failed;
  }
  std::vector<std::string> parts;
  std::string rest = SafeRecipientList(job.recipients, dest);
  while (!rest.empty()) {
    std::string part = SplitRecipientList(rest);
    if (!SplitTokens(part).empty()) parts.push_back(part);  // not only separators
  }
  if (parts.empty()) return MailJobResult::Queued;

  // The header is this system's (its From lines rewritten); the body is the
  // same for every system and read once.
  std::string header;
  if (!ReadTextFile(files.header, header)) {
    ErrorNotice("Can't open headerfile: " + files.header + "\n");
    return MailJobResult::Failed;
  }
  // A header without its final line feed would swallow the empty line that
  // separates it from the body.
  if (!header.empty() && header.back() != '\n') header += '\n';
  if (!batch.body || batch.bodyFile != files.body) {
    auto body = std::make_shared<std::string>();
    if (!ReadTextFile(files.body, *body)) {
      ErrorNotice("Can't open Message file: " + files.body + "\n");
      return MailJobResult::Failed;
    }
    batch.body = std::move(body);
    batch.bodyFile = files.body;
  }

  size_t placeIndex = 0;
  SpoolPlace* place = PlaceOf(batch, dest, placeIndex);
  if (!place) {
    ErrorNotice("Can't open outgoing\n");
    return MailJobResult::Fatal;
  }
  uint16_t next = 0;
  size_t drawn = 0;  // parts whose numbers are drawn
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i == drawn) {
      size_t jobs = std::min(kJobsPerDraw, parts.size() - i);
      if (!TakeSequenceNumbers(uint16_t(2 * jobs), next)) return MailJobResult::Fatal;
      drawn += jobs;
    }
    PendingMailJob pending;
    pending.place = placeIndex;
    pending.recipients = parts[i];
    pending.header = header;
    pending.body = batch.body;
    pending.bcc = bcc;
    const uint16_t first = next;
    next = uint16_t(next + 2);
    JobResult result =
        WriteJobFiles(*place, pending, header, *batch.body, first, uint16_t(first + 1));
    // A name that is taken never replaces the job waiting there: the job is
    // written again with fresh numbers.
    if (result == JobResult::Taken) result = WriteJobWithFreshNumbers(*place, pending);
    if (result != JobResult::Written) return MailJobResult::Fatal;
    batch.jobs.push_back(std::move(pending));
    if (batch.jobWritten) batch.jobWritten(batch.jobs.back());
  }
  return MailJobResult::Queued;
}

void CommitMailJobs(MailJobBatch& batch) {
  const size_t from = batch.committed;
  batch.committed = batch.jobs.size();
  if (from == batch.jobs.size()) return;
  std::vector<size_t> places;
  for (size_t i = from; i < batch.jobs.size(); ++i)
    if (std::find(places.begin(), places.end(), batch.jobs[i].place) == places.end())
      places.push_back(batch.jobs[i].place);

  // Every data and execute file on disk, and the numbers they carry, before
  // any command file names them.
  bool stopped = !SyncPlaces(batch, places);
  if (!stopped) SyncSequenceFile();
  bool queued = false;
  for (size_t i = from; i < batch.jobs.size(); ++i) {
    PendingMailJob& job = batch.jobs[i];
    if (!stopped && PlaceCommandFile(batch, job)) {
      job.result = MailJobResult::Queued;
      queued = true;
      if (batch.waiting) batch.waiting();
      continue;
    }
    // This job and every one after it get no command file.
    stopped = true;
    RemoveJobFiles(job);
    job.result = MailJobResult::Fatal;
  }
  if (!queued) return;
  gState.spoolWork = 1;
  // The command files themselves: a failure here leaves them queued, but
  // they might not survive a crash.
  SyncPlaces(batch, places);
}

MailJobResult QueueMailJob(const MessageFiles& files, const SystemQueueEntry& job, bool bcc) {
  MailJobBatch batch;
  MailJobResult result = AddMailJobs(batch, files, job, bcc);
  CommitMailJobs(batch);
  for (const PendingMailJob& pending : batch.jobs)
    if (pending.result != MailJobResult::Queued) return MailJobResult::Fatal;
  return result;
}
