// WIP Save: the text (or the marked block) is written to a file of the
// user's choice, and stays in the editor, marked.
#include "compose/editor_internal.h"
#include "config/session.h"
#include "resources/resource_numbers.h"

namespace {

constexpr const char* kDefaultWipName = "$$$.$$$";

}  // namespace

std::string WipTarget(const std::string& typed, const std::string& spoolDir) {
  bool absolute = !typed.empty() && (typed[0] == '\\' || typed[0] == '/');
  bool drive = typed.size() >= 2 && typed[1] == ':';
  if (absolute || drive) return typed;
  return spoolDir + "\\" + (typed.empty() ? kDefaultWipName : typed);
}

void WipSave(EditHandle h) {
  std::string name;
  if (!RunPromptBox(kResWipSaveDlg, name)) return;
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
  nameBuffer = WipTarget(name, gState.paths.spool);
  WriteEditBlock(h);
  EditHooksOf(h).beforeSave = std::move(beforeSave);
  EditNameBuffer(h) = savedName;
  RedisplayEdit(h);
}
