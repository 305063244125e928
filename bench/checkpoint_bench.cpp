// The editor's time for one composition checkpoint: the copy of the text and
// its encoding on the editor's thread (the file is written, synced and
// renamed by the writer thread meanwhile), for a 1 000-line and a
// 100 000-line text, next to the time `cp` takes to copy the same bytes
// (run in the same program, so both see the same disk). Target: at most
// 50 ms of the editor's time, whatever the size.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compose/checkpoint.h"
#include "compose/compose.h"
#include "config/session.h"

extern char** environ;

namespace {

constexpr double kTargetMs = 50.0;
constexpr int kRounds = 20;

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double CopyMs(const std::string& from, const std::string& to) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  const char* argv[] = {"cp", from.c_str(), to.c_str(), nullptr};
  if (posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return Ms(std::chrono::steady_clock::now() - start);
}

}  // namespace

int main() {
  char pattern[] = "/tmp/kv_checkpoint_bench_XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  std::string root = pattern;
  gState.userName = "bob";
  gState.paths.uDir = root + "/users";
  gOutgoingHeader.to = "alice@wonder.example";
  gOutgoingHeader.subject = "A long message";
  bool ok = true;
  for (int lines : {1000, 100000}) {
    std::vector<std::string> text(size_t(lines),
                                  "The quick brown fox jumps over the lazy dog, line after line.");
    auto snapshot = [&text] {
      std::string all;
      for (const std::string& l : text) {
        all += l;
        all += '\n';
      }
      return all;
    };
    std::string bytes = snapshot();
    std::string source = root + "/text";
    std::ofstream(source, std::ios::binary) << bytes;

    // The checkpoint takes the text as pieces, each line and its line end,
    // as the editor hands them over.
    BeginCheckpoints([&text](const CheckpointTextPut& put) {
      for (const std::string& l : text) {
        put(l);
        put("\n");
      }
    });
    double worst = 0, total = 0, copy = 0;
    for (int r = 0; r < kRounds; ++r) {
      WaitForCheckpointWriter();
      text[size_t(r)] += "x";
      NoteTextChanged();
      auto start = std::chrono::steady_clock::now();
      CheckpointTick(0, true);
      double ms = Ms(std::chrono::steady_clock::now() - start);
      worst = std::max(worst, ms);
      total += ms;
      copy += CopyMs(source, root + "/copy");
    }
    EndCheckpoints(false);
    double mean = total / kRounds, cp = copy / kRounds;
    printf(
        "checkpoint of %6d lines (%5.1f MB): editor %.2f ms (worst %.2f), cp %.2f ms, "
        "ratio %.2f; target <= %.0f ms: %s\n",
        lines, double(bytes.size()) / 1e6, mean, worst, cp, cp > 0 ? mean / cp : 0, kTargetMs,
        worst <= kTargetMs ? "met" : "MISSED");
    ok = ok && worst <= kTargetMs;
  }
  std::filesystem::remove_all(root);
  return ok ? 0 : 1;
}
