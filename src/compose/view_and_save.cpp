// ViewAndSaveEditor: the editor in a reduced form for a decrypted text,
// with File > Save Message (CR LF line ends) and Quit.
#include "compose/editor.h"
#include "compose/editor_internal.h"
#include "compose/line_hooks.h"
#include "compose/search_form.h"
#include "kit/event.h"
#include "kit/screen.h"
#include "platform/dir_tree.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/replace_file.h"
#include "resources/resource_numbers.h"
#include "support/modal_bracket.h"
#include "support/notice.h"
#include "support/own_file_path.h"

namespace {

// The text saved may be a decrypted message: only its owner reads it.
constexpr mode_t kSavedFileMode = 0600;

}  // namespace

void SaveMessageCommand(EditHandle h) {
  std::string name;
  if (!RunPromptBox(kResSaveFilenameDlg, name)) {
    EditNameBuffer(h).clear();
    return;
  }
  if (name.empty()) return;
  // A bare name is a file in the user's own folder (made when missing). The
  // file is the user's own; the old one stays whole until the new one is
  // complete, and a link at the name is replaced, never followed.
  const bool bare = InOwnFolder(name) != name;
  name = InOwnFolder(name);
  if (!CheckOwnFilePath(name)) return;
  if (bare) MakeParentDirectory(name);
  std::string bytes;
  const TextBuffer& t = EditBufferOf(h);
  for (int i = 0; i < LineCount(t); ++i) {
    bytes += LineText(t, i);
    bytes += "\r\n";
  }
  ReplaceOptions o;
  o.keepMode = false;
  o.fileMode = kSavedFileMode;
  // A file that could not be written whole is not reported as saved.
  if (!InPlace(ReplaceFile(HostPath(name), bytes, o)))
    ErrorNotice("?Can't open/create '" + name + "'");
}

void SaveHelpBox() {
  int centre = ScreenCols() / 2;
  WindowOptions o;
  o.top = 8;
  o.bottom = 12;
  o.left = centre - 16;
  o.right = centre + 16;
  o.title = " File Save Help";
  o.frameAttr = EditorColour(kEdColourFrame);
  o.textAttr = EditorColour(kEdColourText);
  WinHandle box = OpenWindow(o);
  SetWindowModal(box, true);
  WriteText(box, 1, 5, "No Help Available... ");
  RefreshScreen();
  WaitForAnyKey();
  CloseWindow(box);
}

bool ViewAndSaveEditor(const std::string& file, int firstRow, int left, int bottom, int right) {
  // The window keeps its state to itself (its frame and status column in
  // its ComposeWindow): it touches nothing of a composition. A session
  // window: a decrypted text is closed with the session that decrypted it.
  EditOptions o = EditorWindowOptions(firstRow - 1, left, bottom, right);
  o.menuBar = kResSaveMenuBar;
  o.insertMode = true;
  EditHandle h = OpenEditWindow(o);
  if (!h) return false;
  ComposeWindow& cw = AddComposeWindow(h, ComposeRole::ViewAndSave);
  HoldEditorFrame(cw, firstRow, left, bottom, right);
  cw.statusRightCol = right;
  // A resize of the terminal moves the window with the screen's edges.
  WindowHooksOf(EditWindowOf(h)).onResize = [h] {
    ComposeWindow* held = ComposeWindowOf(h);
    if (!held) return;
    int first, from, last, end;
    EditorFrameNow(*held, first, from, last, end);
    held->statusRightCol = end;
    MoveEditWindow(h, first - 1, from, last, end);
    SetEditView(h, EditTopLine(h), EditLeftCol(h));
    ClearFrameText(EditWindowOf(h));
  };
  EditHooks hooks;
  hooks.status = WriteEditorStatus;
  hooks.searchPrompt = SearchDialog;
  hooks.beforeInsert = ChooseInsertSource;
  hooks.exit = EditorExitHook;
  hooks.key = EditorKeyHook;
  // The decrypted text comes in with its lines as they are: none broken at
  // the margin, no tab turned into blanks (the window scrolls sideways), so
  // that Save Message writes what was decrypted (a base64 text of 76
  // columns, a signed text) unless the user edits it. A file the user
  // inserts, typing and Ctrl-B go by the margin as in every editor window.
  hooks.lineIn = [](EditHandle e, std::string& line) {
    const ComposeWindow* held = ComposeWindowOf(e);
    if (!held || !held->inserting) return;
    const EditOptions& eo = EditOptionsOf(e);
    ExpandAndBreakLineInPlace(line, eo.tabWidth, eo.rightMargin);
  };
  hooks.lineInChanges = [](EditHandle e, std::string_view line) {
    const ComposeWindow* held = ComposeWindowOf(e);
    return held && held->inserting && ExpandAndBreakChanges(line, EditOptionsOf(e).rightMargin);
  };
  SetEditHooks(h, hooks);
  SetEditSourceFile(h, file);
  RunEditWindow(h);
  // The exit hook cleared the changed mark: the file was not written back.
  CloseComposeWindow(h);
  RedrawScreen();
  return false;
}

void RegisterComposeEditor() {
  // A fresh program run: the search form starts with its defaults.
  gSearchForm = SearchFormValues{};
  ForgetBreakText();
}
