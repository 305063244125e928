// WIP Save: the text (or the marked block) is written to a file of the
// user's choice, and stays in the editor, marked.
#include "compose/editor_internal.h"
#include "config/session.h"
#include "resources/resource_numbers.h"
#include "support/own_file_path.h"

namespace {

constexpr const char* kDefaultWipName = "$$$.$$$";

}  // namespace

std::string WipTarget(const std::string& typed, const std::string& spoolDir) {
  bool absolute = !typed.empty() && (typed[0] == '\\' || typed[0] == '/');
  bool drive = typed.size() >= 2 && typed[1] == ':';
  if (absolute || drive) return typed;
  return spoolDir + "\\" + (typed.empty() ? kDefaultWipName : typed);
}

namespace {

// A bare name is written to the spool directory, where WIP files are kept;
// any other name (a path, one going up with ".." too) reaches other places
// and is held to the rules for the user's own files, so that no user
// overwrites the password file, another user's mailbox or a spool job.
bool WipTargetAllowed(const std::string& typed, const std::string& target) {
  if (typed.find_first_of("\\/:") == std::string::npos) return true;
  return CheckOwnFilePath(target);
}

}  // namespace

void WipSave(EditHandle h) {
  std::string name;
  if (!RunPromptBox(kResWipSaveDlg, name)) return;
  std::string target = WipTarget(name, gState.paths.spool);
  if (!WipTargetAllowed(name, target)) return;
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
