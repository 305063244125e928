// The two notice boxes and the reports built on them.
#include "support/notice.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kit/msgbox.h"
#include "kit/screen.h"
#include "resources/catalogue.h"

namespace {

NoticeSink gSink;

void ShowNotice(const char* title, const std::string& body, bool symbol) {
  if (gSink) {
    gSink(title, body);
    return;
  }
  if (!ScreenStarted()) {
    // Before the screen is up (or after it is gone) the text goes to the
    // terminal's standard error as a plain line.
    std::string plain;
    for (size_t i = 0; i < body.size(); ++i) {
      if (body[i] == '\x1b' && i + 1 < body.size()) {
        if (body[i + 1] == 'A') ++i;  // the attribute byte follows
        ++i;
        continue;
      }
      plain.push_back(body[i]);
    }
    ConsoleWrite(std::string(title) + ": " + plain + "\n", true);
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

void FileErrorNotice(const std::string& fileName) {
  int error = errno;
  char first[600];
  snprintf(first, sizeof first, MessageCatalogue(3080), fileName.c_str());
  std::string body = first;
  for (const ErrnoReason& r : kFileErrorReasons)
    if (r.error == error) body += Centred(r.text);
  ErrorNotice(body);
}

void FatalAllocationError(const char* module, int line) {
  char text[kFatalBuffer];
  snprintf(text, sizeof text, "Memory Allocation Error\nFile: %s\nLine: %d", module, line);
  ErrorNotice(Centred(text));
  ScreenStop();
  exit(11);
}
