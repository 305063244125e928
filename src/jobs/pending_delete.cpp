// Deleting pending jobs: a whole command file with the spool files its send
// lines name, or a single request line; then the remaining command files are
// written again and the tree is listed anew.
#include "config/session.h"
#include "jobs/jobs.h"
#include "jobs/request_fields.h"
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

bool MayDeleteFile(const PendingJobList& list, size_t selected) {
  for (size_t i = selected + 1; i < list.lines.size(); ++i) {
    const BrowserLine& line = list.lines[i];
    if (line.kind != BrowserLineKind::Request) break;
    if (!line.dropped && !MayDelete(line.text)) return false;
  }
  return true;
}

void Drop(BrowserLine& line) {
  line.dropped = true;
  line.text.clear();
}

// One request line. Returns true when the line was dropped.
bool DeleteRequestLine(BrowserLine& line) {
  std::string text = line.text;
  size_t start = text.find_first_not_of(' ');
  text = start == std::string::npos ? "" : text.substr(start);
  if (text.empty()) return false;
  if (text[0] == 'R') {
    Drop(line);
    return true;
  }
  if (text[0] != 'S') return false;
  // The first field runs from the third character to the next blank.
  std::string first = text.size() > 2 ? text.substr(2, text.find(' ', 2) - 2) : "";
  if (!IsSpoolName(first)) {
    // A local file of a file send or remote execution: not touched.
    Drop(line);
    return true;
  }
  if (!AskYesNo(kDeleteTitle, Centred("Delete Spool File?"), false)) return false;
  DeleteSpoolDataFile(first, line.system);
  Drop(line);
  return true;
}

void DeleteWholeFile(PendingJobList& list, size_t selected) {
  BrowserLine& fileLine = list.lines[selected];
  for (size_t i = selected + 1; i < list.lines.size(); ++i) {
    BrowserLine& line = list.lines[i];
    if (line.kind != BrowserLineKind::Request) break;
    if (line.dropped) continue;
    size_t start = line.text.find_first_not_of(' ');
    char first = start == std::string::npos ? '\0' : line.text[start];
    if (first == 'R') break;  // a receive request names no spool file
    if (first == 'S') DeleteRequestLine(line);
  }
  DeleteCommandFile(fileLine.system, fileLine.file);
  // Nothing of the file is written again by the refresh.
  Drop(fileLine);
  for (size_t i = selected + 1; i < list.lines.size(); ++i) {
    if (list.lines[i].kind != BrowserLineKind::Request) break;
    Drop(list.lines[i]);
  }
}

}  // namespace

bool DeleteSelectedEntry(PendingJobList& list, size_t selected) {
  if (selected >= list.lines.size()) return false;
  BrowserLine& line = list.lines[selected];
  if (line.dropped) return false;
  switch (line.kind) {
    case BrowserLineKind::System:
      return false;  // leaves every file as it is
    case BrowserLineKind::CommandFile:
      if (!MayDeleteFile(list, selected)) return false;
      // The one question of the window with the question symbol: it takes a
      // whole job.
      if (!AskYesNo(kDeleteTitle,
                    Centred("\nYou are about to\ndelete the Entire C. File\nContinue?")))
        return false;
      DeleteWholeFile(list, selected);
      return true;
    case BrowserLineKind::Request:
      break;
  }
  if (!MayDelete(line.text)) return false;
  return DeleteRequestLine(line);
}

size_t RefreshPendingJobs(PendingJobList& list, const std::vector<std::string>& neighbours,
                          time_t now) {
  // Each listed command file with the lines still listed under it.
  for (size_t i = 0; i < list.lines.size(); ++i) {
    const BrowserLine& fileLine = list.lines[i];
    if (fileLine.kind != BrowserLineKind::CommandFile || fileLine.dropped) continue;
    std::vector<std::string> lines;
    for (size_t j = i + 1; j < list.lines.size(); ++j) {
      const BrowserLine& line = list.lines[j];
      if (line.kind != BrowserLineKind::Request) break;
      if (!line.dropped) lines.push_back(line.text);
    }
    if (lines.empty()) {
      DeleteCommandFile(fileLine.system, fileLine.file);
      continue;
    }
    if (RewriteCommandFile(fileLine.system, fileLine.file, lines) == CommandFileRewrite::Failed)
      ErrorNotice("Can't rewrite C. File: " + fileLine.file + "\nof system " + fileLine.system +
                  "\nIt is left as it was.");
  }
  return ListPendingJobs(neighbours, true, list, now);
}
