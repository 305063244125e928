// Sending: one message to 1 000 recipients (500 remote over 50 systems
// routed through a 5 000-line domain file, 400 expanded from a 10 000-line
// system alias file, 100 local users) resolved, delivered and queued by
// SendMessage, next to one `cp` of the files its jobs write plus a `sync` of
// them (target: at most 50 times that); and the local delivery of a 2 KB
// message next to `cp` + `sync` of 2 KB (target: at most 3 times).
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
#include <vector>

#include "bench_support.h"
#include "config/session.h"
#include "config/settings.h"
#include "mailbox/outgoing_header.h"
#include "send/send.h"
#include "spool/spool.h"
#include "support/notice.h"
#include "support/work_files.h"

namespace {

using namespace bench;

constexpr int kSystems = 50;
constexpr int kRemote = 500;
constexpr int kAliased = 400;
constexpr int kLocal = 100;
constexpr int kDomainLines = 5000;
constexpr int kAliasLines = 10000;
constexpr size_t kMessageBytes = 2048;
constexpr double kSendTarget = 50.0;
constexpr double kDeliveryTarget = 3.0;

std::string gRoot, gHeader, gBody, gCopy2k, gRecipients;
std::vector<std::string> gJobFiles;  // the files one send's jobs wrote

std::string System(int i) {
  return "sys" + std::to_string(i % kSystems);
}

void MakeInstallation() {
  char pattern[] = "/tmp/kv_send_bench_XXXXXX";
  if (!mkdtemp(pattern)) {
    perror("mkdtemp");
    exit(1);
  }
  gRoot = pattern;
  setenv("TMPDIR", gRoot.c_str(), 1);
  std::string systems, domain, alias, passwords, to;
  for (int i = 0; i < kSystems; ++i) systems += System(i) + " Any ACU 9600 555\n";
  // The hosts mail goes to are matched by the last lines of the file.
  for (int i = 0; i < kDomainLines; ++i)
    domain += "k" + std::to_string(i) + ".example\t" + System(i) + "\n";
  for (int i = 0; i < kAliasLines; ++i)
    alias += "alias" + std::to_string(i) + "   r" + std::to_string(i) + "@k" +
             std::to_string(kDomainLines - 1 - i % 100) + ".example\n";
  passwords = "bob|x|100|100|Bob|/|\n";
  for (int i = 0; i < kLocal; ++i)
    passwords += "u" + std::to_string(i) + "|x|" + std::to_string(200 + i) + "|1|U|/|\n";
  for (int i = 0; i < kRemote; ++i)
    to += "p" + std::to_string(i) + "@k" + std::to_string(kDomainLines - 1 - i % 100) + ".example,";
  for (int i = 0; i < kAliased; ++i) to += "alias" + std::to_string(kAliasLines - 1 - i) + ",";
  for (int i = 0; i < kLocal; ++i) to += "u" + std::to_string(i) + ",";
  to.pop_back();
  gRecipients = to;

  WriteFile(gRoot + "/kovala/systems", systems);
  WriteFile(gRoot + "/kovala/domain", domain);
  WriteFile(gRoot + "/kovala/alias", alias);
  WriteFile(gRoot + "/kovala/password", passwords);
  WriteFile(gRoot + "/kovala/perms", "");
  WriteFile(gRoot + "/kovala/sequence", std::string(2, '\0'));
  WriteFile(gRoot + "/KOVALA.INI", "[Config]\r\nMailflags=1\r\n\r\n[User:bob]\r\nSaveOut=0\r\n");
  RegisterConfigFile(gRoot + "/KOVALA.INI");

  PathSettings& p = gState.paths;
  SetKovalaPath(p, gRoot + "/kovala");
  p.mail = gRoot + "/mail";
  p.uDir = gRoot + "/users";
  p.spool = gRoot + "/spool";
  gState.config.site = "mysite";
  gState.config.domain = "my.dom";
  gState.userName = "bob";
  gState.userSection = "User:bob";

  std::string header =
      "From bob@my.dom Thu, 24 Dec 26 09:30 UTC\nTo: many\nSubject: report\n"
      "Date: Thu, 24 Dec 26 09:30 UTC\nFrom: bob@my.dom\nReply-To: bob@my.dom\n"
      "Message-ID: <0001.20261224093000.1@my.dom>\n";
  std::string body = BodyFilling(header, kMessageBytes);
  gHeader = gRoot + "/work/header";
  gBody = gRoot + "/work/body";
  gCopy2k = gRoot + "/work/copy2k";
  WriteFile(gHeader, header);
  WriteFile(gBody, body);
  WriteFile(gCopy2k, header + "\n" + body);
  SetNoticeSink([](const std::string& title, const std::string& text) {
    fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  });
}

void ClearOutput() {
  std::filesystem::remove_all(gRoot + "/spool");
  std::filesystem::remove_all(gRoot + "/mail");
  std::filesystem::create_directories(gRoot + "/spool");
  std::filesystem::create_directories(gRoot + "/mail");
}

void BM_SendToThousand(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ClearOutput();
    state.ResumeTiming();
    OutgoingMessage message;
    message.files = {.header = gHeader, .body = gBody};
    message.recipients.to = gRecipients;
    message.signature = SignatureChoice::Never;
    SendMessage(message);
  }
  gJobFiles.clear();
  for (const auto& e : std::filesystem::recursive_directory_iterator(gRoot + "/spool"))
    if (e.is_regular_file()) gJobFiles.push_back(e.path());
  state.counters["job_files"] = double(gJobFiles.size());
}
BENCHMARK(BM_SendToThousand)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// One cp of every file the jobs wrote into a fresh directory, then a sync of
// the copies.
void BM_CopyJobFiles(benchmark::State& state) {
  std::string target = gRoot + "/copies";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(target);
    std::filesystem::create_directories(target);
    std::vector<std::string> cp = {"cp", "--backup=numbered"};
    for (const std::string& f : gJobFiles) cp.push_back(f);
    cp.push_back(target);
    state.ResumeTiming();
    Spawn(cp);
    std::vector<std::string> sync = {"sync"};
    for (const auto& e : std::filesystem::directory_iterator(target)) sync.push_back(e.path());
    Spawn(sync);
  }
}
BENCHMARK(BM_CopyJobFiles)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DeliverLocally2K(benchmark::State& state) {
  for (auto _ : state) DeliverLocally("u1", {.header = gHeader, .body = gBody}, false);
}
BENCHMARK(BM_DeliverLocally2K)->Iterations(500)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_CopyAndSync2K(benchmark::State& state) {
  std::string target = gRoot + "/work/copy_target";
  for (auto _ : state) {
    Spawn({"cp", gCopy2k, target});
    Spawn({"sync", target});
  }
}
BENCHMARK(BM_CopyAndSync2K)->Iterations(500)->UseRealTime()->Unit(benchmark::kMicrosecond);

void Ratio(const char* what, double mine, double reference, double target) {
  if (mine <= 0 || reference <= 0) return;
  printf("%s: %.1f us against %.1f us, ratio %.2f (target at most %.0fx): %s\n", what, mine,
         reference, mine / reference, target, mine <= target * reference ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  MakeInstallation();
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printf("\n%zu job files for %d recipients\n", gJobFiles.size(), kRemote + kAliased + kLocal);
  Ratio("SendMessage to 1000 recipients vs cp + sync of its job files",
        reporter.Find("BM_SendToThousand"), reporter.Find("BM_CopyJobFiles"), kSendTarget);
  Ratio("DeliverLocally of 2 KB vs cp + sync of 2 KB", reporter.Find("BM_DeliverLocally2K"),
        reporter.Find("BM_CopyAndSync2K"), kDeliveryTarget);
  RemoveWorkDirectory();
  std::error_code ec;
  std::filesystem::remove_all(gRoot, ec);
  benchmark::Shutdown();
  return 0;
}
