// The two notice boxes and the reports built on them.
#include "support/notice.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kit/kit_colours.h"
#include "kit/modal_loop.h"
#include "kit/msgbox.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "platform/termination.h"
#include "resources/catalogue.h"

namespace {

NoticeSink gSink;

// The body without the kit's in-line escapes (ESC V, ESC L, ESC A and its
// attribute byte).
std::string PlainText(const std::string& body) {
  std::string plain;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\x1b' && i + 1 < body.size()) {
      if (body[i + 1] == 'A') ++i;  // the attribute byte follows
      ++i;
      continue;
    }
    plain.push_back(body[i]);
  }
  return plain;
}

// One trace line: the title, then the body's lines, trimmed and joined.
void TraceNotice(const char* title, const std::string& body) {
  std::string line = title;
  line += ":";
  std::string plain = PlainText(body);
  size_t at = 0;
  while (at < plain.size()) {
    size_t nl = plain.find('\n', at);
    size_t end = nl == std::string::npos ? plain.size() : nl;
    size_t first = plain.find_first_not_of(" \t\r", at);
    if (first != std::string::npos && first < end) {
      size_t last = plain.find_last_not_of(" \t\r", end - 1);
      line += " " + plain.substr(first, last - first + 1);
    }
    at = end + 1;
  }
  MonoTrace("%s", line.c_str());
}

void ShowNotice(const char* title, const std::string& body, bool symbol) {
  if (gSink) {
    gSink(title, body);
    return;
  }
  if (TerminationRequested()) {
    // The program is ending for a signal (a step of its shutdown reports):
    // nobody may be there to answer, and the end must not wait for a key.
    // The report goes to the trace, and is shown, without a wait (the
    // kit reads no key once the end has begun), only on a terminal that is
    // still there.
    TraceNotice(title, body);
    if (ScreenHungUp()) return;
  }
  if (!ScreenStarted()) {
    // Before the screen is up (or after it is gone) the text goes to the
    // terminal's standard error as a plain line.
    ConsoleWrite(std::string(title) + ": " + PlainText(body) + "\n", true);
    return;
  }
  MessageBoxRequest r;
  r.title = title;
  r.body = body;
  r.buttons = ButtonSet::Ok;
  r.defaultButton = 0;
  r.symbol = symbol;
  r.symbolKind = symbol ? 1 : 0;
  r.beep = false;
  ShowMessageBox(r);
}

struct ErrnoReason {
  int error;
  const char* text;
};
// An errno missing from this table adds no reason to the notice.
constexpr ErrnoReason kFileErrorReasons[] = {
    {ENOENT, "File or Directory Not Found"},
    {EMFILE, "No File Handles Availiable"},
    {EACCES, "Cannot Access File"},
    {EEXIST, "File Already Exists"},
};

constexpr size_t kFatalBuffer = 80;

}  // namespace

void SetNoticeSink(NoticeSink sink) {
  gSink = std::move(sink);
}

void ErrorNotice(const std::string& text) {
  ShowNotice("Error Notice", text, true);
}

void ProgramNote(const std::string& text) {
  ShowNotice("Program Note", text, false);
}

WaitNote::~WaitNote() {
  if (window != 0 && WindowExists(window)) {
    CloseWindow(window);
    RefreshScreen();
  }
}

void ShowWaitNote(WaitNote& note, const std::string& text) {
  if (gSink) {
    gSink("Waiting", text);
    return;
  }
  if (note.window != 0 && WindowExists(note.window)) CloseWindow(note.window);
  note.window = 0;
  if (!ScreenStarted() || ScreenHungUp()) return;
  const int width = std::min(int(text.size()) + 6, ScreenCols());
  WindowOptions o = CentredBoxOptions(3, width, KitColour(kPalBoxFrame), KitColour(kPalBoxText));
  note.window = OpenWindow(o);
  if (note.window == 0) return;
  ClearWindow(note.window);
  WriteText(note.window, 0, 2, text);
  RefreshScreen();
}

void FileErrorNotice(const std::string& fileName) {
  // Saved first, since the catalogue lookup and formatting below may change errno.
  int error = errno;
  char first[600];
  snprintf(first, sizeof first, MessageCatalogue(3080), fileName.c_str());
  std::string body = first;
  for (const ErrnoReason& r : kFileErrorReasons)
    if (r.error == error) body += Centred(r.text);
  ErrorNotice(body);
}

void FatalAllocationError(const char* module, int line) {
  // The fixed words take 37 characters, leaving 42 of the 79 for the module name and line number;
  // snprintf cuts the rest.
  char text[kFatalBuffer];
  snprintf(text, sizeof text, "Memory Allocation Error\nFile: %s\nLine: %d", module, line);
  ErrorNotice(Centred(text));
  // Stopped only after the notice, whose box needs the screen; with a sink installed the exit
  // still follows.
  ScreenStop();
  exit(11);
}
