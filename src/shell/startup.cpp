// Start-up and shutdown of the mailer, in the order the installation's other
// programs rely on: got_mail is removed and kill_not created once the user is
// known, kill_not is removed again when the event loop has ended (by the last
// of the mailers that run at once).
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/session.h"
#include "config/session_hooks.h"
#include "config/settings.h"
#include "kit/event.h"
#include "kit/screen.h"
#include "kit/widgets.h"
#include "kit/window.h"
#include "mailbox_list/list_window.h"
#include "platform/core_dumps.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/termination.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "resources/resources.h"
#include "shell/login.h"
#include "shell/shell.h"
#include "shell/shell_internal.h"
#include "spool/spool.h"
#include "support/help_context.h"
#include "support/notice.h"

namespace {

// Allocations from this size on get mappings of their own.
constexpr int kOwnMappingFrom = 1 << 20;

constexpr const char* kTuiFailure = "\nError Initializing TUI -- exiting!\a\n";

bool gCursorResetRegistered = false;

void ResetCursorAtExit() {
  // Whatever the path out, the terminal gets its cursor and modes back.
  if (ScreenStarted()) ScreenStop();
}

std::string SpoolFile(const char* name) {
  return gState.paths.spool + "/" + name;
}

void FreeProgramState() {
  ShutdownMailboxState();
  gState.paths = PathSettings{};
  gState.config = ConfigSettings{};
  gState.userName.clear();
  gState.userSection.clear();
}

bool gKillNotCreated = false;
int gKillNotHold = -1;  // this run's hold on kill_not

// kill_not goes when the last mailer that runs lets go of it.
void ReleaseKillNot() {
  if (gKillNotCreated) ReleaseSignalFile(gKillNotHold, SpoolFile("kill_not"));
  gKillNotCreated = false;
  gKillNotHold = -1;
}

// What every end leaves in the installation's files: kill_not gone (unless
// another mailer still runs) and, with LogoutExit, no remembered user, so
// the next start asks for a login again.
void LeaveInstallationFiles() {
  ReleaseKillNot();
  if (gState.config.logoutExit) PutSetting("Config", "User", "");
}

// A hang-up or termination ends the program as File > Exit does: nothing is
// saved that was not asked for, and the files are left as Exit leaves them.
// The engine note is not shown: nobody may be there to read it.
void EndForSignal() {
  LeaveInstallationFiles();
  RemoveWorkFiles();
}

// The shutdown steps shared by every orderly end.
int Shutdown() {
  FreeProgramState();
  RemoveWorkFiles();
  if (gState.spoolWork && !EngineResident())
    ProgramNote(
        "You have created files which need to be transferred to another site, yet the "
        "Kovala/uucp communications engine is not currently running.\n\n\nMake sure to run the "
        "communications engine after exiting this program.");
  KitStop();
  return 0;
}

// A failure of the send path that the program cannot go on from: the
// installation's files are left as an orderly end leaves them.
void SpoolFailureExit(int status) {
  ReleaseKillNot();
  RemoveWorkFiles();
  KitStop();
  exit(status);
}

}  // namespace

int RunMailer(const MailerRunOptions& options) {
  // 0. No core file will ever hold a pass phrase typed in this run.
  DisableCoreDumps();
  // Every allocation of a megabyte or more (a text's blocks, a copy of a
  // large text) is mapped on its own and given back to the system when it
  // is freed; left to itself the allocator raises that bound after the
  // first such free and keeps the pages of later ones for reuse, so an
  // editor that held a large text once would go on holding its size.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
  // 1. The cursor comes back whatever ends the program.
  if (!gCursorResetRegistered) {
    atexit(ResetCursorAtExit);
    gCursorResetRegistered = true;
  }
  gState = ProgramState{};
  gKillNotCreated = false;
  gKillNotHold = -1;
  CatchTerminationSignals();

  // 2. Help context and the keys bound everywhere.
  ResetHelpContexts();
  PushHelpContext(kHelpGettingStarted);
  RegisterMailerResources();
  RegisterShellCommands();
  InstallShellHooks();
  BindProgramWideKeys();
  SetProgramKeys(kResMainKeys);
  if (options.afterRegistration) options.afterRegistration();

  // 3. The configuration file.
  bool iniMissing = false;
  const char* kovala = getenv("KOVALA");
  RegisterConfigFile("");
  if (kovala) {
    gState.configPath = ConfigPathFromEnvironment(kovala);
    if (DosExists(gState.configPath) && !DosIsDirectory(gState.configPath))
      RegisterConfigFile(gState.configPath);
    else
      iniMissing = true;
  }
  gState.startupPhase = true;

  // 4. The colour scheme.
  gState.palette = LoadPalette();

  // 5. The screen, the main window and its menu bar.
  char title[40];
  snprintf(title, sizeof title, "Kovala/uucp (V%d.%02d)", kVersionMajor, kVersionMinor);
  KitStartOptions kit;
  kit.backend = options.backend;
  kit.rows = options.rows;
  kit.cols = options.cols;
  kit.title = title;
  kit.menuBar = kResKovalaMainMenu;
  kit.palette = gState.palette.entry;
  kit.mainKeyTable = kResViewKeys;
  kit.mainWindowMenu = kResKovalaSysMenu;
  WinHandle mainWindow = KitStart(kit);
  if (!mainWindow) {
    ConsoleWrite(kTuiFailure, false);
    return 1;
  }
  InstallKitWidgets();
  SetupMainWindow();
  SetSettingsWriteReport([](const std::string& why) { ErrorNotice(Centred(why)); });

  // 7. No configuration file where KOVALA points.
  if (iniMissing) {
    ErrorNotice(Centred("No INI File Found"));
    return Shutdown();
  }
  // 8. Paths, settings and the remembered user's own settings.
  if (!ReadConfiguration()) {
    KitStop();
    return 1;
  }
  SetSpoolExit(SpoolFailureExit);
  int signalEnd = AddShutdownCallback(EndForSignal);
  PrepareWorkFiles();
  // 9. and 10. The login, and the user's mailbox.
  gState.loggedIn = LoginAtStart();
  if (gState.loggedIn) {
    // The list's hooks are there before the first read, so that Quit
    // (Update) and the update question follow the list from this read on,
    // as after every later one.
    InstallListMouseHandler();
    ReadMailboxFromStart();
  }
  // 11.
  gState.startupPhase = false;
  // 12. The files shared with the communications engine.
  DosRemove(SpoolFile("got_mail"));
  gKillNotHold = HoldSignalFile(SpoolFile("kill_not"));
  gKillNotCreated = true;
  StatusLineRefresh();
  // 13. The event loop.
  if (gState.loggedIn) {
    HookMainWindow();
    RunEventLoop(mainWindow);
  }
  // 14. and 15.
  RemoveShutdownCallback(signalEnd);
  LeaveInstallationFiles();
  return Shutdown();
}
