#include "support/child_program.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "kit/event.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "resources/catalogue.h"
#include "support/modal_bracket.h"
#include "support/notice.h"

namespace {

constexpr uint8_t kChildScreenAttr = 0x0B;  // light cyan on black
constexpr const char* kPressAKey = "Press a key...";

WinHandle OpenFullScreen() {
  if (!ScreenStarted()) return 0;
  WindowOptions o;
  o.top = 0;  // the child owns the whole screen, the menu bar row too
  o.left = 0;
  o.bottom = ScreenRows() - 1;
  o.right = ScreenCols() - 1;
  o.frame = false;
  o.textAttr = kChildScreenAttr;
  o.frameAttr = kChildScreenAttr;
  WinHandle w = OpenWindow(o);
  ClearWindow(w);
  SetWindowCursor(w, 0, 0, true);
  return w;
}

// Splits report text into screen lines.
void AppendLines(std::vector<std::string>& lines, const std::string& text) {
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
}

}  // namespace

namespace {

void ClearSuspendedTerminal() {
  ScreenSuspendedWrite("\033[H\033[2J");
}

// A window over the whole screen, row 0 included, is on top: the caller
// cleared the screen for the program.
bool FullScreenWindowOnTop() {
  WinHandle top = ActiveWindow();
  if (!top || top == DesktopWindow()) return false;
  int t, l, b, r;
  WindowRect(top, t, l, b, r);
  return t <= 0 && l <= 0 && b >= ScreenRows() - 1 && r >= ScreenCols() - 1;
}

}  // namespace

std::vector<std::string> ChildFailureReport(int error, const std::string& program) {
  std::string text = "syserr: (" + std::string(strerror(error)) + ")\n";
  char buf[600];
  switch (error) {
    case E2BIG:
      snprintf(buf, sizeof buf, "\n%s", MessageCatalogue(3368));
      break;
    case ENOENT:
      snprintf(buf, sizeof buf, "\n%s %s", MessageCatalogue(3369), program.c_str());
      break;
    case ENOEXEC:
      snprintf(buf, sizeof buf, "\n%s", MessageCatalogue(3370));
      break;
    case ENOMEM:
      snprintf(buf, sizeof buf, "\n%s", MessageCatalogue(3371));
      break;
    default:
      snprintf(buf, sizeof buf, "\n%s (errno:%d)(%s)", MessageCatalogue(3372), error,
               program.c_str());
      break;
  }
  text += buf;
  text += "\n(cmd:(" + program + "))";
  text += "\n" + std::string(MessageCatalogue(3105));
  std::vector<std::string> lines;
  AppendLines(lines, text);
  return lines;
}

namespace {

// The screen work around one run: the full-screen window, the kit
// suspended while spawn runs, the failure report naming program, and the
// key wait after a run the user wants to see the end of.
ChildResult RunWithScreen(const std::function<ChildResult()>& spawn, const std::string& program,
                          ChildScreen mode, AfterRun after = AfterRun::Return) {
  WinHandle w = 0;
  if (mode != ChildScreen::NoScreen) {
    w = OpenFullScreen();
    if (w && mode == ChildScreen::ShellScreen) {
      WriteText(w, 0, 0, MessageCatalogue(3106));
      WriteText(w, 1, 0, MessageCatalogue(3107));
      WriteText(w, 2, 0, MessageCatalogue(3106));
    }
    RedrawScreen();
  }
  bool terminal = ScreenStarted() && ScreenBackend() == BackendKind::Terminal;
  KitSuspend();
  if (terminal) {
    // The terminal shows its own screen while the kit is suspended (what was
    // there before the mailer started): a child starts on a cleared one,
    // with the banner repeated for the shell.
    ClearSuspendedTerminal();
    if (mode == ChildScreen::ShellScreen)
      ScreenSuspendedWrite(std::string(MessageCatalogue(3106)) + "\n" + MessageCatalogue(3107) +
                           "\n" + MessageCatalogue(3106) + "\n");
  }
  ChildResult r = spawn();
  bool started = r.ran && r.startError == 0;
  bool waitForKey = started && after == AfterRun::WaitForKey;
  // On the terminal the program's output is still there to be read, below
  // it the prompt; the kit's screen comes back only after the key.
  if (waitForKey && terminal) KitSuspendedKeyWait(kPressAKey);
  KitResume();

  if (waitForKey && !terminal && ScreenStarted()) {
    WinHandle pw = w ? w : OpenFullScreen();
    if (pw) {
      WriteText(pw, 0, 0, kPressAKey);
      RedrawScreen();
      WaitForAnyKey();
      if (pw != w) CloseWindow(pw);
    }
  }
  if (!started) {
    std::vector<std::string> report =
        ChildFailureReport(r.startError ? r.startError : ENOENT, program);
    WinHandle rw = w ? w : OpenFullScreen();
    if (rw) {
      ClearWindow(rw);
      for (size_t i = 0; i < report.size(); ++i) WriteText(rw, int(i), 0, report[i]);
      RedrawScreen();
      WaitForAnyKey();
      if (rw != w) CloseWindow(rw);
    } else {
      for (const std::string& l : report) ConsoleWrite(l + "\n", true);
    }
  }
  if (w) CloseWindow(w);
  if (ScreenStarted()) RedrawScreen();
  return r;
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& argv, ChildScreen mode,
                     const ChildRedirect& redirect) {
  if (argv.empty()) return ChildResult{false, false, ENOENT, 0};
  return RunWithScreen([&] { return SpawnChild(argv, redirect); }, argv[0], mode);
}

ChildResult RunUserCommand(const std::string& commandLine, ChildScreen mode,
                           const ChildRedirect& redirect, AfterRun after) {
  return RunWithScreen([&] { return SpawnCommandLine(commandLine, redirect); }, commandLine, mode,
                       after);
}

ChildResult RunProgramDirect(const std::string& programPath, const std::vector<std::string>& args,
                             const std::string& swapFile, const ChildRedirect& redirect,
                             const std::string& runningNote) {
  (void)swapFile;  // the mailer is not swapped out on this system
  bool terminal = ScreenStarted() && ScreenBackend() == BackendKind::Terminal;
  bool cleared = terminal && FullScreenWindowOnTop();
  int rows = terminal ? ScreenRows() : 0, cols = terminal ? ScreenCols() : 0;
  KitSuspend();
  if (cleared || (terminal && !runningNote.empty())) ClearSuspendedTerminal();
  if (terminal && !runningNote.empty()) {
    int col = std::max(0, (cols - int(runningNote.size())) / 2);
    char place[32];
    snprintf(place, sizeof place, "\033[%d;%dH\033[5m", rows / 2 + 1, col + 1);
    ScreenSuspendedWrite(place + runningNote + "\033[0m");
  }
  ChildResult r = SpawnDirect(programPath, args, redirect);
  KitResume();
  return r;
}

PlainChildScreen::PlainChildScreen() {
  window_ = OpenFullScreen();
  if (window_) RedrawScreen();
}

PlainChildScreen::~PlainChildScreen() {
  if (window_ && WindowExists(window_)) CloseWindow(window_);
  if (ScreenStarted()) RedrawScreen();
}

void DosShell() {
  const char* comspec = getenv("COMSPEC");
  if (!comspec || !*comspec) comspec = getenv("SHELL");
  if (!comspec || !*comspec) {
    ErrorNotice(MessageCatalogue(3366));
    return;
  }
  RunChild({comspec}, ChildScreen::ShellScreen);
}
