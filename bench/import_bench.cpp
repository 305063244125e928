// What a user waits for and what the program holds when a large text file
// comes into a message: through the whole program on the memory screen,
// File > Import File of a text of 100 000 lines (5.6 MB) into the compose
// editor, each line through the editor's real line-in hook (tabs expanded,
// long lines broken at the margin):
//   the import against `wc -l` of the file                       target <= 4x
//   the program's memory with that text in its editor against vim
//   with the same file (`vim -es`, its peak resident set)        target <= 1.5x
// The target is judged on the resident set once the text is in and its
// first checkpoint written (vim's figure is its peak, which is its resident
// set with the file); the peak during the import and that checkpoint is
// printed beside it.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "bench_support.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "kit/screen.h"
#include "platform/speaker.h"
#include "shell/shell.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 100000;
constexpr double kTimeTarget = 4.0;
constexpr double kMemoryTarget = 1.5;
constexpr int kRuns = 5;

long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return 0;
}

// Lines of mail text of about 56 bytes, a tab in every tenth, a line longer
// than the margin in every hundredth: 5.6 MB.
std::string MakeText() {
  MailboxGenerator gen(5);
  std::string text;
  for (int i = 0; i < kLines; ++i) {
    std::string line = gen.Sentence(40 + gen.Below(30));
    if (i % 10 == 0) line = "\t" + line;
    if (i % 100 == 0) line += " " + gen.Sentence(60);
    text += line + "\n";
  }
  return text;
}

struct ImportRun {
  double seconds = 0;
  long baseKb = 0;      // resident before the import
  long rssKb = 0;       // resident once the text is in (the first checkpoint written)
  long peakKb = 0;      // peak resident during the import and that checkpoint
  bool settled = true;  // the checkpoint's writer ended in time
};

// Alt-F12 before the import resets the peak and starts the clock; Alt-F12
// after it stops the clock, takes the memory and hands both to `done`, in a
// process of its own that then ends (the message is not sent).
void RunImport(const std::string& root, const std::function<void(const ImportRun&)>& done) {
  const std::string keys =
      "<Enter><A-m>sbench<Tab>Text<Enter><A-F12><A-f>fK:\\users\\bench\\text.txt<Enter>"
      "<A-F12>";
  ScriptKeys(keys);
  ImportRun r;
  Clock::time_point start;
  bool started = false;
  long threads = 0;
  MailerRunOptions o;
  o.backend = BackendKind::Memory;
  o.afterRegistration = [&] {
    BindKey(kKeyAltF12, [&] {
      if (!started) {
        std::ofstream("/proc/self/clear_refs") << "5";
        r.baseKb = StatusKb("VmRSS:");
        threads = StatusKb("Threads:");
        started = true;
        start = Clock::now();
        return;
      }
      r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
      // The first checkpoint of the new text is synced and put in place on
      // a thread of its own: the memory is taken once it has ended.
      Clock::time_point waitStart = Clock::now();
      while (StatusKb("Threads:") > threads) {
        if (Clock::now() - waitStart > std::chrono::seconds(10)) {
          r.settled = false;
          break;
        }
        usleep(1000);
      }
      r.rssKb = StatusKb("VmRSS:");
      r.peakKb = StatusKb("VmHWM:");
      done(r);
    });
  };
  RunMailer(o);
}

// The run in a process of its own (a child of this one, which holds little
// at that point), so that its memory is the program's alone and not what
// earlier runs left to the allocator.
ImportRun RunImportAlone(const std::string& root) {
  // No checkpoint of an earlier run (whose process ended with its text
  // unsent) is offered.
  Shell("find " + root + "/users/bench -mindepth 1 ! -name text.txt -exec rm -rf {} +");
  int fds[2];
  ImportRun r;
  if (pipe(fds) != 0) return r;
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    RunImport(root, [&](const ImportRun& mine) {
      ssize_t wrote = write(fds[1], &mine, sizeof mine);
      _exit(wrote == sizeof mine ? 0 : 1);
    });
    _exit(1);
  }
  close(fds[1]);
  if (pid > 0 && read(fds[0], &r, sizeof r) != sizeof r) r = ImportRun{};
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return r;
}

// vim's peak resident set with the file loaded (Ex mode, no vimrc, no
// swap file, no viminfo); 0 when vim is not there.
long VimPeakKb(const std::string& file) {
  pid_t pid = fork();
  if (pid == 0) {
    execlp("vim", "vim", "-u", "NONE", "-i", "NONE", "-n", "-N", "-es", file.c_str(), "-c", "qa!",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) == 127)
    return 0;
  return usage.ru_maxrss;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/kv_import_bench_XXXXXX";
  if (!mkdtemp(pattern)) {
    perror("mkdtemp");
    return 1;
  }
  const std::string root = pattern;
  Shell("mkdir -p " + root + "/kovala " + root + "/mail " + root + "/spool " + root +
        "/users/bench");
  WriteFile(root + "/kovala/KOVALA.INI",
            "[Paths]\r\nKovalaPath=K:/kovala\r\nMail=K:/mail\r\nu_dir=K:/users\r\n"
            "Spool=K:/spool\r\n\r\n[Config]\r\nUser=bench\r\nSite=here\r\nDomain=here.dom\r\n"
            "LoginAlways=0\r\nLogoutExit=0\r\n\r\n[User:bench]\r\nSaveOut=0\r\nUseSig=0\r\n");
  WriteFile(root + "/kovala/password", "bench|bench|500|500|Bench|K:/users/bench|\r\n");
  for (const char* f : {"alias", "domain", "systems", "perms"})
    WriteFile(root + "/kovala/" + f, "");
  WriteFile(root + "/kovala/sequence", std::string(2, '\0'));
  const std::string file = root + "/users/bench/text.txt";
  WriteFile(file, MakeText());
  malloc_trim(0);
  Shell("cat " + file + " > /dev/null");
  setenv("KOVALA_DRIVE_K", root.c_str(), 1);
  setenv("KOVALA", "K:\\kovala", 1);
  setenv("TMPDIR", root.c_str(), 1);
  SetRealWaits(false);

  double wc = Best(kRuns, [&] { Shell("wc -l " + file + " > /dev/null"); });
  ImportRun best;
  best.seconds = 1e30;
  for (int i = 0; i < kRuns; ++i) {
    ImportRun r = RunImportAlone(root);
    std::printf("  run %d: %.1f ms, %.1f MB resident before, %.1f MB after, %.1f MB peak\n", i + 1,
                r.seconds * 1e3, r.baseKb / 1024.0, r.rssKb / 1024.0, r.peakKb / 1024.0);
    if (r.seconds < best.seconds) best = r;
  }
  const long vim = VimPeakKb(file);
  std::printf(
      "Import File of %d lines (%.1f MB): %.1f ms; wc -l %.1f ms: ratio %.1f (target %.0f, %u "
      "cores): %s\n",
      kLines, FileSize(file) / 1e6, best.seconds * 1e3, wc * 1e3, best.seconds / wc, kTimeTarget,
      CoresHere(), Verdict(best.seconds <= kTimeTarget * wc));
  if (!best.settled) std::printf("(the checkpoint writer did not end within 10 s)\n");
  if (vim > 0)
    std::printf(
        "memory with that text: %.1f MB resident; vim %.1f MB: ratio %.2f (target %.1f): %s; at "
        "the peak of the import and its first checkpoint %.1f MB (ratio %.2f)\n",
        best.rssKb / 1024.0, vim / 1024.0, double(best.rssKb) / vim, kMemoryTarget,
        Verdict(best.rssKb <= kMemoryTarget * vim), best.peakKb / 1024.0,
        double(best.peakKb) / vim);
  else
    std::printf("memory with that text: %.1f MB resident, %.1f MB at the peak (no vim here)\n",
                best.rssKb / 1024.0, best.peakKb / 1024.0);
  Shell("rm -rf " + root);
  return 0;
}
