// A scratch installation for the job tests on drive K:, with the kit on the
// memory screen so that the questions can be answered by scripted keys, and
// the notices captured.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "config/session.h"
#include "jobs/jobs.h"
#include "kit/event.h"
#include "kit/screen.h"
#include "platform/dos_file.h"
#include "scratch_dir.h"
#include "support/notice.h"

struct JobsNotice {
  std::string title;
  std::string body;
};

// Counts how often input was wanted after the scripted keys had run out. It is a global because
// the handler is a plain function without access to the fixture; inline lets several test sources
// include this header.
inline int gJobsScriptRanOut = 0;
inline void CountJobsScriptRanOut() {
  ++gJobsScriptRanOut;
}

class JobsTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::vector<JobsNotice> notices;

  void SetUp() override {
    setenv("KOVALA_DRIVE_K", dir.path.c_str(), 1);
    // The state is global and outlives a test, so it is reset before the paths and names are
    // filled in.
    gState = ProgramState{};
    PathSettings& p = gState.paths;
    p.kovalaPath = "K:\\kovala";
    p.systemsFile = "K:\\kovala/systems";
    p.sequenceFile = "K:\\kovala/sequence";
    p.passwordFile = "K:\\kovala/password";
    p.mail = "K:\\mail";
    p.spool = "K:\\spool";
    p.pubDir = "K:\\pub";
    p.uDir = "K:\\users";
    p.bin = "K:\\bin";
    gState.config.site = "mysite";
    gState.config.user = "bob";
    gState.userName = "bob";
    // Of these lines the neighbour list yields bar, foo and x: the comment, the empty line, the
    // site itself (matched regardless of case) and ../up are left out.
    dir.Write("kovala/systems",
              "# neighbours\nbar Any COM1\n\nMYSITE local\nfoo Evening\nx\n../up bad\n");
    dir.Write("kovala/sequence", std::string(2, '\0'));
    dir.Write("kovala/password",
              "bob|pw|1|1|Bob|K:/users/bob|\nalice|pw|2|2|Alice|K:/users/alice|\n");
    for (const char* d : {"pub", "users/bob", "users/alice", "mail", "spool", "bin"})
      std::filesystem::create_directories(dir / d);
    gJobsScriptRanOut = 0;
    KitStartOptions options;
    options.backend = BackendKind::Memory;
    KitStart(options);
    SetScriptExhaustedHandler(CountJobsScriptRanOut);
    SetNoticeSink([this](const std::string& title, const std::string& body) {
      notices.push_back({title, body});
    });
  }
  void TearDown() override {
    // The sink captures this, so it must be removed before the fixture is destroyed; a later
    // notice would otherwise write into a dead vector.
    SetNoticeSink(nullptr);
    KitStop();
    SetScriptExhaustedHandler(nullptr);
    // Disarmed here as well, so that a test that stops early cannot pass its write fault on to the
    // next one.
    DisarmWriteFault();
    unsetenv("KOVALA_DRIVE_K");
  }

  // Answers to the questions that follow ("y" or "n" each); true when
  // exactly that many questions were asked.
  void Answer(const std::string& keys) { ScriptKeys(keys); }
  // Both halves are needed: a key left over means too few questions, a count above 0 means too
  // many.
  bool AllAnswersUsed() const { return ScriptRemaining() == 0 && gJobsScriptRanOut == 0; }

  std::string Host(const std::string& relative) const { return dir / relative; }
  bool Exists(const std::string& relative) const { return dir.Exists(relative); }
  std::vector<std::string> Files(const std::string& relative) const { return dir.Files(relative); }
  std::string Bodies() const {
    std::string all;
    for (const JobsNotice& n : notices) all += n.body + "|";
    return all;
  }
};
