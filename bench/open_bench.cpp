// Opening a large mailbox through the whole program: the mailer started on
// the memory screen, its start-up read with the progress box, up to the
// list on the screen, for 200 000 and 1 000 000 generated messages (about
// 1.2 GB and 5.8 GB), on every core the process may use and on two (as
// `taskset -c 0,1` gives), each beside `wc -l` of the same file in the same
// run:
//   open, all cores, against wc -l                     target <= 1x
//   open, two cores, against wc -l                     target <= 2.5x
//   the program's memory at the list, 1 000 000        target <= 150 B/message
// KV_BENCH_OPEN_COUNTS (a list such as "200000,1000000") changes the
// counts; the mailboxes are kept in KV_BENCH_DIR (/tmp/kv-bench-mailbox)
// for later runs.
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "config/session.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "mailbox/mailbox.h"
#include "shell/shell.h"

namespace {

using namespace bench;

using Clock = std::chrono::steady_clock;

long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return 0;
}

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// Start of the mailer to the list on the screen (F9 stands for the user's
// first look at it), and what the process holds then.
struct OpenRun {
  double seconds = 0;
  uint32_t listed = 0;
  long rssKb = 0;
  long peakKb = 0;
  uint64_t textBytes = 0;  // the compact summary texts of the index
};

OpenRun OpenInProgram() {
  OpenRun r;
  ScriptKeys("<F9><F10>x");
  MailerRunOptions o;
  o.backend = BackendKind::Memory;
  auto start = Clock::now();
  o.afterRegistration = [&] {
    BindKey(kKeyF9, [&] {
      r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
      r.listed = IndexCount();
      r.rssKb = StatusKb("VmRSS:");
      r.peakKb = StatusKb("VmHWM:");
      for (uint32_t i = 0; i < r.listed; ++i) r.textBytes += IndexRecordAt(i)->textSize;
    });
  };
  RunMailer(o);
  return r;
}

std::vector<uint64_t> Counts() {
  std::vector<uint64_t> counts;
  const char* env = std::getenv("KV_BENCH_OPEN_COUNTS");
  std::stringstream in(env ? env : "200000,1000000");
  std::string item;
  while (std::getline(in, item, ','))
    if (uint64_t n = std::strtoull(item.c_str(), nullptr, 10)) counts.push_back(n);
  return counts;
}

}  // namespace

int main() {
  const GeneratedMailbox place = GeneratedMailboxPlace();
  const std::string root = place.dir + "/open-program";
  MakeBenchInstallation(root);

  cpu_set_t all;
  sched_getaffinity(0, sizeof all, &all);
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &two);
      ++taken;
    }
  const int cores = UsableCores();

  bool ok = true;
  for (uint64_t count : Counts()) {
    GeneratedMailbox generated = place;
    generated.count = count;
    generated.path = place.dir + "/generated-" + std::to_string(count);
    Shell("mkdir -p " + place.dir);
    const uint64_t bytes = MakeGeneratedMailbox(generated);
    // The mailbox is the generated file itself (a second name for it): the
    // open only reads it.
    const std::string mbox = root + "/mail/bench";
    Shell("rm -f " + root + "/mail/bench* && ln " + generated.path + " " + mbox + " && cat " +
          mbox + " > /dev/null");
    std::printf("mailbox: %llu messages, %.2f GB\n", static_cast<unsigned long long>(count),
                bytes / 1e9);

    double wc = Best(5, [&] { Shell("wc -l " + mbox + " > /dev/null"); });

    OpenRun best;
    best.seconds = 1e30;
    long rssKb = 0, peakKb = 0;
    for (int i = 0; i < 5; ++i) {
      OpenRun r = OpenInProgram();
      if (r.seconds < best.seconds) best = r;
      rssKb = std::max(rssKb, r.rssKb);
      peakKb = std::max(peakKb, r.peakKb);
    }
    sched_setaffinity(0, sizeof two, &two);
    double twoCores = 1e30;
    for (int i = 0; i < 3; ++i) twoCores = std::min(twoCores, OpenInProgram().seconds);
    sched_setaffinity(0, sizeof all, &all);
    if (best.listed != count) {
      std::printf("  listed %u messages of %llu\n", best.listed,
                  static_cast<unsigned long long>(count));
      ok = false;
    }

    double ratio = best.seconds / wc, ratio2 = twoCores / wc;
    std::printf("  open, %d cores: ours %.3f s, wc -l %.3f s, ratio %.2f (target 1): %s\n", cores,
                best.seconds, wc, ratio, Verdict(ratio <= 1));
    // The first two cores the process may use (taskset -c 0,1 on a machine
    // that gives it all).
    std::printf(
        "  open, %d cores (as taskset -c 0,1): ours %.3f s, wc -l %.3f s, ratio %.2f "
        "(target 2.5): %s\n",
        CPU_COUNT(&two), twoCores, wc, ratio2, Verdict(ratio2 <= 2.5));
    double perMessage = rssKb * 1024.0 / static_cast<double>(count);
    std::printf(
        "  memory of the program at the list: %.1f MB, %.0f bytes per message%s: %s "
        "(peak of the process so far %.1f MB)\n",
        rssKb / 1024.0, perMessage, count >= 1000000 ? " (target 150)" : "",
        Verdict(count < 1000000 || perMessage <= 150), peakKb / 1024.0);
    std::printf("  the index: records %.1f MB, compact summary texts %.1f MB (%.0f bytes each)\n",
                count * sizeof(IndexEntry) / 1e6, best.textBytes / 1e6,
                static_cast<double>(best.textBytes) / static_cast<double>(count));
    Shell("rm -f " + mbox);
  }
  Shell("rm -rf " + root);
  return ok ? 0 : 1;
}
