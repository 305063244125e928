// Opening the pending-job window on a spool tree of 50 systems and 10 000
// command files (30 000 request lines), the whole command with its screen on
// the memory backend, next to `find SPOOL -path '*/C/*' -type f -exec cat {} +`
// over the same tree in the same run (target: at most 4x). Then the cost of
// one movement key with the bar at the top and at the end of the list, which
// should be the same.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "config/session.h"
#include "jobs/jobs.h"
#include "kit/event.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "resources/commands.h"
#include "resources/resources.h"
#include "spool/spool.h"
#include "support/notice.h"

extern char** environ;

namespace {

using namespace bench;

constexpr int kSystems = 50;
constexpr int kFilesPerSystem = 200;
constexpr int kRuns = 5;
constexpr double kTargetRatio = 4.0;

std::string gRoot;

void MakeTree() {
  char pattern[] = "/tmp/kv_jobs_bench_XXXXXX";
  if (!mkdtemp(pattern)) {
    perror("mkdtemp");
    exit(1);
  }
  gRoot = pattern;
  std::filesystem::create_directories(gRoot + "/kovala");
  std::string systems = "# neighbours\n";
  int job = 1;
  for (int s = 0; s < kSystems; ++s) {
    std::string system = "sys" + std::to_string(s);
    systems += system + " Any COM1 19200\n";
    std::string dir = gRoot + "/spool/" + system;
    std::filesystem::create_directories(dir + "/C");
    std::filesystem::create_directories(dir + "/D");
    for (int f = 0; f < kFilesPerSystem; ++f, job += 2) {
      std::string data = SpoolName('D', "mysite", uint16_t(job));
      std::string exec = SpoolName('D', "mysite", uint16_t(job + 1));
      std::string remote = SpoolName('D', system, uint16_t(job));
      std::string remoteExec = SpoolName('X', system, uint16_t(job + 1));
      WriteFile(dir + "/D/" + SpoolFileName(data), std::string(2048, 'd'));
      WriteFile(dir + "/D/" + SpoolFileName(exec), std::string(80, 'x'));
      WriteFile(dir + "/C/" + SpoolFileName(SpoolName('C', system, uint16_t(job + 1))),
                "S " + data + " " + remote + " bob - " + remote + " 0666 bob\n" + "S " + exec +
                    " " + remoteExec + " bob - " + remoteExec + " 0666 bob\n" +
                    "S /home/bob/report.txt ~ bob - D.0 0666 bob\n");
    }
  }
  WriteFile(gRoot + "/kovala/systems", systems);

  gState.paths.kovalaPath = gRoot + "/kovala";
  gState.paths.systemsFile = gState.paths.kovalaPath + "/systems";
  gState.paths.spool = gRoot + "/spool";
  gState.config.site = "mysite";
  gState.userName = "bob";
  SetNoticeSink([](const std::string& title, const std::string& body) {
    fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
  });
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The reference: find and cat of every command file, output thrown away.
double FindCat() {
  std::string spool = gRoot + "/spool";
  std::string command = "find '" + spool + "' -path '*/C/*' -type f -exec cat {} + >/dev/null";
  char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                  const_cast<char*>(command.c_str()), nullptr};
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, "sh", nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return Seconds(start);
}

// Mail > Status, up to the window shown on the screen.
double OpenBrowser() {
  auto start = std::chrono::steady_clock::now();
  RunCommand(kCmdStatus);
  RedrawScreen();
  return Seconds(start);
}

void CloseBrowser() {
  RunCommand(kCmdCloseWindow);
}

double PerKeyMicroseconds(bool atEnd) {
  RunCommand(kCmdStatus);
  RunCommand(atEnd ? kCmdLastPage : kCmdFirstPage);
  constexpr int kRounds = 20000;
  auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < kRounds; ++r) {
    RunCommand(atEnd ? kCmdLineUp : kCmdLineDown);
    RefreshScreen();
    RunCommand(atEnd ? kCmdLineDown : kCmdLineUp);
    RefreshScreen();
  }
  double us = Seconds(start) * 1e6 / (2 * kRounds);
  CloseBrowser();
  return us;
}

}  // namespace

int main() {
  MakeTree();
  KitStartOptions o;
  o.backend = BackendKind::Memory;
  o.title = "bench";
  KitStart(o);
  RegisterMailerResources();
  RegisterJobCommands();
  RegisterCommand(kCmdCloseWindow, [] {
    WinHandle w = ActiveWindow();
    if (w && w != DesktopWindow()) CloseWindow(w);
  });

  double open = 1e9, reference = 1e9;
  FindCat();  // both read a warm cache
  for (int i = 0; i < kRuns; ++i) {
    reference = std::min(reference, FindCat());
    open = std::min(open, OpenBrowser());
    CloseBrowser();
  }
  printf("pending-job window on %d command files: %.1f ms (best of %d)\n",
         kSystems * kFilesPerSystem, open * 1e3, kRuns);
  printf("find -exec cat of the same files: %.1f ms\n", reference * 1e3);
  printf("ratio %.2f (target at most %.0fx): %s\n", open / reference, kTargetRatio,
         open <= kTargetRatio * reference ? "met" : "NOT met");
  double top = PerKeyMicroseconds(false), end = PerKeyMicroseconds(true);
  printf("movement key: %.2f us at the top, %.2f us at the end (ratio %.2f)\n", top, end,
         end / top);
  KitStop();
  std::error_code ec;
  std::filesystem::remove_all(gRoot, ec);
  return 0;
}
