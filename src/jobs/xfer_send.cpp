// The file-send dialog (XferDlg): a file spec lists files, Add tags the
// marked ones (adding a tagged file again untags it), Ok queues them for the
// chosen system, 20 to a command file.
#include "jobs/jobs.h"
#include "jobs/jobs_dialogs.h"
#include "jobs/local_path_internal.h"
#include "jobs/request_fields.h"
#include "kit/dialog.h"
#include "platform/dir_search.h"
#include "platform/dos_path.h"
#include "resources/catalogue.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "support/help_context.h"
#include "support/modal_bracket.h"
#include "support/notice.h"
#include "support/own_file_path.h"

namespace {

constexpr const char* kInitialSpec = "*.*";
constexpr const char* kInitialRemoteDir = "~";

struct SendDialogState {
  std::vector<std::string> systems;
  std::vector<std::string> files;   // what "File List" shows
  std::vector<std::string> tagged;  // "Tagged Files"
  std::string lastPattern;
};
SendDialogState gSend;

bool HasWildcard(const std::string& spec) {
  return spec.find_first_of("*?") != std::string::npos;
}

// The files matching a spec. A spec with a directory lists its files with
// that directory, so that Add tags the file that was listed. A directory
// the user may not read is not listed either (the notice names it).
std::vector<std::string> MatchingFiles(const std::string& spec) {
  std::vector<std::string> names;
  if (!CheckOwnFileListing(spec)) return names;
  size_t cut = spec.find_last_of("\\/");
  std::string dir = cut == std::string::npos ? "" : spec.substr(0, cut + 1);
  if (cut == std::string::npos && spec.size() >= 2 && spec[1] == ':') dir = spec.substr(0, 2);
  for (const DosDirEntry& e : FindFiles(spec)) {
    if (e.isDirectory) continue;
    names.push_back(dir + e.name);
  }
  return names;
}

void ShowFiles(const std::vector<std::string>& files) {
  gSend.files = files;
  SetDialogList(kItemXferFileList, gSend.files);
}

void ApplyFileSpec() {
  std::string spec = TrimBlanks(DialogText(kItemXferFileSpec));
  if (spec.empty()) return;
  if (!HasWildcard(spec)) {
    ShowFiles({spec});
  } else if (spec != gSend.lastPattern) {
    ShowFiles(MatchingFiles(spec));
  }
  gSend.lastPattern = spec;
}

void Fill() {
  SetDialogText(kItemXferFileSpec, kInitialSpec);
  SetDialogText(kItemXferRemoteDir, kInitialRemoteDir);
  SetDialogList(kItemXferSystem, gSend.systems);
  gSend.lastPattern = kInitialSpec;
  ShowFiles(MatchingFiles(kInitialSpec));
  SetDialogList(kItemXferTagged, gSend.tagged);
}

void Tag(const std::string& name) {
  // The engine reads the file later, from a working directory of its own:
  // the request names it by its full path, resolved here with ".." applied
  // and links followed, so that the file checked is the file sent. A bare
  // or relative name is one of the current directory.
  // The name is written as the file system spells it, as the engine will
  // open it.
  const std::string path = ResolvedDosPath(name);
  if (path.empty()) {
    CheckRequestPath(name, "");  // reports the path that names no file
    return;
  }
  for (auto it = gSend.tagged.begin(); it != gSend.tagged.end(); ++it) {
    if (*it == path) {
      gSend.tagged.erase(it);  // Add toggles
      return;
    }
  }
  // The file is sent later by the engine: it must be one of the user's own.
  if (!CheckRequestField(path) || !CheckRequestPath(path, "")) return;
  gSend.tagged.push_back(path);
}

void Add(int& phase) {
  std::vector<int> marks = DialogListMarks(kItemXferFileList);
  // Nothing marked: the entry under the selection is meant.
  if (marks.empty() && DialogListSelection(kItemXferFileList) >= 0)
    marks.push_back(DialogListSelection(kItemXferFileList));
  for (int i : marks)
    if (i >= 0 && size_t(i) < gSend.files.size()) Tag(gSend.files[size_t(i)]);
  ClearDialogListMarks(kItemXferFileList);
  SetDialogList(kItemXferTagged, gSend.tagged);
}

void Delete(int& phase) {
  int i = DialogListSelection(kItemXferTagged);
  if (i < 0 || size_t(i) >= gSend.tagged.size()) return;
  gSend.tagged.erase(gSend.tagged.begin() + i);
  SetDialogList(kItemXferTagged, gSend.tagged);
  if (!gSend.tagged.empty())
    SetDialogListSelection(kItemXferTagged, std::min(i, int(gSend.tagged.size()) - 1));
}

void Accept(int& phase) {
  // Enter in the file spec only applies the pattern.
  if (DialogCurrentItem() == kItemXferFileSpec) return;
  if (gSend.tagged.empty()) {
    ProgramNote(MessageCatalogue(kMsgNothingTagged));
    return;
  }
  std::string remoteDir = TrimBlanks(DialogText(kItemXferRemoteDir));
  if (!CheckRequestField(remoteDir)) return;
  WriteSendRequests(DialogText(kItemXferSystem), remoteDir, gSend.tagged);
  phase = kPhaseClose;
}

}  // namespace

void XferSendCommand() {
  gSend = SendDialogState{};
  if (!NeighbourListOrReport(gSend.systems)) return;
  {
    ModalBracket bracket;
    HelpContextScope help(kHelpXferSend);
    RunDialog(kResXferDlg);
  }
  gSend = SendDialogState{};
}

void RegisterXferSendDialog() {
  SetDialogHandlers(kResXferDlg, {{kItemAccept,
                                   [](int& phase) {
                                     if (phase == kPhaseFill)
                                       Fill();
                                     else if (phase == kPhaseAccept)
                                       Accept(phase);
                                   }},
                                  {kItemXferAdd,
                                   [](int& phase) {
                                     if (phase == kPhaseAccept) Add(phase);
                                   }},
                                  {kItemXferDelete,
                                   [](int& phase) {
                                     if (phase == kPhaseAccept) Delete(phase);
                                   }},
                                  {kItemCancel, [](int& phase) {
                                     if (phase == kPhaseAccept) phase = kPhaseClose;
                                   }}});
  SetDialogItemEvent(kResXferDlg, kItemXferFileSpec, ApplyFileSpec);
}
