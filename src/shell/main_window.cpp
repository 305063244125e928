// The main window: the mailbox list is the program's desktop window. Its
// frame carries the position and the open mailbox on the bottom edge.
#include <cstdio>

#include "config/session.h"
#include "config/session_hooks.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "kit/window.h"
#include "platform/engine.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "shell/shell.h"
#include "shell/shell_internal.h"
#include "support/status_box.h"

namespace {

constexpr int kPositionColumn = 5;
constexpr int kMailboxColumn = 30;

// The commands that need an open mailbox.
constexpr uint16_t kMailboxCommands[] = {
    kCmdFileSave, kCmdFilePipe, kCmdFileRestore, kCmdQuitUpdate, kCmdRead,
    kCmdReply,    kCmdForward,  kCmdFind,        kCmdDelete,     kCmdUndelete};

uint8_t PaletteOr(int a, int b) {
  return uint8_t(gState.palette.entry[a] | gState.palette.entry[b]);
}

}  // namespace

void DrawStatusLine() {
  WinHandle w = DesktopWindow();
  if (!w || !WindowExists(w)) return;
  uint8_t attr = PaletteOr(18, 20);
  ClearFrameText(w);
  char pos[32];
  unsigned current = gState.messageCount ? gState.currentMessage + 1 : 0;
  snprintf(pos, sizeof pos, "%3d/%-3d", int(current), int(gState.messageCount));
  WriteFrameText(w, FrameEdge::Bottom, kPositionColumn, pos, attr);
  std::string mbox = "Mbox: " + gState.mailboxPath;
  WriteFrameText(w, FrameEdge::Bottom, kMailboxColumn, mbox, attr);
  RefreshScreen();
}

// The count itself is emptied by SetMailboxCommands before this runs.
void SwitchMailboxCommands(bool on) {
  for (uint16_t c : kMailboxCommands) EnableCommand(c, on);
  if (!on && DesktopWindow()) ClearWindow(DesktopWindow());
}

void SetupMainWindow() {
  WinHandle w = DesktopWindow();
  SetWindowColours(w, PaletteOr(0, 18), PaletteOr(0, 1));
  ClearWindow(w);
}

void MainWindowReactivated() {
  SetHelpItem(kHelpMailboxList);
  MainWindowFrameChanged();
}

void MainWindowFrameChanged() {
  NewMailCheck();
  InstallListMouseHandler();
  StatusLineRefresh();
}

void HookMainWindow() {
  WindowHooks& h = WindowHooksOf(DesktopWindow());
  h.onReactivate = MainWindowReactivated;
  h.onFrameChange = MainWindowFrameChanged;
  InstallListMouseHandler();
}

void ExitMailer() {
  WinHandle w = DesktopWindow();
  if (!w || !WindowExists(w)) return;
  // Every window of the session goes first: a message window's own loop
  // would otherwise keep the program running until it was closed.
  CloseSessionWindows();
  ActivateWindow(w);
  CloseWindow(w);
}

bool EngineResident() {
  return EngineProcessRunning();
}

void InstallShellHooks() {
  gSessionHooks.statusLineRefresh = DrawStatusLine;
  gSessionHooks.mailboxCommands = SwitchMailboxCommands;
  SetMailboxCountsSource(CountMailboxStatus);
}
