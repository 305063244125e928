// The state of one composition's editor and the hooks later parts fill.
#include "compose/editor.h"
#include "compose/editor_internal.h"

EditorState gEditorState;
std::string gAutoEncryptKey;
ComposeEditorHooks gEditorHooks;
WinHandle gHeaderWindow = 0;

void StartEditorComposition(bool reply) {
  gEditorState = EditorState{};
  gEditorState.reply = reply;
  gHeaderWindow = 0;
  TextLines none;
  TakeReferenceText(none);
}

void SetEditorHeaderWindow(WinHandle w) {
  gHeaderWindow = w;
}
