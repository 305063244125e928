// WIP Save: the text (or the marked block) is written to a file of the
// user's choice, and stays in the editor, marked.
#include "compose/editor_internal.h"
#include "config/session.h"
#include "platform/dir_tree.h"
#include "resources/resource_numbers.h"
#include "support/own_file_path.h"

namespace {

constexpr const char* kDefaultWipName = "$$$.$$$";

bool IsAbsoluteOrOnADrive(const std::string& typed) {
  bool absolute = !typed.empty() && (typed[0] == '\\' || typed[0] == '/');
  bool drive = typed.size() >= 2 && typed[1] == ':';
  return absolute || drive;
}

}  // namespace

std::string WipTarget(const std::string& typed, const std::string& ownFolder) {
  if (IsAbsoluteOrOnADrive(typed)) return typed;
  return ownFolder + "\\" + (typed.empty() ? kDefaultWipName : typed);
}

void WipSave(EditHandle h) {
  std::string name;
  if (!RunPromptBox(kResWipSaveDlg, name)) return;
  // A draft is the user's own: a name without a drive or root goes to the
  // user's folder under u_dir (the shared spool directory is open to every
  // user and read by the engine), and whatever the name, the file must be
  // one of the user's own, so that no user overwrites the password file, a
  // mailbox, a spool job or an installation program.
  const std::string ownFolder = gState.paths.uDir + "\\" + gState.userName;
  std::string target = WipTarget(name, ownFolder);
  if (!CheckOwnFilePath(target)) return;
  if (!IsAbsoluteOrOnADrive(name)) MakeParentDirectory(target);
  TextBuffer& t = EditBufferOf(h);
  if (!BlockMarked(t)) {
    TextStart(t);
    StartBlock(t);
    TextEnd(t);
    EndBlock(t);
  }
  // The control replaces the target through a synced temporary file, so the
  // old file is not deleted first: a failed write leaves it whole.
  std::string& nameBuffer = EditNameBuffer(h);
  std::string savedName = nameBuffer;
  EditHooks& hooks = EditHooksOf(h);
  std::function<void(EditHandle)> beforeSave = std::move(hooks.beforeSave);
  hooks.beforeSave = nullptr;
  nameBuffer = target;
  WriteEditBlock(h);
  EditHooksOf(h).beforeSave = std::move(beforeSave);
  EditNameBuffer(h) = savedName;
  RedisplayEdit(h);
}
