// A GnuPG home of its own for one test, with the throwaway keys of
// tests/fixtures/gnupg imported and GnuPG's default agent settings. The
// agent it starts is ended and the home removed afterwards; GNUPGHOME
// points at it meanwhile.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct GnupgFixture {
  static constexpr const char* kTesta = "testa@kovala.example";
  static constexpr const char* kTestaPhrase = "open sesame, my friend";
  static constexpr const char* kTuuli = "tuuli@kovala.example";
  static constexpr const char* kTuuliPhrase = "the other one";

  std::string home;
  std::string oldHome;
  bool hadHome = false;

  GnupgFixture() {
    char tmpl[] = "/tmp/kvgpg.XXXXXX";
    home = mkdtemp(tmpl);
    if (const char* g = getenv("GNUPGHOME")) {
      hadHome = true;
      oldHome = g;
    }
    setenv("GNUPGHOME", home.c_str(), 1);
    std::filesystem::copy_file(Fixture("gpg.conf"), home + "/gpg.conf");
    // The secret keys go in as the agent keeps them; importing them would
    // make the agent protect them anew, which takes it a second or more.
    std::string keys = home + "/private-keys-v1.d";
    std::filesystem::create_directory(keys);
    std::filesystem::permissions(keys, std::filesystem::perms::owner_all);
    for (const auto& e : std::filesystem::directory_iterator(Fixture("private-keys-v1.d"))) {
      std::string to = keys + "/" + e.path().filename().string();
      std::filesystem::copy_file(e.path(), to);
      std::filesystem::permissions(
          to, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    Shell("gpg --batch --quiet --import '" + Fixture("public.asc") + "'");
  }
  ~GnupgFixture() {
    Shell("gpgconf --kill gpg-agent");
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    if (hadHome)
      setenv("GNUPGHOME", oldHome.c_str(), 1);
    else
      unsetenv("GNUPGHOME");
  }
  GnupgFixture(const GnupgFixture&) = delete;
  GnupgFixture& operator=(const GnupgFixture&) = delete;

  static std::string Fixture(const std::string& name) {
    const char* src = getenv("KV_SOURCE_DIR");
    return std::string(src ? src : KV_SOURCE_DIR) + "/tests/fixtures/gnupg/" + name;
  }
  // Runs a shell command line of the test's own; its output, stderr dropped.
  static std::string Shell(const std::string& line) {
    std::string out;
    if (FILE* p = popen((line + " 2>/dev/null").c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      pclose(p);
    }
    return out;
  }
  // The text encrypted to the recipient, as ASCII armour (no pass phrase
  // is needed to encrypt).
  std::string Encrypt(const std::string& text, const std::string& recipient) const {
    std::string plain = home + "/plain.tmp";
    std::ofstream(plain, std::ios::binary) << text;
    std::string armour =
        Shell("gpg --batch --armor --encrypt -r '" + recipient + "' < '" + plain + "'");
    std::filesystem::remove(plain);
    return armour;
  }
  // Decrypts with gpg itself in this home, through the account's agent,
  // which then keeps the phrase (as after a user's own gpg in a shell).
  std::string DecryptThroughAgent(const std::string& armourPath, const std::string& phrase) const {
    return Shell("gpg --batch --pinentry-mode loopback --passphrase '" + phrase + "' -d < '" +
                 armourPath + "'");
  }
  // True when the account's agent holds a pass phrase for any key.
  bool AgentKeepsAPhrase() const {
    std::istringstream lines(Shell("gpg-connect-agent --no-autostart 'keyinfo --list' /bye"));
    std::string line;
    while (std::getline(lines, line)) {
      // S KEYINFO <grip> <type> <serial> <id> <cached> ...
      std::istringstream words(line);
      std::string w[7];
      for (std::string& x : w) words >> x;
      if (w[1] == "KEYINFO" && w[6] == "1") return true;
    }
    return false;
  }
};
