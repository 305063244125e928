// Runs the whole mailer on the memory screen against a scratch installation
// (drive K: mapped onto it): scripted keys in, screens captured with F11 and
// the files left behind out.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "config/session.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "kit/screen.h"
#include "platform/speaker.h"
#include "resources/catalogue.h"
#include "scratch_dir.h"
#include "shell/shell.h"

constexpr const char* kIniBase =
    "[Paths]\r\nKovalaPath=K:/kovala\r\nMail=K:/mail\r\nBin=K:/bin\r\nu_dir=K:/users\r\n"
    "Spool=K:/spool\r\nPubDir=K:/pub\r\n\r\n";
constexpr const char* kPasswords =
    "root|root|0|0|Admin|K:/users/root|\r\nbob|bob123|999|999|Bob|K:/users/bob|uucico\r\n";
constexpr const char* kBobMailbox =
    "\x01\x01\x01\nFrom alice Mon Dec 21 10:00:00 2026\nFrom: alice@wonder.example\nTo: bob\n"
    "Subject: Hello Bob\nDate: Mon, 21 Dec 2026 10:00:00 +0000\n\nHi.\n";

class MailerRun : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::vector<std::string> shots;  // screens captured with F11

  void SetUp() override {
    setenv("KOVALA_DRIVE_K", dir.path.c_str(), 1);
    setenv("KOVALA", "K:\\kovala", 1);
    dir.Write("kovala/password", kPasswords);
    dir.Write("mail/bob", kBobMailbox);
    dir.Write("spool/got_mail", "");
    std::filesystem::create_directories(dir / "users");
    SetRealWaits(false);
  }
  void TearDown() override {
    unsetenv("KOVALA_DRIVE_K");
    unsetenv("KOVALA");
  }
  void WriteIni(const std::string& config, const std::string& more = "") {
    dir.Write("kovala/KOVALA.INI", std::string(kIniBase) + "[Config]\r\n" + config + more);
  }
  std::function<void()> extraSetup;  // more bindings for one test
  int Run(const std::string& keys) {
    ScriptKeys(keys);
    MailerRunOptions o;
    o.backend = BackendKind::Memory;
    o.afterRegistration = [this] {
      BindKey(kKeyF11, [this] { shots.push_back(ScreenText()); });
      if (extraSetup) extraSetup();
    };
    return RunMailer(o);
  }
  bool Shot(size_t i, const std::string& text) const {
    return i < shots.size() && shots[i].find(text) != std::string::npos;
  }
  // Screen row `row` of shot `shot` ("" past its last row).
  std::string Row(size_t shot, int row) const {
    const std::string& s = shots.at(shot);
    size_t start = 0;
    for (int r = 0; r < row; ++r) {
      size_t nl = s.find('\n', start);
      if (nl == std::string::npos) return "";
      start = nl + 1;
    }
    return s.substr(start, s.find('\n', start) - start);
  }
  std::string Ini() const { return dir.Read("kovala/KOVALA.INI"); }
};
