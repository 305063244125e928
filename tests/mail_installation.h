// A scratch installation for the tests of composing and sending:
// configuration directory (systems, domain, aliases, perms, sequence,
// password), mail, user and spool directories and KOVALA.INI under a fresh
// temporary directory, gState pointing at them; notices, questions and
// program exits captured. Header-only, so that the compose and send tests
// (each a program of its own) share it.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/session.h"
#include "config/settings.h"
#include "kit/msgbox.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/speaker.h"
#include "scratch_dir.h"
#include "spool/spool.h"
#include "support/notice.h"
#include "support/question.h"
#include "support/work_files.h"
#include "working_dir.h"

struct Notice {
  std::string title, body;
};

class MailInstallationTest : public ::testing::Test {
 public:
  inline static std::vector<int> exits;

 protected:
  void SetUp() override {
    for (const char* d : {"kovala", "mail", "users/bob", "users/ann", "spool", "tmp"})
      std::filesystem::create_directories(Path(d));
    setenv("TMPDIR", Path("tmp").c_str(), 1);
    setenv("TZ", "UTC", 1);
    cwd_ = std::make_unique<ScopedWorkingDir>(Path("cwd/here"));

    gState = ProgramState{};
    PathSettings& p = gState.paths;
    SetKovalaPath(p, Path("kovala"));
    p.mail = Path("mail");
    p.uDir = Path("users");
    p.spool = Path("spool");
    gState.config.site = "mysite";
    gState.config.domain = "my.dom";
    gState.config.user = "bob";
    gState.userName = "bob";
    gState.userSection = "User:bob";
    gState.userAliasFile = p.uDir + "\\bob\\alias";

    Write("kovala/password",
          "root|root|0|0|Administrator|/|\n"
          "bob|bob123|100|100|Bob|/home/bob|\n"
          "Ann|x|101|101|Ann Other|/home/ann|\n"
          "alice|w|102|102|Alice|/home/alice|\n");
    Write("kovala/systems", "bar Any ACU 9600 5551234\nhub Any ACU 9600 5554321\n");
    Write("kovala/domain", "far.dom hub\n* hub\n");
    Write("kovala/alias", "");
    Write("kovala/perms", "");
    SetSequence(0);

    notices.clear();
    questions.clear();
    exits.clear();
    answer = BoxAnswer::Yes;
    SetNoticeSink([this](const std::string& title, const std::string& body) {
      notices.push_back({title, body});
    });
    SetQuestionAnswerer([this](const MessageBoxRequest& r) {
      questions.push_back(r);
      return answer;
    });
    SetSpoolExit([](int status) { exits.push_back(status); });
    SetRealWaits(false);
    ClearToneLog();
    ini_.clear();
    Set("Config", "Mailflags", "1");
    ReleaseExpandedRecipients();
  }

  void TearDown() override {
    DisarmWriteFault();
    RemoveWorkDirectory();
    SetNoticeSink(nullptr);
    SetQuestionAnswerer(nullptr);
    SetSpoolExit(nullptr);
    RegisterConfigFile("");
    ReleaseExpandedRecipients();
    unsetenv("TMPDIR");
    cwd_.reset();
  }

  std::string Root() const { return scratch_.path; }
  std::string Path(const std::string& relative) const { return scratch_ / relative; }
  std::string Write(const std::string& relative, const std::string& content) {
    scratch_.Write(relative, content);
    return Path(relative);
  }
  static std::string Read(const std::string& hostPath) { return ScratchDir::ReadFile(hostPath); }
  bool Exists(const std::string& relative) const {
    struct stat st;
    return stat(Path(relative).c_str(), &st) == 0;
  }
  std::vector<std::string> List(const std::string& relative) const {
    return scratch_.Files(relative);
  }

  void SetSequence(uint16_t value) {
    Write("kovala/sequence", std::string{char(value & 0xff), char(value >> 8)});
  }
  uint16_t Sequence() const {
    std::string b = Read(Path("kovala/sequence"));
    if (b.size() < 2) return 0;
    return uint16_t(uint8_t(b[0]) | (uint8_t(b[1]) << 8));
  }
  // Sets a key of a section of KOVALA.INI (written anew and registered again).
  void Set(const std::string& section, const std::string& key, const std::string& value) {
    ini_[section][key] = value;
    std::string text;
    for (const auto& [name, keys] : ini_) {
      text += "[" + name + "]\r\n";
      for (const auto& [k, v] : keys) text += k + "=" + v + "\r\n";
      text += "\r\n";
    }
    RegisterConfigFile(Write("KOVALA.INI", text));
  }
  void SetUser(const std::string& key, const std::string& value) { Set("User:bob", key, value); }

  // The host path of a spool file of a system.
  std::string SpoolFile(char kind, const std::string& site, uint16_t number,
                        const std::string& system) const {
    return HostPath(SpoolPath(SpoolName(kind, site, number), system));
  }

  // Notices whose body contains text.
  int NoticesWith(const std::string& text) const {
    return static_cast<int>(std::count_if(notices.begin(), notices.end(), [&](const Notice& n) {
      return n.body.find(text) != std::string::npos;
    }));
  }

  std::vector<Notice> notices;
  std::vector<MessageBoxRequest> questions;
  BoxAnswer answer = BoxAnswer::Yes;  // what every question is answered

 private:
  ScratchDir scratch_;
  // Two levels down in the scratch directory: a relative name (a recipient
  // such as ../../etc/passwd read as a mail list) reaches nothing outside it.
  std::unique_ptr<ScopedWorkingDir> cwd_;
  std::map<std::string, std::map<std::string, std::string>> ini_;
};
