// RunEditor and ViewAndSaveEditor.
#include "compose/editor.h"
#include "platform/dos_path.h"

bool RunEditor(const std::string& bodyFile, int firstRow, int left, int bottom, int right) {
  // The edit control is not there yet: nothing is edited, nothing is sent.
  gEditorState.sendFlag = false;
  DosRemove(kImportFile);
  return false;
}

bool ViewAndSaveEditor(const std::string& file, int firstRow, int left, int bottom, int right) {
  return false;
}

void RegisterComposeEditor() {}
