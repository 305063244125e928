// Inside of the edit control, shared by its files.
#pragma once
#include <string>
#include <vector>

#include "kit/edit_window.h"

struct EditState {
  EditHandle handle = 0;
  WinHandle win = 0;
  EditOptions opt;
  EditHooks hooks;
  TextBuffer text;
  std::string name;  // the name buffer
  bool pendingFile = false, pendingText = false, pendingLines = false;
  std::string pendingMemory;
  TextLines pendingMade;
  int top = 0, left = 0;  // the view's first line and column
  bool done = false;
  bool exitRan = false;
  bool running = false;
  bool closed = false;  // the kit window went while running
  bool writeFailed = false;
};

EditState* FindEditState(EditHandle h);

// Lines read from a file or from memory through the window's line-in rule
// (its line-in hook, or its tab expansion).
struct LineInRule;
LineInRule LineInRuleOf(EditState& s);
enum class LoadResult { Ok, Missing, Failed };
LoadResult LoadFileLines(EditState& s, const std::string& name, TextLines& out);
void LoadMemoryLines(EditState& s, const std::string& text, TextLines& out);
// Writes the text between two positions (a block, or with wholeText all of
// it) to the file through the line-out hook, every line followed by the
// window's line end; reports a failure through the notice hook.
bool WriteTextRange(EditState& s, const std::string& name, TextPos from, TextPos to,
                    bool wholeText);
void ReportEditNotice(EditState& s, EditNotice notice, const std::string& name, bool loud);

// Drawing and mouse (edit_paint.cpp).
void PaintEdit(EditState& s);
bool EditMouse(EditState& s, const Event& ev, int row, int col);
void KeepCursorInView(EditState& s);
void ClampEditView(EditState& s);
