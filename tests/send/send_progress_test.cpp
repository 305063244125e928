// What the user sees while a send runs: nothing for a short one; a box with
// the recipients done once it has taken longer than half a second, gone
// when the send ends; keys typed meanwhile are left for the window that
// comes back. The memory screen's clock moves on as the spool files are
// placed, standing in for the time a large send takes.
#include "kit/screen.h"
#include "mail_installation.h"
#include "mailbox/outgoing_header.h"
#include "platform/replace_file.h"
#include "send/send.h"

namespace {

class SendProgressTest : public MailInstallationTest {
 protected:
  void SetUp() override {
    MailInstallationTest::SetUp();
    SetUser("SaveOut", "0");
    ASSERT_TRUE(ScreenStart(BackendKind::Memory, 25, 80));
  }
  void TearDown() override {
    SetReplaceStepHook(nullptr);
    ScreenStop();
    MailInstallationTest::TearDown();
  }
  // Sends to one local user and five remote recipients on two systems,
  // each placed spool file moving the clock on by msPerFile; the screen as
  // it was at each file while the box was up.
  std::vector<std::string> SendWatching(uint32_t msPerFile, bool onlyCommandFiles = false) {
    std::vector<std::string> seen;
    SetReplaceStepHook([&](ReplaceStep step, const std::string& target) {
      if (step != ReplaceStep::Placed) return;
      if (!onlyCommandFiles || target.find("/C/") != std::string::npos)
        AdvanceMemoryClock(msPerFile);
      if (WaitBoxShown()) seen.push_back(ScreenText());
    });
    // bar's list makes two jobs: the long address, then joe and ann.
    const std::string to =
        "bob," + std::string(85, 'x') + "@bar,joe@bar,ann@bar,sue@far.dom,kim@hub";
    OutgoingMessage message;
    message.header.to = to;
    message.header.subject = "Plans";
    message.files = {.header = WorkFilePath(kHeaderWorkFile), .body = Write("tmp/body", "Hi.\n")};
    EXPECT_GT(WriteOutgoingHeaderFile(message.header, message.files.header), 0);
    message.recipients.to = to;
    report = SendMessage(message);
    return seen;
  }
  SendReport report;
};

TEST_F(SendProgressTest, ALongSendShowsTheRecipientsDoneAndLeavesTypedKeys) {
  ScriptKeys("ab<Enter>");
  const size_t typed = ScriptRemaining();
  std::vector<std::string> seen = SendWatching(200);
  EXPECT_TRUE(notices.empty()) << notices[0].body;
  EXPECT_FALSE(report.stopped);
  ASSERT_FALSE(seen.empty());
  // Up after half a second (two files a job): the local copy and bar's two
  // jobs are written by then, hub's job after.
  EXPECT_NE(seen.front().find("Sending"), std::string::npos) << seen.front();
  EXPECT_NE(seen.front().find("4 recipients done"), std::string::npos) << seen.front();
  EXPECT_NE(seen.back().find("6 recipients done"), std::string::npos) << seen.back();
  EXPECT_FALSE(WaitBoxShown());
  EXPECT_EQ(ScreenText().find("recipients done"), std::string::npos);
  EXPECT_EQ(ScriptRemaining(), typed);
}

// The command files come after every list is resolved, and with them the
// syncs that may take long on a busy disk: the box appears then too.
TEST_F(SendProgressTest, ALongQueuingShowsTheBoxToo) {
  std::vector<std::string> seen = SendWatching(600, true);
  ASSERT_FALSE(seen.empty());
  EXPECT_NE(seen.back().find("6 recipients done, queuing"), std::string::npos) << seen.back();
  EXPECT_FALSE(WaitBoxShown());
}

TEST_F(SendProgressTest, AShortSendShowsNothing) {
  std::vector<std::string> seen = SendWatching(10);
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(report.stopped);
  EXPECT_EQ(ScreenText().find("Sending"), std::string::npos);
}

}  // namespace
