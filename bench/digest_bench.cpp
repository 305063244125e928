// What a user of a large digest waits for, through the whole program on the
// memory screen: Digest in the message window of a 1 000-part digest, the
// list of its parts shown, End and Okay, the last part in its window;
// against showing the whole digest in the message window (Alt-R), measured
// in the same run:
//   the digest list and the last part against the whole message   target <= 2x
// KV_BENCH_DIGEST_PARTS changes the number of parts, KV_BENCH_DIR the place.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "config/session.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "kit/screen.h"
#include "platform/speaker.h"
#include "reader/reader.h"
#include "shell/shell.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr int kPartLines = 20;

// A digest of `parts` parts of kPartLines text lines each, as list servers
// send them.
std::string DigestMessage(int parts) {
  const std::string sep = "------------------------------\n";
  std::string body = "Today's Topics:\n\n";
  for (int i = 1; i <= parts; ++i) {
    std::string k = std::to_string(i);
    body += sep + "\nDate: Mon, 12 Dec 1994 06:00:02 +0200\nFrom: author" + k +
            "@example.org (Author " + k + ")\nSubject: Topic number " + k + " of the day\n\n";
    for (int l = 1; l <= kPartLines; ++l)
      body += "Line " + std::to_string(l) + " of part " + k +
              ": some words that make a line of usual length.\n";
    body += "\n";
  }
  body += sep + "\nEnd of Bench Digest\n";
  return "\x01\x01\x01\nFrom: list-request@example.org\nTo: bench\nSubject: Bench Digest\n"
         "Date: Mon, 12 Dec 1994 06:00:02 +0200\n\n" +
         body;
}

struct Timings {
  double message = 0;  // Alt-R to the message on the screen
  double digest = 0;   // Alt-G to the last part on the screen
  bool lastShown = false;
};

// One run: F7 before Alt-R, F8 when the message is shown, F9 when the
// last part is.
Timings RunOnce(int parts) {
  Timings t;
  Clock::time_point mark;
  ScriptKeys("<F7><A-r><F8><A-g><End><Enter><F9><A-F4><Esc><Esc><F10>x");
  MailerRunOptions o;
  o.backend = BackendKind::Memory;
  o.afterRegistration = [&] {
    BindKey(kKeyF7, [&] { mark = Clock::now(); });
    BindKey(kKeyF8, [&] {
      t.message = std::chrono::duration<double>(Clock::now() - mark).count();
      mark = Clock::now();
    });
    BindKey(kKeyF9, [&] {
      t.digest = std::chrono::duration<double>(Clock::now() - mark).count();
      const DigestWindowState* d = ShownDigestPart();
      t.lastShown = d && d->partIndex + 1 == size_t(parts);
    });
  };
  RunMailer(o);
  return t;
}

}  // namespace

int main() {
  const char* partsEnv = std::getenv("KV_BENCH_DIGEST_PARTS");
  const int parts = partsEnv ? std::atoi(partsEnv) : 1000;
  const char* dirEnv = std::getenv("KV_BENCH_DIR");
  const std::string root = std::string(dirEnv ? dirEnv : "/tmp/kv-bench-mailbox") + "/digest";
  Shell("rm -rf " + root + " && mkdir -p " + root + "/kovala " + root + "/mail " + root +
        "/spool " + root + "/users/bench");
  WriteFile(root + "/kovala/KOVALA.INI",
            "[Paths]\r\nKovalaPath=K:/kovala\r\nMail=K:/mail\r\nu_dir=K:/users\r\n"
            "Spool=K:/spool\r\n\r\n[Config]\r\nUser=bench\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  WriteFile(root + "/kovala/password", "bench|bench|500|500|Bench|K:/users/bench|\r\n");
  const std::string digest = DigestMessage(parts);
  WriteFile(root + "/mail/bench", digest);
  setenv("KOVALA_DRIVE_K", root.c_str(), 1);
  setenv("KOVALA", "K:\\kovala", 1);
  SetRealWaits(false);
  std::printf("digest: %d parts, %.1f MB\n", parts, digest.size() / 1e6);

  double message = 1e30, list = 1e30;
  bool shown = true;
  for (int i = 0; i < 5; ++i) {
    Timings t = RunOnce(parts);
    message = std::min(message, t.message);
    list = std::min(list, t.digest);
    shown = shown && t.lastShown;
  }
  std::printf("whole message shown %.4f s; digest list and the last part %.4f s%s\n", message, list,
              shown ? "" : " (THE LAST PART WAS NOT SHOWN)");
  std::printf("digest list and last part against the whole message: ratio %.2f (target 2): %s\n",
              list / message, Verdict(shown && list / message <= 2));
  return 0;
}
