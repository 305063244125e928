// Set-up shared by the reader tests: a scratch directory with KOVALA.INI and
// a mailbox read into the index, captured notices and tones.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "config/session.h"
#include "config/settings.h"
#include "mailbox/mailbox.h"
#include "platform/speaker.h"
#include "scratch_dir.h"
#include "support/notice.h"

struct CapturedNotice {
  std::string title, body;
};

// One message in the mailbox format: separator, header lines, blank, body.
inline std::string Msg(const std::string& header, const std::string& body = "body\n") {
  return "\x01\x01\x01\n" + header + "\n\n" + body;
}

class ReaderFixture : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string mbox;
  std::vector<CapturedNotice> notices;

  void SetUp() override {
    gState = ProgramState();
    gState.paths.kovalaPath = dir.path;
    gState.paths.mail = dir.path;
    gState.userName = "bob";
    gState.userSection = "User:bob";
    gState.user.tabs = 3;
    gState.user.highlights = "From:;To:;Subject:;";
    mbox = dir / "bob";
    gState.mailboxPath = mbox;
    WriteIni("");
    SetNoticeSink([this](const std::string& t, const std::string& b) {
      notices.push_back({t, b});
    });
    SetRealWaits(false);
    ClearToneLog();
    IndexClear();
  }

  void TearDown() override {
    SetNoticeSink(nullptr);
    IndexClear();
  }

  void WriteIni(const std::string& extra) {
    dir.Write("KOVALA.INI",
              "[Paths]\nKovalaPath=" + dir.path + "\n\n[Formats]\nHeaderfmt=%I|%S\n\n" + extra);
    RegisterConfigFile(dir / "KOVALA.INI");
  }

  // Writes the mailbox and reads it into the index.
  void Load(const std::string& bytes) {
    dir.Write("bob", bytes);
    ReadMailbox(false);
  }
};
