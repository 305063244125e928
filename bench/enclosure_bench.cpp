// What a user waits for when a 1 MB binary file goes out encrypted in
// parts: through the whole program on the memory screen, from File >
// Import File to the list again after Exit (Saves): the binary box, the
// recipient prompt, PGP (the PGP 2.x-style fixture over gpg, writing its
// armour in parts), the first part inserted into the editor, the text
// written, and one message per part delivered to a local mailbox with its
// saved copy. Against `gpg --armor --encrypt` of the same file alone,
// measured in the same run; target at most 3x. Measured here: 62-66 ms
// against 30-32 ms (2.0-2.2x), of which the PGP program itself takes 47-51
// ms (the fixture is a shell script that splits gpg's armour with awk).
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "kit/screen.h"
#include "platform/speaker.h"
#include "shell/shell.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr size_t kFileBytes = 1 << 20;
constexpr int kArmourLines = 5000;  // 21 865 armour lines: five parts
constexpr double kTarget = 3.0;
constexpr int kRuns = 5;
constexpr const char* kRecipient = "testa@kovala.example";

std::string Source(const std::string& path) {
  return std::string(KV_SOURCE_DIR) + "/" + path;
}

// Enter dismisses the note of an empty mailbox; the time is taken from
// Alt-F12 in the editor, before the import, to Alt-F12 back at the list
// after the send.
double RunEnclosure(const std::string& root) {
  Shell("rm -f " + root + "/mail/bench " + root + "/users/bench/OUTFILE.ML");
  const std::string keys =
      std::string("<Enter><A-m>sbench<Tab>Photo<Enter>Here it is:<Enter><A-F12>") +
      "<A-f>fK:\\users\\bench\\big.bin<Enter>p" + kRecipient + "<Enter><A-f>x<A-F12><F10>x";
  ScriptKeys(keys);
  Clock::time_point start, end;
  bool started = false;
  MailerRunOptions o;
  o.backend = BackendKind::Memory;
  o.afterRegistration = [&] {
    BindKey(kKeyAltF12, [&] {
      (started ? end : start) = Clock::now();
      started = true;
    });
  };
  RunMailer(o);
  return std::chrono::duration<double>(end - start).count();
}

}  // namespace

int main() {
  char pattern[] = "/tmp/kv_enclosure_bench_XXXXXX";
  if (!mkdtemp(pattern)) {
    perror("mkdtemp");
    return 1;
  }
  const std::string root = pattern;
  Shell("mkdir -p " + root + "/kovala " + root + "/mail " + root + "/spool " + root + "/bin " +
        root + "/users/bench");
  WriteFile(root + "/kovala/KOVALA.INI",
            "[Paths]\r\nKovalaPath=K:/kovala\r\nMail=K:/mail\r\nBin=K:/bin\r\nu_dir=K:/users\r\n"
            "Spool=K:/spool\r\n\r\n[Config]\r\nUser=bench\r\nSite=here\r\nDomain=here.dom\r\n"
            "LoginAlways=0\r\nLogoutExit=0\r\n\r\n[User:bench]\r\nSaveOut=1\r\nUseSig=0\r\n"
            "EnCrypt_dir=K:\\bin\r\nEnCrypt=pgp2\r\nEnCrypt_opt=-fea %s +armorlines=" +
                std::to_string(kArmourLines) + "\r\n");
  WriteFile(root + "/kovala/password", "bench|bench|500|500|Bench|K:/users/bench|\r\n");
  for (const char* f : {"alias", "domain", "systems", "perms"})
    WriteFile(root + "/kovala/" + f, "");
  WriteFile(root + "/kovala/sequence", std::string(2, '\0'));
  Shell("cp '" + Source("tests/fixtures/tools/pgp2") + "' " + root + "/bin/pgp2");
  Shell("head -c " + std::to_string(kFileBytes) + " /dev/urandom > " + root +
        "/users/bench/big.bin");

  // The throwaway keys in a GnuPG home of the run's own.
  const std::string home = root + "/gnupg";
  Shell("mkdir -m 700 " + home + " " + home + "/private-keys-v1.d && cp '" +
        Source("tests/fixtures/gnupg/gpg.conf") + "' " + home + "/ && cp '" +
        Source("tests/fixtures/gnupg/private-keys-v1.d") + "'/* " + home + "/private-keys-v1.d/");
  setenv("GNUPGHOME", home.c_str(), 1);
  Shell("gpg --batch --quiet --import '" + Source("tests/fixtures/gnupg/public.asc") + "'");
  setenv("KOVALA_DRIVE_K", root.c_str(), 1);
  setenv("KOVALA", "K:\\kovala", 1);
  setenv("TMPDIR", root.c_str(), 1);
  SetRealWaits(false);

  const std::string gpg = "gpg --batch --yes --armor --encrypt -r " + std::string(kRecipient) +
                          " < " + root + "/users/bench/big.bin > " + root + "/alone.asc";
  double reference = Best(kRuns, [&] { Shell(gpg); });
  // The PGP program the mailer runs, alone: what of the time is the mailer's.
  const std::string wrapper = "cd " + root + " && rm -f part.* && bin/pgp2 -fea " + kRecipient +
                              " +armorlines=" + std::to_string(kArmourLines) +
                              " -o part. < users/bench/big.bin";
  double program = Best(kRuns, [&] { Shell(wrapper); });
  double mine = 1e30;
  for (int i = 0; i < kRuns; ++i) mine = std::min(mine, RunEnclosure(root));

  std::string box;
  {
    std::FILE* f = std::fopen((root + "/mail/bench").c_str(), "rb");
    if (f) {
      char buf[65536];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) box.append(buf, n);
      std::fclose(f);
    }
  }
  size_t parts = 0;
  for (size_t at = 0; (at = box.find("\nSubject: Photo (Part ", at)) != std::string::npos; ++at)
    ++parts;
  std::printf(
      "1 MB enclosure encrypted and sent in %zu parts: %.1f ms against %.1f ms for gpg "
      "alone, ratio %.2f (target at most %.0fx): %s\n",
      parts, mine * 1e3, reference * 1e3, mine / reference, kTarget,
      parts > 1 && mine <= kTarget * reference ? "met" : "NOT met");
  std::printf("(the PGP 2.x-style program alone, writing the parts: %.1f ms)\n", program * 1e3);
  Shell("GNUPGHOME=" + home + " gpgconf --kill gpg-agent");
  Shell("rm -rf " + root);
  return 0;
}
