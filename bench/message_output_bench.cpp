// What a user waits for when saving a large message: File > Save of a
// 20 MB message through the whole program on the memory screen, from the
// "Save" key to the list again, into a text file and into a mailbox file
// (both there already, so no question is asked), against `cp` + `sync` of
// the message's 20 MB measured in the same run:
//   save to a text file against cp + sync      target <= 3x
//   save to a mailbox file against cp + sync   target <= 3x
// The files lie in KV_BENCH_DIR (/tmp/kv-bench-mailbox)/output.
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
#include "shell/shell.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr size_t kMessageBytes = 20'000'000;

// One File > Save of the list's first message to `typed`: the time from
// the key that saves (F8 stands just before it) to the list again (F9).
double TimedSave(const std::string& typed) {
  Clock::time_point pressed, back;
  ScriptKeys("<F10>s<C-y>" + typed + "<F8><Enter><F9><F10>x");
  MailerRunOptions o;
  o.backend = BackendKind::Memory;
  o.afterRegistration = [&] {
    BindKey(kKeyF8, [&] { pressed = Clock::now(); });
    BindKey(kKeyF9, [&] { back = Clock::now(); });
  };
  RunMailer(o);
  return std::chrono::duration<double>(back - pressed).count();
}

}  // namespace

int main() {
  const char* dirEnv = std::getenv("KV_BENCH_DIR");
  const std::string root = std::string(dirEnv ? dirEnv : "/tmp/kv-bench-mailbox") + "/output";
  Shell("rm -rf " + root + " && mkdir -p " + root + "/kovala " + root + "/mail " + root +
        "/spool " + root + "/users/bench");
  WriteFile(root + "/kovala/KOVALA.INI",
            "[Paths]\r\nKovalaPath=K:/kovala\r\nMail=K:/mail\r\nu_dir=K:/users\r\n"
            "Spool=K:/spool\r\n\r\n[Config]\r\nUser=bench\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
  WriteFile(root + "/kovala/password", "bench|bench|500|500|Bench|K:/users/bench|\r\n");
  const std::string header =
      "From: alice@wonder.example\nTo: bench\nSubject: A large message\n"
      "Date: Mon, 21 Dec 2026 10:00:00 +0000\n";
  const std::string message = header + "\n" + BodyFilling(header, kMessageBytes);
  const std::string alone = root + "/message";
  WriteFile(alone, message);
  WriteFile(root + "/mail/bench", "\x01\x01\x01\n" + message);
  setenv("KOVALA_DRIVE_K", root.c_str(), 1);
  setenv("KOVALA", "K:\\kovala", 1);
  SetRealWaits(false);

  const std::string copy = root + "/copy";
  double cp = Best(
      3, [&] { Shell("rm -f " + copy + " && sync"); },
      [&] { Shell("cp " + alone + " " + copy + " && sync"); });
  Shell("rm -f " + copy);

  const std::string text = root + "/users/bench/saved.txt";
  const std::string box = root + "/users/bench/saved.ML";
  auto reset = [&] {
    WriteFile(text, "an earlier note\r\n");
    WriteFile(box, "\x01\x01\x01\nSubject: earlier\n\nearlier\n");
    Shell("sync");
  };
  double toText = 1e30, toBox = 1e30;
  for (int i = 0; i < 3; ++i) {
    reset();
    toText = std::min(toText, TimedSave("saved.txt"));
    toBox = std::min(toBox, TimedSave("saved.ML"));
  }
  std::printf(
      "message %.1f MB; cp + sync %.3f s; save to text %.3f s (%.1f MB), to mailbox %.3f s "
      "(%.1f MB)\n",
      message.size() / 1e6, cp, toText, FileSize(text) / 1e6, toBox, FileSize(box) / 1e6);
  std::printf("save to a text file against cp + sync: ratio %.2f (target 3): %s\n", toText / cp,
              Verdict(toText / cp <= 3));
  std::printf("save to a mailbox file against cp + sync: ratio %.2f (target 3): %s\n", toBox / cp,
              Verdict(toBox / cp <= 3));
  Shell("rm -rf " + root);
  return 0;
}
