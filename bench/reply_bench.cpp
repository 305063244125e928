// What a user waits for when replying with quoting to a large message:
// Alt-E in the list, Okay in the header dialog, the editor with the answered
// message in its reference window, File > Import Cur Msg quoted, until the
// editor shows the quoted text; through the whole program on the memory
// screen, beside the bare quoted copy, against `cp` of the message measured
// in the same run:
//   reply with quoting in the program against cp of the message  target <= 5x
// The message is 20 MB of text lines (KV_BENCH_REPLY_MB changes the size).
//
// On the development machine (a virtual machine shared with other work,
// whose kernel clears every page it hands out and fetches it from the host:
// about 0.4 ms for each fresh megabyte) cp took 0.007-0.011 s and the
// program 0.032-0.040 s (best of three runs; single runs up to 0.047 s).
// The two texts it must make (the answered message in the reference window,
// the quoted copy in the text) are 42 MB of lines and 11 MB of line index in
// fresh memory: made on one thread, the pages alone would take 0.02 s and
// the bare splitting and expanding of both another 0.014 s. So the copy of
// the message is written straight into the lines (no work files), the lines
// lie in shared blocks (no allocation per line), a helper thread makes the
// pages of the block and of the index ahead of the fill, and the lines of a
// large text are made on a thread of their own while the copy goes on.
// Before that the same path took 0.08-0.10 s, and before the editor's load
// read files through its text stream, built the inserted text twice over and
// copied it a third time into the checkpoint before the screen showed it,
// 0.20 s.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "config/session.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "kit/screen.h"
#include "mailbox/mailbox.h"
#include "platform/speaker.h"
#include "shell/shell.h"
#include "support/notice.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A message of about `bytes` bytes: a header, then lines of text, some of
// them beginning with "From" and some longer than a line piece.
std::string MakeMessage(size_t bytes) {
  std::string m =
      "\x01\x01\x01\nFrom alice Mon Dec 21 10:00:00 2026\nFrom: Alice <alice@wonder.example>\n"
      "To: bench\nSubject: A long report\nMessage-Id: <1@wonder.example>\n"
      "Date: Mon, 21 Dec 2026 10:00:00 +0000\n\n";
  m.reserve(bytes + 400);
  for (size_t i = 0; m.size() < bytes; ++i) {
    if (i % 50 == 0)
      m += "From the report, part " + std::to_string(i) + ":\n";
    else if (i % 500 == 1)
      m += std::string(300, 'x') + "\n";
    else
      m += "\tThe quick brown fox jumps over the lazy dog, line " + std::to_string(i) + ".\n";
  }
  return m;
}

}  // namespace

int main() {
  const char* mbEnv = std::getenv("KV_BENCH_REPLY_MB");
  const size_t megabytes = mbEnv ? std::strtoul(mbEnv, nullptr, 10) : 20;
  const char* dirEnv = std::getenv("KV_BENCH_DIR");
  const std::string dir = std::string(dirEnv ? dirEnv : "/tmp/kv-bench-mailbox") + "/reply";
  Shell("rm -rf " + dir + " && mkdir -p " + dir + "/kovala " + dir + "/mail " + dir + "/spool " +
        dir + "/users/bench");
  const std::string message = MakeMessage(megabytes * 1000000);
  WriteFile(dir + "/mail/bench", message);
  WriteFile(dir + "/message", message.substr(4));
  WriteFile(dir + "/kovala/KOVALA.INI",
            "[Paths]\r\nKovalaPath=K:/kovala\r\nMail=K:/mail\r\nu_dir=K:/users\r\n"
            "Spool=K:/spool\r\n\r\n[Config]\r\nUser=bench\r\nLoginAlways=0\r\nLogoutExit=0\r\n"
            "Domain=my.dom\r\n\r\n[User:bench]\r\nQuote=> \r\n");
  WriteFile(dir + "/kovala/password", "bench|bench|500|500|Bench|K:/users/bench|\r\n");
  WriteFile(dir + "/kovala/alias", "");
  WriteFile(dir + "/kovala/sequence", std::string("\x10\x00", 2));
  setenv("KOVALA_DRIVE_K", dir.c_str(), 1);
  setenv("KOVALA", "K:\\kovala", 1);
  setenv("TMPDIR", dir.c_str(), 1);
  SetRealWaits(false);
  std::printf("message: %.1f MB\n", message.size() / 1e6);
  Shell("cat " + dir + "/mail/bench > /dev/null");

  // The reference: cp of the message.
  const std::string copy = dir + "/copy";
  double cp = Best(
      3, [&] { Shell("rm -f " + copy); }, [&] { Shell("cp " + dir + "/message " + copy); });

  // The program: F9 at the list starts the clock; Alt-F12 in the editor
  // puts a watch before the editor's own wait for input, which stops the
  // clock when the screen, brought up to date before that wait, first shows
  // the quoted text.
  double reply = 1e30;
  bool shown = false;
  for (int i = 0; i < 3; ++i) {
    Clock::time_point start;
    double took = 0;
    ScriptKeys("<F9><A-e><Enter><A-F12><A-f>iy<A-x><F10>x");
    MailerRunOptions o;
    o.backend = BackendKind::Memory;
    o.afterRegistration = [&] {
      BindKey(kKeyF9, [&] { start = Clock::now(); });
      BindKey(kKeyAltF12, [&] {
        std::function<void()> previous = SetWaitHook(nullptr);
        SetWaitHook([&, previous] {
          if (took == 0 && ScreenText().find(">  The quick brown fox jumps") != std::string::npos) {
            took = Since(start);
            shown = true;
          }
          if (previous) previous();
        });
      });
    };
    RunMailer(o);
    if (took > 0) reply = std::min(reply, took);
    std::printf("run %d: %.3f s%s\n", i + 1, took, i == 0 ? " (a fresh heap)" : "");
  }
  if (!shown) std::printf("the editor did not show the quoted text\n");

  // The bare quoted copy of the same message.
  SetNoticeSink([](const std::string&, const std::string&) {});
  gState.mailboxPath = "K:\\mail\\bench";
  gState.userSection = "User:bench";
  ReadMailbox(false);
  MessageRef ref;
  double bare = 1e30;
  if (MessageRefAt(0, ref)) {
    bare = Best(3, [&] {
      FILE* out = std::fopen(copy.c_str(), "wb");
      CopyMessageText(ref, CopyStyle::Quoted, out);
      std::fclose(out);
    });
  }
  SetNoticeSink(nullptr);
  std::printf("reply with quoting in the program %.3f s, bare quoted copy %.3f s, cp %.3f s\n",
              reply, bare, cp);
  std::printf("reply with quoting in the program against cp: ratio %.2f (target 5): %s\n",
              reply / cp, Verdict(shown && reply / cp <= 5));
  Shell("rm -rf " + dir);
  return 0;
}
