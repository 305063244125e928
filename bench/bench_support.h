// What the benchmarks share: timing a run, running a reference tool, writing
// and measuring files, the generated large mailbox, and the summary of
// Google Benchmark runs.
#pragma once
#include <benchmark/benchmark.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "mailbox/mailbox.h"
#include "mailbox_generator.h"
#include "platform/speaker.h"

extern char** environ;

namespace bench {

// Wall-clock seconds that `run` takes.
inline double Seconds(const std::function<void()>& run) {
  auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The fastest of `times` runs; `before` (when set) runs untimed before each.
inline double Best(int times, const std::function<void()>& before,
                   const std::function<void()>& run) {
  double best = 1e30;
  for (int i = 0; i < times; ++i) {
    if (before) before();
    best = std::min(best, Seconds(run));
  }
  return best;
}
inline double Best(int times, const std::function<void()>& run) {
  return Best(times, nullptr, run);
}

// Runs a reference tool or a preparation through the shell; a failure is
// said unless `quiet` (grep -c exits 1 when it counts nothing).
inline void Shell(const std::string& command, bool quiet = false) {
  if (std::system(command.c_str()) != 0 && !quiet)
    std::fprintf(stderr, "failed: %s\n", command.c_str());
}

// Runs a tool without a shell between (the reference of a short step);
// true when it ran and exited 0.
inline bool Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline uint64_t FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// Writes `content` as the whole file, making its directories first.
inline void WriteFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// A body of text lines that makes a message of `header`, the blank line and
// the body exactly `total` bytes long (the last line ends the body).
inline std::string BodyFilling(const std::string& header, size_t total) {
  std::string body;
  while (header.size() + 1 + body.size() < total)
    body += "The quick brown fox jumps over the lazy dog, line after line.\n";
  body.resize(total - header.size() - 1);
  body.back() = '\n';
  return body;
}

// The reference of a save: `cp` of the file and an fsync of the copy alone
// (`sync FILE`), not a sync of the whole disk, whose time varies with what
// else is waiting to be written. The fastest of `times` runs into a fresh
// copy each.
inline double CopyAndSyncSeconds(const std::string& from, const std::string& to, int times) {
  return Best(
      times, [&] { Shell("rm -f " + to + " && sync"); },
      [&] { Shell("cp " + from + " " + to + " && sync " + to); });
}

// The cores this run may use, printed beside each figure.
inline unsigned CoresHere() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? unsigned(CPU_COUNT(&set)) : 1u;
}

inline const char* Verdict(bool ok) {
  return ok ? "ok" : "OVER TARGET";
}

// The large generated mailbox the mailbox, reader and program benchmarks
// read: KV_BENCH_MESSAGES messages (200 000) in KV_BENCH_DIR
// (/tmp/kv-bench-mailbox), kept there for later runs.
struct GeneratedMailbox {
  uint64_t count = 0;
  std::string dir;
  std::string path;
};

inline GeneratedMailbox GeneratedMailboxPlace() {
  GeneratedMailbox m;
  const char* countEnv = std::getenv("KV_BENCH_MESSAGES");
  m.count = countEnv ? std::strtoull(countEnv, nullptr, 10) : 200000;
  const char* dirEnv = std::getenv("KV_BENCH_DIR");
  m.dir = dirEnv ? dirEnv : "/tmp/kv-bench-mailbox";
  m.path = m.dir + "/generated-" + std::to_string(m.count);
  return m;
}

// Writes the mailbox unless an earlier run left it; its size.
inline uint64_t MakeGeneratedMailbox(const GeneratedMailbox& m) {
  if (FileSize(m.path) == 0) {
    std::printf("generating %llu messages into %s ...\n", static_cast<unsigned long long>(m.count),
                m.path.c_str());
    std::fflush(stdout);
    MailboxGenerator gen(42);
    gen.WriteMailbox(m.path + ".part", m.count);
    std::rename((m.path + ".part").c_str(), m.path.c_str());
  }
  return FileSize(m.path);
}

// The installation of the whole-program benchmarks, made anew in `root`:
// drive K: is `root`, user bench logged in by the configuration, with
// mailbox K:/mail/bench; tones and waits do not sleep.
inline void MakeBenchInstallation(const std::string& root) {
  Shell("rm -rf " + root + " && mkdir -p " + root + "/kovala " + root + "/mail " + root +
        "/spool " + root + "/users/bench");
  WriteFile(root + "/kovala/KOVALA.INI",
            "[Paths]\r\nKovalaPath=K:/kovala\r\nMail=K:/mail\r\nu_dir=K:/users\r\n"
            "Spool=K:/spool\r\n\r\n[Config]\r\nUser=bench\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  WriteFile(root + "/kovala/password", "bench|bench|500|500|Bench|K:/users/bench|\r\n");
  setenv("KOVALA_DRIVE_K", root.c_str(), 1);
  setenv("KOVALA", "K:\\kovala", 1);
  SetRealWaits(false);
}

// The marks of the save benchmarks: a tenth of the messages deleted and a
// tenth read.
inline void MarkForSave() {
  for (uint32_t i = 0; i < IndexCount(); ++i) {
    if (i % 10 == 3) IndexSetStatusAt(i, kStatusFresh | kStatusDeleted);
    if (i % 10 == 7) IndexSetStatusAt(i, kStatusFresh | kStatusRead);
  }
}

// Keeps the real time per iteration of every benchmark for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      microseconds[run.benchmark_name()] =
          run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMicrosecond   ? 1.0
                                       : run.time_unit == benchmark::kMillisecond ? 1000.0
                                       : run.time_unit == benchmark::kNanosecond  ? 0.001
                                                                                  : 1e6);
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of the first benchmark whose name begins with `prefix`, 0 if
  // none ran.
  double Find(const std::string& prefix) const {
    for (const auto& [name, value] : microseconds)
      if (name.rfind(prefix, 0) == 0) return value;
    return 0;
  }
  std::map<std::string, double> microseconds;
};

}  // namespace bench
