// Shared set-up of the mailbox store tests: a scratch installation under
// /tmp (mail directory, user directory, KOVALA.INI), captured notices and
// message-box answers, and file helpers.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/session.h"
#include "config/settings.h"
#include "mailbox/mailbox.h"
#include "mailbox/mailbox_pieces.h"
#include "platform/dos_file.h"
#include "support/notice.h"
#include "support/question.h"

struct Notice {
  std::string title, body;
};

// A file that can't be opened gives an empty string, the same as an empty file, so Trace() returns
// "" when nothing was traced.
inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline void AppendFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << bytes;
}

inline bool FileExists(const std::string& path) {
  // Existence is judged by opening for reading, so a file the user may not read counts as absent.
  return std::ifstream(path).good();
}

// One message in the mailbox format: separator, header lines, blank, body.
inline std::string Msg(const std::string& header, const std::string& body = "body\n") {
  // The header is passed without its last line end: the first newline after it closes the last
  // header line, the second makes the blank line. Msg("Subject: two") is 4 + 12 + 2 + 5 = 23
  // bytes.
  return "\x01\x01\x01\n" + header + "\n\n" + body;
}

class MailboxTest : public ::testing::Test {
 protected:
  std::string dir, mailDir, userDir, mbox, tracePath;
  std::vector<Notice> notices;
  // Taken from the front, one for each question, so a test queues them in the order the questions
  // come.
  std::deque<BoxAnswer> answers;
  std::vector<MessageBoxRequest> questions;

  void SetUp() override {
    // A writable array, because mkdtemp replaces the X's in place.
    char tmpl[] = "/tmp/kv-mailbox-XXXXXX";
    dir = mkdtemp(tmpl);
    mailDir = dir + "/mail";
    userDir = dir + "/u";
    std::system(("mkdir -p " + mailDir + " " + userDir + "/bob").c_str());
    WriteIni("");
    // The whole state is replaced before the fields are filled in, so nothing set by an earlier
    // test remains; assignments made above this line would be lost.
    gState = ProgramState();
    gState.paths.kovalaPath = dir;
    gState.paths.mail = mailDir;
    gState.paths.uDir = userDir;
    gState.paths.passwordFile = dir + "/password";
    gState.config.domain = "D";
    gState.userName = "bob";
    gState.userSection = "User:bob";
    gState.user.tabs = 3;
    mbox = mailDir + "/bob";
    gState.mailboxPath = mbox;
    tracePath = dir + "/trace";
    setenv("KOVALA_TRACE", tracePath.c_str(), 1);
    // This callback and the next one capture the fixture, so TearDown has to take both out before
    // the fixture is destroyed.
    SetNoticeSink([this](const std::string& t, const std::string& b) {
      notices.push_back({t, b});
    });
    SetQuestionAnswerer([this](const MessageBoxRequest& r) {
      questions.push_back(r);
      // With no answer queued the question counts as cancelled, but it is still recorded in
      // questions.
      if (answers.empty()) return BoxAnswer::Cancel;
      BoxAnswer a = answers.front();
      answers.pop_front();
      return a;
    });
    SetIndexAllocFailure(IndexAllocFailure::None);
    IndexClear();
    ResetListedView();
  }

  // The callbacks, fault switches, index and hooks are process-wide. They are reset here rather
  // than in the tests because TearDown also runs after a failed ASSERT has left the test body
  // early.
  void TearDown() override {
    SetNoticeSink(nullptr);
    SetQuestionAnswerer(nullptr);
    SetSaveBeforeReplaceHook(nullptr);
    SetSaveBeforeRenameHook(nullptr);
    DisarmReadFault();
    ClearMailboxReadSplits();
    SetSaveBackupByCopy(false);
    SetIndexAllocFailure(IndexAllocFailure::None);
    DisarmWriteFault();
    IndexClear();
    unsetenv("KOVALA_TRACE");
    // Tests install hooks that refer to their own local variables, so the whole set is replaced
    // with empty ones.
    gMailboxListHooks = MailboxListHooks();
    std::system(("rm -rf " + dir).c_str());
  }

  // KOVALA.INI with the given extra sections; a simple Headerfmt by default.
  void WriteIni(const std::string& extra, const std::string& headerfmt = "%I|%S|%F0") {
    // The file is written whole, so a second call drops the earlier extra text. That text lands
    // after Headerfmt and needs its own section line, or its keys would belong to [Formats].
    std::string ini =
        "[Paths]\nKovalaPath=" + dir + "\n\n[Formats]\nHeaderfmt=" + headerfmt + "\n\n" + extra;
    WriteFileBytes(dir + "/KOVALA.INI", ini);
    RegisterConfigFile(dir + "/KOVALA.INI");
  }

  std::string Trace() { return ReadFileBytes(tracePath); }

  // Matches a part of the body; titles are not looked at.
  bool Noticed(const std::string& part) {
    for (const Notice& n : notices)
      if (n.body.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> IndexTexts() {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < IndexCount(); ++i) out.push_back(IndexText(i));
    return out;
  }
};
