// Quit: abandon the message after the question "Are You Sure? ".
#include <cctype>

#include "compose/editor.h"
#include "compose/editor_internal.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "kit/screen.h"
#include "support/modal_bracket.h"

namespace {

// The box: rows 5 to 7, columns W/2-25 to W/2+5; the question at row 1,
// column 3 and the answer at column 18 (counted from the frame).
constexpr int kTop = 5, kBottom = 7, kFromCentreLeft = 25, kFromCentreRight = 5;
constexpr int kTextCol = 3, kAnswerCol = 18;

// Y abandons, N or Esc stays; other keys are not an answer.
char AskYesNo(WinHandle box) {
  for (;;) {
    SetWindowCursor(box, 0, kAnswerCol - 1, true);
    RefreshScreen();
    uint16_t key = WaitForAnyKey();
    if (key == 0 || key == kKeyEsc) return 'N';
    char c = char(toupper(key & 0xFF));
    if (c == 'Y' || c == 'N') {
      WriteText(box, 0, kAnswerCol - 1, std::string(1, c));
      RefreshScreen();
      return c;
    }
    ScreenBeep();
  }
}

}  // namespace

void QuitMessage(EditHandle h) {
  int centre = ScreenCols() / 2;
  WindowOptions o;
  o.top = kTop;
  o.bottom = kBottom;
  o.left = centre - kFromCentreLeft;
  o.right = centre + kFromCentreRight;
  o.title = " Abandon Mail Message";
  o.frameAttr = EditorColour(kEdColourFrame);
  o.textAttr = EditorColour(kEdColourText);
  WinHandle box = OpenWindow(o);
  SetWindowModal(box, true);
  WriteText(box, 0, kTextCol - 1, "Are You Sure? ");
  char answer = AskYesNo(box);
  CloseWindow(box);
  if (answer != 'Y') return;
  SetTextChanged(EditBufferOf(h), false);
  gEditorState.sendFlag = false;
  RunEditExit(h);
}
