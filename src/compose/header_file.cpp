// The header file of the composition, written from OutgoingHeader, and the
// header window's lines.
#include "compose/compose.h"
#include "mailbox/header_fields.h"
#include "mailbox/outgoing_header.h"
#include "send/send.h"
#include "support/work_files.h"

namespace {

WinHandle gHeaderWindow = 0;
std::vector<std::string> gShownLines;

// NormalizeAddressList, then every remaining blank a comma.
void NormalizeField(std::string& field) {
  NormalizeAddressList(field);
  for (char& c : field)
    if (c == ' ') c = ',';
}

void ShowLines() {
  if (!gHeaderWindow || !WindowExists(gHeaderWindow)) return;
  ClearWindow(gHeaderWindow);
  int row = 0;
  for (const std::string& line : gShownLines) WriteText(gHeaderWindow, row++, 0, line);
}

}  // namespace

const std::vector<std::string>& ShownHeaderLines() {
  return gShownLines;
}

void ShowHeaderLinesAgain() {
  ShowLines();
}

WinHandle RememberedHeaderWindow() {
  return gHeaderWindow;
}

void ForgetHeaderWindow() {
  gHeaderWindow = 0;
}

int WriteHeaderFile(bool show, WinHandle window, const std::string& outcome) {
  OutgoingHeader& h = gOutgoingHeader;
  if (show && window) gHeaderWindow = window;
  NormalizeField(h.to);
  NormalizeField(h.cc);
  NormalizeField(h.bcc);
  std::vector<std::string> lines;
  int count =
      WriteOutgoingHeaderFile(h, WorkFilePath(kHeaderWorkFile), show ? &lines : nullptr, outcome);
  // A header that could not be written leaves the file as it was, and the
  // window shows what the file holds.
  if (show && count >= 0) {
    gShownLines = std::move(lines);
    ShowLines();
  }
  return count;
}
