// Sending: Mail > Send of one message to 1 000 recipients (500 remote over
// 50 systems routed through a 5 000-line domain file, 400 keys of a
// 10 000-line system alias file, 100 local users, all in one mail list that
// a system alias names) through the whole mailer on the memory screen: the
// header dialog takes the alias, the editor (a stand-in that writes the
// text) ends with the text saved, and the time runs from there until the
// list answers a key again: every local copy, the 600 job files, the saved
// copy, the wait box drawn. Beside it, in the same run, the reference: one
// `cp` of the 600 job files the send wrote, then an fsync of each copy
// (`sync FILE...`), target at most 2 times that; and the bare SendMessage of
// the same message. Then the local delivery of a 2 KB message next to an
// append of the same message to a file and an fsync of it in this process
// (target at most 3 times).
//
// On the 15-core machine (a disk shared with other work), medians of 5
// paired runs: 0.19 s against 0.17 s (1.1x), 0.65 s against 0.45 s under a
// heavier load (1.4x); with one sync per spool file, per-file lookups of
// every directory and a job counter update per job, the same send took
// 1.1-6.6 s (3.2-8.6x).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "compose/compose.h"
#include "config/session.h"
#include "config/settings.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "kit/screen.h"
#include "platform/dos_file.h"
#include "platform/speaker.h"
#include "send/send.h"
#include "shell/shell.h"
#include "support/notice.h"
#include "support/work_files.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr int kSystems = 50;
constexpr int kRemote = 500;
constexpr int kAliased = 400;
constexpr int kLocal = 100;
constexpr int kDomainLines = 5000;
constexpr int kAliasLines = 10000;
constexpr size_t kMessageBytes = 2048;
constexpr double kSendTarget = 2.0;
constexpr double kDeliveryTarget = 3.0;
constexpr int kRuns = 5;  // KV_BENCH_RUNS changes it
constexpr int kDeliveries = 500;

std::string gRoot;

// Wraps round the systems, so any index is valid: System(4999) is "sys49", since 4999 % 50 = 49.
std::string System(int i) {
  return "sys" + std::to_string(i % kSystems);
}

// The installation on drive K: (gRoot).
void MakeInstallation() {
  char pattern[] = "/tmp/kv_send_bench_XXXXXX";
  if (!mkdtemp(pattern)) {
    perror("mkdtemp");
    exit(1);
  }
  gRoot = pattern;
  std::string systems, domain, alias, passwords, everyone;
  for (int i = 0; i < kSystems; ++i) systems += System(i) + " Any ACU 9600 555\n";
  // The hosts mail goes to are matched by the last lines of the file.
  for (int i = 0; i < kDomainLines; ++i)
    domain += "k" + std::to_string(i) + ".example\t" + System(i) + "\n";
  for (int i = 0; i < kAliasLines; ++i)
    alias += "alias" + std::to_string(i) + "    r" + std::to_string(i) + "@k" +
             std::to_string(kDomainLines - 1 - i % 100) + ".example\n";
  alias += "everyone    K:\\kovala\\everyone.lst\n";
  passwords = "bob|bob|999|999|Bob|K:/users/bob|\r\n";
  for (int i = 0; i < kLocal; ++i)
    passwords += "u" + std::to_string(i) + "|x|" + std::to_string(200 + i) + "|1|U|K:/users/u" +
                 std::to_string(i) + "|\r\n";
  for (int i = 0; i < kRemote; ++i)
    everyone +=
        "p" + std::to_string(i) + "@k" + std::to_string(kDomainLines - 1 - i % 100) + ".example\n";
  for (int i = 0; i < kAliased; ++i)
    everyone += "alias" + std::to_string(kAliasLines - 1 - i) + "\n";
  for (int i = 0; i < kLocal; ++i) everyone += "u" + std::to_string(i) + "\n";

  WriteFile(gRoot + "/kovala/systems", systems);
  WriteFile(gRoot + "/kovala/domain", domain);
  WriteFile(gRoot + "/kovala/alias", alias);
  WriteFile(gRoot + "/kovala/everyone.lst", everyone);
  WriteFile(gRoot + "/kovala/password", passwords);
  WriteFile(gRoot + "/kovala/perms", "");
  WriteFile(gRoot + "/kovala/sequence", std::string(2, '\0'));
  WriteFile(gRoot + "/kovala/KOVALA.INI",
            "[Paths]\r\nKovalaPath=K:/kovala\r\nMail=K:/mail\r\nu_dir=K:/users\r\n"
            "Spool=K:/spool\r\n\r\n[Config]\r\nUser=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n"
            "Site=mysite\r\nDomain=my.dom\r\nMailflags=1\r\nAliasBufLen=32000\r\n\r\n"
            "[User:bob]\r\nName=Bob\r\nSaveOut=1\r\n");
  std::filesystem::create_directories(gRoot + "/users/bob");
  setenv("KOVALA_DRIVE_K", gRoot.c_str(), 1);
  setenv("KOVALA", "K:\\kovala", 1);
  SetRealWaits(false);
}

void ClearOutput() {
  for (const char* d : {"/spool", "/mail"}) {
    std::filesystem::remove_all(gRoot + d);
    std::filesystem::create_directories(gRoot + d);
  }
  WriteFile(gRoot + "/mail/bob",
            "\x01\x01\x01\nFrom alice Mon Dec 21 10:00:00 2026\nFrom: alice@wonder.example\n"
            "To: bob\nSubject: Hello Bob\nDate: Mon, 21 Dec 2026 10:00:00 +0000\n\nHi.\n");
  std::filesystem::remove(gRoot + "/users/bob/OUTFILE.ML");
  Shell("sync");
}

std::vector<std::string> JobFiles() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(gRoot + "/spool"))
    if (e.is_regular_file()) files.push_back(e.path());
  return files;
}

std::string Body() {
  std::string header =
      "From bob@my.dom Thu, 24 Dec 26 09:30 UTC\nTo: many\nSubject: report\n"
      "Date: Thu, 24 Dec 26 09:30 UTC\nFrom: bob@my.dom\nReply-To: bob@my.dom\n"
      "Message-ID: <0001.20261224093000.1@my.dom>\n";
  return BodyFilling(header, kMessageBytes);
}

// Mail > Send through the whole mailer; the seconds from the editor's end
// to the list answering the next key.
double ProgramSend(size_t& recipientsInOutFile) {
  ClearOutput();
  const std::string body = Body();
  Clock::time_point saved, back;
  ScriptKeys("<A-m>severyone<Tab>report<Enter><F9><F10>x<Enter>");
  MailerRunOptions o;
  o.backend = BackendKind::Memory;
  o.afterRegistration = [&] {
    SetComposeEditor([&](const std::string& path, int, int, int, int) {
      FilePtr f = DosOpenPtr(path, "wb");
      fputs(body.c_str(), f.get());
      f.reset();
      saved = Clock::now();
      return true;
    });
    BindKey(kKeyF9, [&] { back = Clock::now(); });
  };
  RunMailer(o);
  SetComposeEditor(nullptr);
  recipientsInOutFile = std::filesystem::exists(gRoot + "/users/bob/OUTFILE.ML");
  return std::chrono::duration<double>(back - saved).count();
}

// The bare SendMessage of the same message, aliases already expanded.
double BareSend() {
  ClearOutput();
  ReleaseExpandedRecipients();
  RegisterConfigFile(gRoot + "/kovala/KOVALA.INI");
  PathSettings& p = gState.paths;
  SetKovalaPath(p, gRoot + "/kovala");
  p.mail = gRoot + "/mail";
  p.uDir = gRoot + "/users";
  p.spool = gRoot + "/spool";
  gState.config.site = "mysite";
  gState.config.domain = "my.dom";
  gState.userName = "bob";
  gState.userSection = "User:bob";
  const std::string header = gRoot + "/work/header";
  const std::string body = gRoot + "/work/body";
  WriteFile(header,
            "From bob@my.dom Thu, 24 Dec 26 09:30 UTC\nTo: many\nSubject: report\n"
            "Date: Thu, 24 Dec 26 09:30 UTC\nFrom: bob@my.dom\nReply-To: bob@my.dom\n"
            "Message-ID: <0001.20261224093000.1@my.dom>\n");
  WriteFile(body, Body());
  OutgoingMessage message;
  message.files = {.header = header, .body = body};
  message.recipients.to = "everyone";
  message.signature = SignatureChoice::Never;
  return Seconds([&] { SendMessage(message); });
}

// One cp of every job file into a fresh directory, then an fsync of each
// copy.
double CopyJobFiles(const std::vector<std::string>& jobFiles) {
  std::string target = gRoot + "/copies";
  std::filesystem::remove_all(target);
  std::filesystem::create_directories(target);
  std::vector<std::string> cp = {"cp", "--backup=numbered"};
  for (const std::string& f : jobFiles) cp.push_back(f);
  cp.push_back(target);
  Shell("sync");
  return Seconds([&] {
    Spawn(cp);
    std::vector<std::string> sync = {"sync"};
    for (const auto& e : std::filesystem::directory_iterator(target)) sync.push_back(e.path());
    Spawn(sync);
  });
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Ratio(const char* what, double mine, double reference, double target) {
  printf("%s: %.1f ms against %.1f ms, ratio %.2f (target at most %.0fx): %s\n", what, mine * 1e3,
         reference * 1e3, mine / reference, target, Verdict(mine <= target * reference));
}

}  // namespace

int main() {
  MakeInstallation();
  const char* runsEnv = std::getenv("KV_BENCH_RUNS");
  const int runs = runsEnv ? std::max(1, std::atoi(runsEnv)) : kRuns;
  const unsigned cores = std::thread::hardware_concurrency();
  printf("cores: %u\n", cores);

  // Paired runs: the send, then the reference on the files it wrote.
  std::vector<double> program, reference, bare;
  size_t jobFiles = 0, savedCopy = 0;
  for (int i = 0; i < runs; ++i) {
    program.push_back(ProgramSend(savedCopy));
    std::vector<std::string> files = JobFiles();
    jobFiles = files.size();
    reference.push_back(CopyJobFiles(files));
  }
  // The bare send needs the program's settings as the run left them.
  SetNoticeSink([](const std::string& title, const std::string& text) {
    fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  });
  for (int i = 0; i < runs; ++i) bare.push_back(BareSend());
  printf("%zu job files for %d recipients (saved copy %s)\n", jobFiles, kRemote + kAliased + kLocal,
         savedCopy ? "written" : "MISSING");
  printf(
      "medians of %d runs: Mail > Send in the program %.1f ms, bare SendMessage %.1f ms, "
      "cp + fsync of the job files %.1f ms\n",
      runs, Median(program) * 1e3, Median(bare) * 1e3, Median(reference) * 1e3);
  Ratio("Mail > Send to 1000 recipients vs cp + fsync of its job files", Median(program),
        Median(reference), kSendTarget);

  // Local delivery of 2 KB against its reference in this process, as the
  // delivery is: the header and body files read, appended to a mailbox as
  // one message after its separator line, and the mailbox synced. (Two
  // programs started, cp and sync, would cost more than the work itself.)
  const std::string header = gRoot + "/work/header", body = gRoot + "/work/body";
  double deliver =
      Seconds([&] {
        for (int i = 0; i < kDeliveries; ++i)
          DeliverLocally("u1", {.header = gRoot + "/work/header", .body = gRoot + "/work/body"},
                         false);
      }) /
      kDeliveries;
  const std::string target = gRoot + "/work/append_target";
  std::vector<char> buf(8192);
  double append = Seconds([&] {
                    for (int i = 0; i < kDeliveries; ++i) {
                      std::string message = "\x01\x01\x01\n";
                      for (const std::string* part : {&header, &body}) {
                        int in = open(part->c_str(), O_RDONLY);
                        for (ssize_t n; (n = read(in, buf.data(), buf.size())) > 0;)
                          message.append(buf.data(), size_t(n));
                        close(in);
                        if (part == &header) message += '\n';
                      }
                      int out = open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0600);
                      if (write(out, message.data(), message.size()) != ssize_t(message.size()) ||
                          fsync(out) != 0)
                        fprintf(stderr, "append failed\n");
                      close(out);
                    }
                  }) /
                  kDeliveries;
  Ratio("DeliverLocally of 2 KB vs an append of it and an fsync in this process", deliver, append,
        kDeliveryTarget);

  RemoveWorkDirectory();
  std::error_code ec;
  std::filesystem::remove_all(gRoot, ec);
  return 0;
}
