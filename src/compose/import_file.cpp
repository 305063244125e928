// " Import File" and the hook that decides what the edit control inserts.
#include "compose/import_file.h"

#include <algorithm>
#include <cstdio>

#include "compose/editor.h"
#include "compose/editor_internal.h"
#include "kit/dialog.h"
#include "kit/text_buffer.h"
#include "platform/dir_search.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_kind.h"
#include "resources/commands.h"
#include "resources/resource_numbers.h"
#include "support/notice.h"
#include "support/own_file_path.h"

namespace {

constexpr size_t kBinaryTestBytes = 128;

bool IsTextByte(unsigned char c) {
  return c == 9 || c == 10 || c == 13 || c == 26 || (c >= 32 && c <= 125);
}

// The directory part of a DOS path, with its separator ("" for none).
std::string DirectoryPart(const std::string& path) {
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? "" : path.substr(0, cut + 1);
}

bool gInsertSourceRunning = false;

// The number typed for Import Oth Msg: its leading digits (blanks before
// them skipped); a number too large for any mailbox stays the largest, which
// no mailbox reaches. False when no digit was typed.
bool ReadMessageNumber(const std::string& typed, uint32_t& number) {
  size_t at = typed.find_first_not_of(' ');
  if (at == std::string::npos || !isdigit(static_cast<unsigned char>(typed[at]))) return false;
  uint64_t n = 0;
  for (; at < typed.size() && isdigit(static_cast<unsigned char>(typed[at])); ++at)
    n = std::min<uint64_t>(n * 10 + uint64_t(typed[at] - '0'), UINT32_MAX);
  number = uint32_t(n);
  return true;
}

// What a user may insert into a message is what the user may read: a file
// of the user's own (CheckOwnFilePath names the path and the reason when it
// is not). Not the installation's files (the password file above all), not
// the spool tree (other users' queued mail, Bcc lists included), not another
// user's mailbox or home nor another mailer's work files, which would reach
// the reader through the message.
//
// And only a plain file is read: a directory, a named pipe (whose open
// waits for a writer for ever) or a device (/dev/zero reads as a binary
// file without end, and the uuencoder would run on it for ever) is refused
// before anything opens it. A missing file, or one that cannot be looked
// at, goes on to the control, which reports it.
bool MayImport(const std::string& name) {
  if (!CheckOwnFilePath(name)) return false;
  FileKind kind = ExamineFileKind(name);
  switch (kind) {
    case FileKind::Missing:
    case FileKind::Plain:
    case FileKind::Link:  // to a plain file, which CheckOwnFilePath followed
    case FileKind::Inaccessible:
      return true;
    default:
      break;
  }
  ErrorNotice("File: " + name + "\n " + FileKindText(kind) + ".\nOnly a plain file is imported.");
  return false;
}

}  // namespace

std::string MakeFullPath(const std::string& name) {
  std::string drive = "C:", rest = name;
  if (name.size() >= 2 && name[1] == ':') {
    drive = name.substr(0, 2);
    rest = name.substr(2);
  }
  if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) return drive + rest;
  std::string dir;  // the drive's current directory, without its drive
  if (toupper(static_cast<unsigned char>(drive[0])) == 'C') {
    std::string cwd = CurrentDosDirectory();  // "C:\..."
    dir = cwd.size() > 2 ? cwd.substr(2) : "\\";
  } else {
    dir = "\\";
  }
  if (dir.empty() || dir == "\\") return drive + "\\" + rest;
  if (dir[0] != '\\') dir = "\\" + dir;
  return drive + dir + "\\" + rest;
}

bool IsBinaryFile(const std::string& name) {
  FilePtr f = DosOpenPtr(name, "rb");
  if (!f) return false;
  unsigned char buf[kBinaryTestBytes];
  size_t n = fread(buf, 1, sizeof buf, f.get());
  for (size_t i = 0; i < n; ++i) {
    if (!IsTextByte(buf[i])) return true;
  }
  return false;
}

std::string ChooseFileFromPattern(const std::string& pattern) {
  // The names in a directory the user may not read are not shown either.
  if (!CheckOwnFileListing(pattern)) return "";
  std::vector<std::string> names;
  for (const DosDirEntry& e : FindFiles(pattern)) names.push_back(e.name);
  if (names.empty()) return "";
  std::string chosen;
  auto take = [&] {
    int i = DialogListSelection(kItemFileChoice);
    if (i >= 0 && size_t(i) < names.size()) chosen = names[size_t(i)];
  };
  ItemHandler accept = [&](int& phase) {
    if (phase == kPhaseFill) {
      SetDialogList(kItemFileChoice, names);
    } else if (phase == kPhaseAccept) {
      take();
      phase |= kPhaseClose;
    }
  };
  SetDialogHandlers(kResFileChoiceDlg, {{kItemAccept, accept}});
  // Enter or a double click on the list takes the selected entry.
  SetDialogItemEvent(kResFileChoiceDlg, kItemFileChoice, [&] {
    take();
    CloseDialog(kItemAccept);
  });
  RunDialog(kResFileChoiceDlg);
  SetDialogHandlers(kResFileChoiceDlg, {});
  SetDialogItemEvent(kResFileChoiceDlg, kItemFileChoice, nullptr);
  return chosen.empty() ? "" : DirectoryPart(pattern) + chosen;
}

InsertedFile ImportFile(bool enclosures) {
  std::string name;
  if (!RunPromptBox(kResImportFileDlg, name) || name.empty()) return {};
  if (name.find('*') != std::string::npos) {
    name = ChooseFileFromPattern(name);
    if (name.empty()) return {};
  }
  name = MakeFullPath(name);
  if (!MayImport(name)) return {};
  if (IsBinaryFile(name)) {
    if (!enclosures || !gEditorHooks.importBinaryFile) {
      // No composition to send an enclosure with: nothing is inserted.
      NotImplementedChirp();
      return {};
    }
    return gEditorHooks.importBinaryFile(name);
  }
  return {name};  // a missing file is reported by the control
}

void ChooseInsertSource(EditHandle h) {
  if (gInsertSourceRunning) return;
  gInsertSourceRunning = true;
  ComposeWindow* cw = ComposeWindowOf(h);
  if (cw) {
    cw->inserting = true;
    cw->insertingVerbatim = false;
  }
  // Import File, and Alt-I (the control's own insert key), which offers the
  // same prompt. Enclosures go only into a composition's text, which is
  // sent with their parts.
  InsertedFile file = ImportFile(cw && cw->role == ComposeRole::Editing);
  EditNameBuffer(h) = file.name;
  if (cw) cw->insertingVerbatim = file.verbatim;
  // An enclosure starts a line of its own: its first line ("begin",
  // "section", the armour's BEGIN) is found by the recipient's decoder only
  // at the start of a line. The text after the cursor follows its last line.
  if (file.verbatim && !file.name.empty() && EditBufferOf(h).cursor.col > 0) {
    TextBuffer& t = EditBufferOf(h);
    BeginTextStep(t);
    InsertAtCursor(t, "\n");
    EndTextStep(t);
  }
  gInsertSourceRunning = false;
}

void ImportMessageCommand(EditHandle h, uint16_t command) {
  if (gInsertSourceRunning || !gEditorHooks.importMessage) return;
  gInsertSourceRunning = true;
  if (ComposeWindow* cw = ComposeWindowOf(h)) cw->insertingVerbatim = false;
  uint32_t number = 0;
  std::string typed;
  if (command == kCmdEdImportCurMsg ||
      (RunPromptBox(kResMessageNumberDlg, typed) && ReadMessageNumber(typed, number)))
    gEditorHooks.importMessage(h, number);
  gInsertSourceRunning = false;
}
