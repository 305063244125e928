// Queuing mail jobs: QueueMailJob for 10 000 jobs to one system, next to the
// time `cp` takes to copy a 2 KB file (run in the same program, so both see
// the same disk). Each job writes and syncs three spool files; the target is
// at most four times the time of one cp.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench_support.h"
#include "config/session.h"
#include "spool/spool.h"
#include "support/notice.h"

namespace {

using namespace bench;

// Builds a throwaway installation in a fresh directory under /tmp, times both operations inside it
// and compares the results. main has to call MakeInstallation before the benchmarks run, because
// it fills the path strings and the gState fields they depend on. The reporter then gives main the
// two times by name, and the whole tree is deleted at the end.
constexpr int kJobs = 10000;
constexpr int kCopies = 1000;
constexpr size_t kMessageBytes = 2048;
constexpr double kTargetRatio = 4.0;

std::string gRoot;
std::string gHeader, gMessage, gCopySource;

void MakeInstallation() {
  // A writable array, since mkdtemp replaces the X characters in place with the name it made.
  char pattern[] = "/tmp/kv_spool_bench_XXXXXX";
  if (!mkdtemp(pattern)) {
    perror("mkdtemp");
    exit(1);
  }
  gRoot = pattern;
  std::filesystem::create_directories(gRoot + "/kovala");
  std::filesystem::create_directories(gRoot + "/spool");
  std::filesystem::create_directories(gRoot + "/work");
  // The count constructor is needed here: a literal "\0\0" would convert to an empty string.
  WriteFile(gRoot + "/kovala/sequence", std::string(2, '\0'));

  std::string header =
      "From bob Thu Dec 24 01:00:00 2026\n"
      "From: Bob <bob@my.dom>\n"
      "To: joe@bar.dom, ann@bar.dom\n"
      "Subject: weekly report\n"
      "Date: Thu, 24 Dec 2026 01:00:00 +0000\n"
      "Message-ID: <12345@mysite.my.dom>\n";
  std::string body = BodyFilling(header, kMessageBytes);
  gHeader = gRoot + "/work/header";
  gMessage = gRoot + "/work/message";
  gCopySource = gRoot + "/work/copy2k";
  WriteFile(gHeader, header);
  WriteFile(gMessage, body);
  WriteFile(gCopySource, header + "\n" + body);

  gState.paths.kovalaPath = gRoot + "/kovala";
  gState.paths.sequenceFile = gState.paths.kovalaPath + "/sequence";
  gState.paths.spool = gRoot + "/spool";
  // Only the spool path gets backslashes; the other two paths keep their slashes.
  std::replace(gState.paths.spool.begin(), gState.paths.spool.end(), '/', '\\');
  gState.config.site = "mysite";
  gState.userName = "bob";
  SetNoticeSink([](const std::string& title, const std::string& body) {
    fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
  });
}

void BM_QueueMailJob(benchmark::State& state) {
  for (auto _ : state)
    QueueMailJob({.header = gHeader, .body = gMessage},
                 {.system = "bar", .recipients = "joe@bar.dom ann@bar.dom"}, false);
  state.counters["jobs_per_second"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// A fixed iteration count keeps the library from choosing its own. Real time is used because
// waiting for the disk costs hardly any CPU time.
BENCHMARK(BM_QueueMailJob)->Iterations(kJobs)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Copy2K(benchmark::State& state) {
  std::string target = gRoot + "/work/copy_target";
  for (auto _ : state) {
    if (!Spawn({"cp", gCopySource, target})) {
      state.SkipWithError("cp failed");
      return;
    }
  }
}
// The copying happens in a child process, so this process's CPU time would miss it.
BENCHMARK(BM_Copy2K)->Iterations(kCopies)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  MakeInstallation();
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double job = reporter.Find("BM_QueueMailJob");
  double copy = reporter.Find("BM_Copy2K");
  // Both times are divisors below, so nothing is printed unless both are above zero. Times are in
  // microseconds: a job of 200 and a copy of 60 give 5000 jobs per second and ratio 3.33, which is
  // met because 200 <= 240.
  if (job > 0 && copy > 0) {
    printf("\nQueueMailJob: %.0f jobs per second, %.1f us per job\n", 1e6 / job, job);
    printf("cp of a 2 KB file: %.1f us\n", copy);
    printf("ratio %.2f (target at most %.0fx): %s\n", job / copy, kTargetRatio,
           job <= kTargetRatio * copy ? "met" : "NOT met");
  }
  // With an error code, a failed removal does not throw.
  std::error_code ec;
  std::filesystem::remove_all(gRoot, ec);
  benchmark::Shutdown();
  return 0;
}
