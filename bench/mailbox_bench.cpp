// Speed and memory of the mailbox store on a large generated mailbox
// (200 000 messages, about 1 GB; KV_BENCH_MESSAGES changes the count):
//   ReadMailbox (full) against `wc -l` of the same file     target <= 6x
//   append read of new mail against a read of the new mail alone
//                                                           target <= 1.5x
//   index memory beyond the index texts (peak RSS growth)   target <= 160 B/message
//   SaveMailbox with nothing changed, against `cp` + fsync of the copy
//                                                           target <= 1.2x
//   SaveMailbox, a tenth deleted and a tenth read, against the same
//                                                           target <= 1.5x
// The generated file is kept in KV_BENCH_DIR (default /tmp/kv-bench-mailbox)
// for later runs.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "bench_support.h"
#include "config/session.h"
#include "mailbox/mailbox.h"
#include "support/notice.h"
#include "support/question.h"

namespace {

using namespace bench;

long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return 0;
}

}  // namespace

int main() {
  const GeneratedMailbox generated = GeneratedMailboxPlace();
  const uint64_t count = generated.count;
  const std::string& dir = generated.dir;
  const std::string& source = generated.path;
  Shell("mkdir -p " + dir + "/mail " + dir + "/u/bench");
  const uint64_t bytes = MakeGeneratedMailbox(generated);
  std::printf("mailbox: %llu messages, %.1f MB\n", static_cast<unsigned long long>(count),
              bytes / 1e6);

  SetNoticeSink([](const std::string&, const std::string&) {});
  SetQuestionAnswerer([](const MessageBoxRequest&) { return BoxAnswer::No; });
  gState.userName = "bench";
  gState.userSection = "User:bench";
  gState.paths.uDir = dir + "/u";
  gState.user.tabs = 3;
  gState.config.domain = "bench.example";
  const std::string mbox = dir + "/mail/bench";
  Shell("cp " + source + " " + mbox + " && cat " + mbox + " > /dev/null");
  gState.mailboxPath = mbox;

  // KV_BENCH_PROFILE_READS=N: only N full reads, for a profiler.
  if (const char* profile = std::getenv("KV_BENCH_PROFILE_READS")) {
    for (int i = 0, n = std::atoi(profile); i < n; ++i) ReadMailbox(false);
    return 0;
  }

  // Memory: peak RSS growth over the first full read (the read's buffers
  // and its pieces' records included), less the index texts as the index
  // keeps them (compact).
  std::ofstream("/proc/self/clear_refs") << "5";
  long rssBefore = StatusKb("VmRSS:");
  double firstRead = Seconds([] { ReadMailbox(false); });
  long peak = StatusKb("VmHWM:");
  uint64_t textBytes = 0;
  for (uint32_t i = 0; i < IndexCount(); ++i) textBytes += IndexRecordAt(i)->textSize;
  double perMessage = ((peak - rssBefore) * 1024.0 - static_cast<double>(textBytes)) / IndexCount();
  std::printf("indexed %u messages (first read %.3f s); index texts %.1f MB (compact)\n",
              IndexCount(), firstRead, textBytes / 1e6);
  std::printf("memory: %.0f bytes per message beyond its index text (target 160): %s\n", perMessage,
              Verdict(perMessage <= 160));

  // Full read against wc -l.
  double wc = Best(3, nullptr, [&] { Shell("wc -l " + mbox + " > /dev/null"); });
  double read = Best(3, nullptr, [] { ReadMailbox(false); });
  std::printf("ReadMailbox %.3f s, wc -l %.3f s: ratio %.2f (target 6): %s\n", read, wc, read / wc,
              Verdict(read / wc <= 6));

  // Append read: 2000 new messages at the end.
  const uint64_t newCount = 2000;
  MailboxGenerator more(7);
  std::string extra = dir + "/extra";
  more.WriteMailbox(extra, newCount, count + 1);
  // The new-mail check after it came, beside a read of a mailbox that
  // holds only the new mail: the check costs what the new mail costs.
  double append = Best(
      3,
      [&] {
        Shell("cp " + source + " " + mbox);
        ReadMailbox(false);
        Shell("cat " + extra + " >> " + mbox);
      },
      [] { ReadMailbox(true); });
  gState.mailboxPath = extra;
  double alone = Best(3, nullptr, [] { ReadMailbox(false); });
  gState.mailboxPath = mbox;
  std::printf(
      "append read of %llu new messages: %.4f s, a read of the new mail alone %.4f s: ratio %.2f "
      "(target 1.5): %s\n",
      static_cast<unsigned long long>(newCount), append, alone, append / alone,
      Verdict(append <= 1.5 * alone));
  Shell("cp " + source + " " + mbox);

  // Save against cp + fsync of the copy: nothing changed (every message
  // goes back), and a tenth deleted and a tenth read.
  const std::string copy = dir + "/copy";
  double cp = CopyAndSyncSeconds(mbox, copy, 3);
  Shell("rm -f " + copy);
  auto timeSave = [&](bool marks) {
    return Best(
        3,
        [&] {
          Shell("cp " + source + " " + mbox + " && rm -f " + dir + "/mail/bench.bak " + dir +
                "/mail/bench.2nd " + dir + "/u/BENCH/MSGFILE.ML " + dir +
                "/u/bench/MSGFILE.ML && sync");
          ReadMailbox(false);
          if (marks) MarkForSave();
        },
        [] {
          if (!SaveMailbox()) std::fprintf(stderr, "save failed\n");
        });
  };
  SetSaveWalkAllLines(true);
  double walked = timeSave(false);
  SetSaveWalkAllLines(false);
  double unchanged = timeSave(false);
  std::printf(
      "SaveMailbox, nothing changed, every line walked (as before the block copy): %.3f s\n",
      walked);
  std::printf(
      "SaveMailbox, nothing changed, %.3f s; cp + fsync of the copy %.3f s: ratio %.2f (target "
      "1.2, %u cores): %s\n",
      unchanged, cp, unchanged / cp, CoresHere(), Verdict(unchanged / cp <= 1.2));
  double save = timeSave(true);
  std::printf(
      "SaveMailbox, a tenth deleted and a tenth read, %.3f s; cp + fsync %.3f s: ratio %.2f "
      "(target 1.5, %u cores): %s\n",
      save, cp, save / cp, CoresHere(), Verdict(save / cp <= 1.5));
  std::printf("new mailbox %.1f MB, read file %.1f MB\n", FileSize(mbox) / 1e6,
              FileSize(dir + "/u/bench/MSGFILE.ML") / 1e6);
  Shell("rm -f " + dir + "/mail/bench* " + extra);
  return 0;
}
