// The status lines of the editor windows: the editing and view-and-save
// windows show line, line count, column and the insert mode; the reference
// window the same with "View"; the key help its line and line count.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "compose/checkpoint.h"
#include "compose/editor_internal.h"

namespace {

// The status line stands on the window's top line, this far left of the
// last screen column; a longer one (line numbers of more than four or five
// digits) starts further left, so that it ends before the frame's corner
// (and, on the reference window's status row, is shown whole).
constexpr int kStatusFromRight = 31;
constexpr int kKeyHelpStatusCol = 10;
constexpr size_t kStatusBufSize = 96;
// Left of the editing status while the checkpoint cannot be written.
constexpr const char* kCheckpointFailingText = "[Checkpoint not written!]";

std::string Format(const char* format, auto... values) {
  char buf[kStatusBufSize];
  snprintf(buf, sizeof buf, format, values...);
  return buf;
}

}  // namespace

int gStatusRightCol = 79;

std::string EditingStatusText(int line, long lines, int col, bool insert) {
  return Format("[Ln %4d/%4ld  Col %4d  %s]", line, lines, col, insert ? "Ins" : "Ovw");
}

std::string ReferenceStatusText(int line, long lines, int col) {
  return Format("[Ln %4d/%4ld  Col %4d  View]", line, lines, col);
}

std::string KeyHelpStatusText(int line, long lines) {
  return Format("Editor Help   [Ln %4d/%-3ld]  (Esc to exit)", line, lines);
}

void WriteEditorStatus(EditHandle h) {
  ComposeWindow* cw = ComposeWindowOf(h);
  if (!cw) return;
  const TextBuffer& t = EditBufferOf(h);
  int line = t.cursor.line + 1, col = t.cursor.col + 1;
  long lines = LineCount(t);
  WinHandle w = EditWindowOf(h);
  const EditOptions& o = EditOptionsOf(h);
  uint8_t attr = EditorColour(kEdColourStatus);
  const int rightCol = cw->statusRightCol >= 0 ? cw->statusRightCol : gStatusRightCol;
  switch (cw->role) {
    case ComposeRole::Editing:
    case ComposeRole::ViewAndSave: {
      const std::string text = EditingStatusText(line, lines, col, t.insertMode);
      const int fromRight = std::max(kStatusFromRight, int(text.size()));
      // The status line is all the top edge holds: a longer one written
      // before, further left, goes with it.
      ClearFrameText(w, FrameEdge::Top);
      WriteFrameText(w, FrameEdge::Top, rightCol - fromRight - o.left, text, attr);
      // The user must not believe the text is kept while it is not.
      if (cw->role == ComposeRole::Editing && CheckpointFailing())
        WriteFrameText(w, FrameEdge::Top,
                       rightCol - fromRight - o.left - int(strlen(kCheckpointFailingText)) - 1,
                       kCheckpointFailingText, attr);
      break;
    }
    case ComposeRole::Reference:
      if (cw->statusStrip) {
        const std::string text = ReferenceStatusText(line, lines, col);
        ClearRow(cw->statusStrip, 0);
        WriteText(cw->statusStrip, 0, rightCol - std::max(kStatusFromRight, int(text.size())), text,
                  attr);
      }
      break;
    case ComposeRole::KeyHelp:
      WriteFrameText(w, FrameEdge::Top, kKeyHelpStatusCol, KeyHelpStatusText(line, lines), attr);
      break;
  }
  // Every redisplay after an edit passes here: the checkpoint learns of it.
  if (cw->role == ComposeRole::Editing && t.editCount != cw->seenEdits) {
    cw->seenEdits = t.editCount;
    NoteTextChanged();
  }
  if (cw->role == ComposeRole::Editing && h == gEditingWindow && gReferenceWindow)
    DrawScrollBars(h);
}
