// What a user waits for: opening and saving a large mailbox through the
// whole program (start-up read with its progress box, the list, File > Quit
// (Update)), on the memory screen, beside the bare ReadMailbox and
// SaveMailbox, each against a reference tool on the same file measured in
// the same run:
//   open in the program against `wc -l`                         target <= 1x
//   (bench/open_bench: the same at 1 000 000 messages and on two cores)
//   Quit (Update) in the program, nothing changed, against `cp` + fsync of
//   the copy                                                    target <= 1.2x
//   the same with a tenth deleted and a tenth read              target <= 1.5x
// The mailbox is the mailbox bench's generated file (200 000 messages,
// about 1 GB; KV_BENCH_MESSAGES changes the count, KV_BENCH_DIR the place).
//
// The real program in a real terminal (bench/tmux_timing.sh: tmux 80x25,
// the same 1.17 GB file, a release build, a machine shared with other
// work): opening took 0.35-0.36 s against 0.08 s for wc -l (the start-up
// and the terminal included), and Quit (Update) 0.74-0.75 s against
// 0.42-0.44 s for cp + sync; before the progress box was throttled to its
// own cells they took 4.9-5.4 s and 7.9 s. This benchmark measured the
// program's open at 3.6-3.8x wc -l there (the bare reader alike: the box
// costs nothing) and its save at 1.6x. Since the mailbox is read on all
// cores (15 there), the open in tmux takes 0.09 s against 0.11 s for wc -l
// (start-up, terminal and tmux's polling included; up to 0.2 s while other
// work loads the machine), this benchmark 0.35-0.5x.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "bench_support.h"
#include "config/session.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "kit/screen.h"
#include "mailbox/mailbox.h"
#include "shell/shell.h"
#include "support/notice.h"

namespace {

using namespace bench;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One run of the mailer on the memory screen. F9 stands for the user's
// first look at the list (its time is taken) and runs `atList`.
struct ProgramRun {
  double toList = 0;  // start of the program to the list on the screen
  double total = 0;
  uint32_t listed = 0;
};

ProgramRun RunProgram(const std::string& keys, const std::function<void()>& atList) {
  ProgramRun r;
  ScriptKeys(keys);
  MailerRunOptions o;
  o.backend = BackendKind::Memory;
  auto start = Clock::now();
  o.afterRegistration = [&] {
    BindKey(kKeyF9, [&] {
      r.toList = Since(start);
      r.listed = IndexCount();
      if (atList) atList();
    });
  };
  RunMailer(o);
  r.total = Since(start);
  return r;
}

}  // namespace

int main() {
  const GeneratedMailbox generated = GeneratedMailboxPlace();
  const uint64_t count = generated.count;
  const std::string& dir = generated.dir;
  const std::string& source = generated.path;
  Shell("mkdir -p " + dir);
  std::printf("mailbox: %llu messages, %.1f MB\n", static_cast<unsigned long long>(count),
              MakeGeneratedMailbox(generated) / 1e6);

  // The installation: drive K: is the scratch directory.
  const std::string root = dir + "/program";
  MakeBenchInstallation(root);
  const std::string mbox = root + "/mail/bench";
  const std::string fresh = "cp " + source + " " + mbox + " && rm -f " + root + "/mail/bench.* " +
                            root + "/users/bench/* && sync && cat " + mbox + " > /dev/null";
  Shell(fresh);

  // The references, on the same file.
  double wc = 1e30, cp = 1e30;
  for (int i = 0; i < 3; ++i)
    wc = std::min(wc, Seconds([&] { Shell("wc -l " + mbox + " > /dev/null"); }));
  const std::string copy = dir + "/copy";
  cp = CopyAndSyncSeconds(mbox, copy, 3);
  Shell("rm -f " + copy);

  // Opening: the program from its start to the list, the progress box
  // drawn on the memory screen on the way.
  double open = 1e30;
  uint32_t listed = 0;
  for (int i = 0; i < 3; ++i) {
    ProgramRun r = RunProgram("<F9><F10>x", nullptr);
    open = std::min(open, r.toList);
    listed = r.listed;
  }
  // The bare reader on the same file.
  double read = 1e30;
  SetNoticeSink([](const std::string&, const std::string&) {});
  for (int i = 0; i < 3; ++i) {
    gState.mailboxPath = mbox;
    read = std::min(read, Seconds([] { ReadMailbox(false); }));
  }
  SetNoticeSink(nullptr);
  IndexClear();
  std::printf("program open %.3f s (%u messages listed), bare ReadMailbox %.3f s, wc -l %.3f s\n",
              open, listed, read, wc);
  std::printf("open in the program against wc -l: ratio %.2f (target 1): %s\n", open / wc,
              Verdict(open / wc <= 1));

  // Saving: File > Quit (Update) with nothing changed (every message written
  // back), and with a tenth deleted and a tenth read at the list; the time
  // from the keys to the end of the program.
  auto programSave = [&](bool marks) {
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
      Shell(fresh);
      Clock::time_point marked;
      RunProgram("<F9><F10>q", [&] {
        if (marks) MarkForSave();
        marked = Clock::now();
      });
      best = std::min(best, Since(marked));
    }
    return best;
  };
  double unchanged = programSave(false);
  std::printf(
      "Quit (Update), nothing changed, %.3f s; cp + fsync of the copy %.3f s: ratio %.2f (target "
      "1.2, %u cores): %s\n",
      unchanged, cp, unchanged / cp, CoresHere(), Verdict(unchanged / cp <= 1.2));
  double save = programSave(true);
  // The bare save of the same marks.
  double bareSave = 1e30;
  SetNoticeSink([](const std::string&, const std::string&) {});
  for (int i = 0; i < 2; ++i) {
    Shell(fresh);
    gState.mailboxPath = mbox;
    gState.userName = "bench";
    gState.userSection = "User:bench";
    gState.paths.uDir = "K:\\users";
    ReadMailbox(false);
    MarkForSave();
    bareSave = std::min(bareSave, Seconds([] {
                          if (!SaveMailbox()) std::fprintf(stderr, "save failed\n");
                        }));
  }
  SetNoticeSink(nullptr);
  std::printf(
      "Quit (Update), a tenth deleted and a tenth read, %.3f s (bare SaveMailbox %.3f s); cp + "
      "fsync %.3f s: ratio %.2f (target 1.5, %u cores): %s\n",
      save, bareSave, cp, save / cp, CoresHere(), Verdict(save / cp <= 1.5));
  std::printf("new mailbox %.1f MB, read file %.1f MB\n", FileSize(mbox) / 1e6,
              FileSize(root + "/users/bench/MSGFILE.ML") / 1e6);
  Shell("rm -rf " + root);
  return 0;
}
