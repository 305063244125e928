// File > Print Message: the text being written goes to the printer, line by
// line through the window's line-out hook (RetabLine), each ended by CR LF,
// while a small window in the top-left corner counts the lines.
#include <cstdio>
#include <string>

#include "compose/editor_internal.h"
#include "kit/screen.h"
#include "support/modal_bracket.h"
#include "support/print_job.h"

namespace {

// The window: rows 0 to 4, columns 0 to 23 of the screen, framed; the texts
// stand at rows and columns of its inside.
constexpr int kTop = 0, kLeft = 0, kBottom = 4, kRight = 23;
constexpr int kCounterRow = 1, kCounterCol = 9;

constexpr const char* kOffLine = "Printer Off Line!";
constexpr const char* kPressAKey = "  Press a key... ";
constexpr const char* kCannotPrint = "Can't Print File!  Press a key...";

WinHandle OpenCornerWindow() {
  WindowOptions o;
  o.top = kTop;
  o.left = kLeft;
  o.bottom = kBottom;
  o.right = kRight;
  o.frameAttr = EditorColour(kEdColourFrame);
  o.textAttr = EditorColour(kEdColourText);
  WinHandle box = OpenWindow(o);
  SetWindowCursor(box, 0, 0, false);
  return box;
}

void Centre(WinHandle box, int row, const std::string& text) {
  int col = (ViewCols(box) - int(text.size())) / 2;
  WriteText(box, row, col > 0 ? col : 0, text);
}

// Writes the text from row 0 on, broken at blanks where a row is full, as
// a text longer than the window goes on on its next row.
void WriteWrapped(WinHandle box, const std::string& text) {
  size_t width = size_t(ViewCols(box)), start = 0;
  for (int row = 0; start < text.size() && row < ViewRows(box); ++row) {
    size_t end = text.size();
    if (end - start > width) {
      size_t blank = text.rfind(' ', start + width);
      end = blank == std::string::npos || blank <= start ? start + width : blank;
    }
    WriteText(box, row, 0, text.substr(start, end - start));
    start = text.find_first_not_of(' ', end);
    if (start == std::string::npos) break;
  }
}

void WaitAndClose(WinHandle box) {
  RefreshScreen();
  WaitForAnyKey();
  CloseWindow(box);
}

// The part of the name after its last directory separator.
std::string BareName(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

void PrintEditorText(EditHandle h) {
  WinHandle box = OpenCornerWindow();
  PrintJob job;
  switch (StartPrintJob(job)) {
    case PrintStart::OffLine:
      Centre(box, 0, kOffLine);
      Centre(box, 2, kPressAKey);
      WaitAndClose(box);
      return;
    case PrintStart::CannotOpen:
      WriteWrapped(box, kCannotPrint);
      WaitAndClose(box);
      return;
    case PrintStart::Started:
      break;
  }
  WriteText(box, 0, 0, "Printing: " + BareName(EditNameBuffer(h)));
  WriteText(box, 1, 0, "  Line:");
  unsigned count = 0;
  EditOutputLines(h, [&](const std::string& line) {
    PrintLine(job, line);
    char counter[16];
    snprintf(counter, sizeof counter, "%8u", ++count);
    WriteText(box, kCounterRow, kCounterCol, counter);
    RefreshTopWindow(box);
  });
  if (!FinishPrintJob(job)) {
    ClearWindow(box);
    WriteWrapped(box, kCannotPrint);
    WaitAndClose(box);
    return;
  }
  CloseWindow(box);
}
