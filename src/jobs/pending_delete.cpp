// Deleting pending jobs: a whole command file with the spool files its send
// lines name, or a single request line. Only the command file the deletion
// changes is written, and only while it still holds what was listed; then
// the tree is listed anew.
//
// Several people share the spool tree, in sessions of their own: a user
// takes back only what was queued for them, and never another job's files.
// A send line takes with it only the data file its temporary-name field
// names when that is a name the mailer's writers make, and only when no
// other command file names a file of the same hashed name; a source field
// that merely looks like a spool name (a file send of "d.a/...") deletes
// nothing.
#include "config/session.h"
#include "jobs/jobs.h"
#include "jobs/pending_files_internal.h"
#include "jobs/request_fields.h"
#include "platform/dos_path.h"
#include "spool/spool.h"
#include "support/notice.h"
#include "support/own_file_path.h"
#include "support/question.h"

namespace {

constexpr const char* kDeleteTitle = "Delete Pending Mail";

// The login a send or receive line was queued for: its fourth field. Poll
// lines (and anything else) belong to nobody.
std::string OwnerOf(const std::string& line) {
  std::string fields[4];
  size_t at = 0;
  for (std::string& f : fields) {
    at = line.find_first_not_of(' ', at);
    if (at == std::string::npos) return "";
    size_t end = line.find(' ', at);
    f = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end;
  }
  return (fields[0] == "S" || fields[0] == "R") ? fields[3] : "";
}

// Several people share the spool tree: a user may take back only the
// requests queued for them; the administrator may take any.
bool MayDelete(const std::string& line) {
  std::string owner = OwnerOf(line);
  if (owner.empty() || owner == gState.userName || IsAdministrator()) return true;
  ErrorNotice(Centred("This job was queued by " + owner + ".\nOnly " + owner +
                      " or the administrator\nmay delete it."));
  return false;
}

// The row of the command file a row belongs to (itself for a "C. File:" row).
size_t FileRowOf(const PendingJobList& list, size_t row) {
  while (row > 0 && list.lines[row].kind == BrowserLineKind::Request) --row;
  return row;
}

// The request rows listed under the command file at fileRow.
std::vector<size_t> RequestRows(const PendingJobList& list, size_t fileRow) {
  std::vector<size_t> rows;
  for (size_t i = fileRow + 1; i < list.lines.size(); ++i) {
    if (list.lines[i].kind != BrowserLineKind::Request) break;
    rows.push_back(i);
  }
  return rows;
}

bool MayDeleteFile(const PendingJobList& list, size_t fileRow) {
  for (size_t row : RequestRows(list, fileRow))
    if (!MayDelete(list.lines[row].text)) return false;
  return true;
}

std::string TrimmedStart(const std::string& text) {
  size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? "" : text.substr(start);
}

// A spool file as the question names it: its spool name, as the request
// line shows it, with its DOS name (a file kept by a No is listed by that
// one) and its size when it is there.
std::string SpoolFileShown(const std::string& spoolName, const std::string& system) {
  std::string shown = spoolName + " (" + SpoolFileName(spoolName) + ")";
  long long size = DosFileSize(SpoolFileLocation(spoolName, system));
  return size < 0 ? shown : shown + ", " + std::to_string(size) + " bytes";
}

// What one deletion does, decided before anything is touched.
struct DeletionPlan {
  std::vector<size_t> droppedRows;     // request rows that go
  std::vector<std::string> dataFiles;  // spool names of data files that go with them
};

enum class LineDecision { Drop, Keep };

// Decides about one request line: a receive line goes without a question, a
// send line of a job the mailer wrote asks whether its data file goes too
// (No keeps the line as well), any other send line goes alone, anything
// else stays.
LineDecision DecideRequestLine(const BrowserLine& line, DeletionPlan& plan) {
  std::string text = TrimmedStart(line.text);
  if (text.empty()) return LineDecision::Keep;
  if (text[0] == 'R') return LineDecision::Drop;
  if (text[0] != 'S') return LineDecision::Keep;
  std::string data = RequestDataFile(text, line.system);
  // A file sent from where it lies, or a line no writer of the mailer made:
  // the line goes, no file is touched.
  if (data.empty()) return LineDecision::Drop;
  if (SpoolFileNamedByOtherJob(line.system, line.file, data)) {
    ProgramNote(Centred("The spool file of this line is named\nby another job too: it is kept."));
    return LineDecision::Drop;
  }
  if (!AskYesNo(kDeleteTitle, Centred("Delete Spool File?\n" + SpoolFileShown(data, line.system)),
                false))
    return LineDecision::Keep;
  plan.dataFiles.push_back(data);
  return LineDecision::Drop;
}

void ReportBusy(const std::string& system) {
  ErrorNotice(Centred("The jobs of system " + system +
                      "\nare being changed in another session.\nNothing was deleted; the list "
                      "is read again."));
}

// Carries out a plan on the command file at fileRow: the file, read again
// now, must still hold the lines listed; then it is written without the
// dropped lines (deleted when none is left), and the data files go after
// it, so that the engine never sees a job whose data file is gone. All of
// it under the system's lock, so that no other window changes the file
// between the reading and the writing; the notices come after.
void CarryOut(const PendingJobList& list, size_t fileRow, const DeletionPlan& plan) {
  const BrowserLine& fileLine = list.lines[fileRow];
  std::vector<std::string> listed, remaining;
  for (size_t row : RequestRows(list, fileRow)) {
    listed.push_back(list.lines[row].text);
    bool dropped = false;
    for (size_t d : plan.droppedRows) dropped = dropped || d == row;
    if (!dropped) remaining.push_back(list.lines[row].text);
  }
  CommandFileRewrite result;
  {
    SystemJobsLock lock(fileLine.system);
    if (lock.busy) {
      ReportBusy(fileLine.system);
      return;
    }
    result = RewriteCommandFile(fileLine.system, fileLine.file, listed, remaining);
    // A file another job has come to name since the question stays.
    if (result == CommandFileRewrite::Written)
      for (const std::string& data : plan.dataFiles)
        if (!SpoolFileNamedByOtherJob(fileLine.system, fileLine.file, data))
          DeleteSpoolDataFile(data, fileLine.system);
  }
  switch (result) {
    case CommandFileRewrite::Written:
      break;
    case CommandFileRewrite::Gone:
      break;  // the engine finished the job meanwhile: the list shows it gone
    case CommandFileRewrite::Changed:
      ErrorNotice(Centred("C. File " + fileLine.file + " of system " + fileLine.system +
                          "\nchanged since it was listed.\nNothing was deleted; the list is "
                          "read again."));
      break;
    case CommandFileRewrite::Failed:
      ErrorNotice("Can't rewrite C. File: " + fileLine.file + "\nof system " + fileLine.system +
                  "\nIt is left as it was.");
      break;
  }
}

bool DeleteWholeFile(PendingJobList& list, size_t fileRow) {
  if (!MayDeleteFile(list, fileRow)) return false;
  // The one question of the window with the question symbol: it takes a
  // whole job.
  if (!AskYesNo(kDeleteTitle, Centred("\nYou are about to\ndelete the Entire C. File\nContinue?")))
    return false;
  DeletionPlan plan;
  for (size_t row : RequestRows(list, fileRow)) {
    // A receive line ends the questions: it names no spool file.
    std::string text = TrimmedStart(list.lines[row].text);
    if (!text.empty() && text[0] == 'R') break;
    if (!text.empty() && text[0] == 'S') DecideRequestLine(list.lines[row], plan);
  }
  // The whole file goes, whatever was answered for its spool files.
  plan.droppedRows = RequestRows(list, fileRow);
  CarryOut(list, fileRow, plan);
  return true;
}

// The file of a system's D directory as it is now: false when it is gone.
bool DataFileNow(const std::string& system, const std::string& name, long long& size,
                 long long& mtime) {
  for (const CommandFileInfo& f : ListDataFiles(system)) {
    if (f.name != name) continue;
    size = f.size;
    mtime = f.mtime;
    return true;
  }
  return false;
}

// Deletes a file no job names after its question, and only while it is
// still the file listed (same size and time) and still no command file of
// its system names it: a job written since may have come to name it. False
// after a No.
bool DeleteUnnamedFile(const BrowserLine& line) {
  if (!AskYesNo(
          kDeleteTitle,
          Centred("Delete Spool File?\n" + line.file + ", " + std::to_string(line.size) + " bytes"),
          false))
    return false;
  bool changed = false;
  {
    SystemJobsLock lock(line.system);
    if (lock.busy) {
      ReportBusy(line.system);
      return true;
    }
    long long size = 0, mtime = 0;
    if (!DataFileNow(line.system, line.file, size, mtime)) return true;  // gone meanwhile
    std::unordered_set<std::string> named;
    changed = size != line.size || mtime != line.mtime || !NamedDataFiles(line.system, named) ||
              named.count(LowerName(line.file));
    if (!changed) DosRemove(DataFileDosPath(line.system, line.file));
  }
  if (changed)
    ErrorNotice(Centred("Spool file " + line.file + " of system " + line.system +
                        "\nchanged since it was listed.\nNothing was deleted; the list is "
                        "read again."));
  return true;
}

}  // namespace

bool DeleteSelectedEntry(PendingJobList& list, size_t selected) {
  if (selected >= list.lines.size()) return false;
  const BrowserLine& line = list.lines[selected];
  switch (line.kind) {
    case BrowserLineKind::System:
      return false;  // leaves every file as it is
    case BrowserLineKind::CommandFile:
      return DeleteWholeFile(list, selected);
    case BrowserLineKind::UnnamedFile:
      // No job names it, so no user queued it: whoever finds it may take it
      // away (it holds nothing the engine would ever send).
      return DeleteUnnamedFile(line);
    case BrowserLineKind::Request:
      break;
  }
  if (!MayDelete(line.text)) return false;
  DeletionPlan plan;
  if (DecideRequestLine(line, plan) == LineDecision::Keep) return false;
  plan.droppedRows.push_back(selected);
  CarryOut(list, FileRowOf(list, selected), plan);
  return true;
}

size_t RefreshPendingJobs(PendingJobList& list, const std::vector<std::string>& neighbours,
                          time_t now) {
  return ListPendingJobs(neighbours, true, list, now);
}
