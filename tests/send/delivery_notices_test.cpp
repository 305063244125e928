// What the notices of a local delivery and of the saved copy say: the step
// that failed (open, write, sync) with the file's name and the reason, and,
// while a send waits for a busy mailbox, whose mailbox it waits for.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "mail_installation.h"
#include "platform/dos_file.h"
#include "platform/file_lock.h"
#include "send/send.h"
#include "support/work_files.h"

namespace {

constexpr const char* kHeader = "From: bob@my.dom\nTo: bob\nSubject: Plans\n";
constexpr const char* kBody = "Hello.\n";

class DeliveryNotices : public MailInstallationTest {
 protected:
  MessageFiles Files() {
    return {.header = Write("tmp/header", kHeader), .body = Write("tmp/body", kBody)};
  }
};

struct StepCase {
  const char* name;
  WriteFault fault;
  bool directory;  // the file is a directory: it cannot be opened
  const char* step;
  const char* reason;
};

WriteFault FailingWrite() {
  WriteFault f;
  f.failAtWrite = 1;
  f.error = ENOSPC;
  return f;
}
WriteFault FailingSync() {
  WriteFault f;
  f.failFileSync = true;
  f.error = EIO;
  return f;
}

const StepCase kSteps[] = {
    {"Open", {}, true, "open", "Is a directory"},
    {"Write", FailingWrite(), false, "write", "No space left on device"},
    {"Sync", FailingSync(), false, "sync", "Input/output error"},
};

TEST_F(DeliveryNotices, LocalMailFileNoticeNamesTheStepThatFailed) {
  for (const StepCase& c : kSteps) {
    notices.clear();
    std::filesystem::remove_all(Path("mail/bob"));
    if (c.directory) std::filesystem::create_directories(Path("mail/bob"));
    WriteFault fault = c.fault;
    fault.onlyPathsWith = "/mail/bob";
    ArmWriteFault(fault);
    LocalDeliveryResult result = DeliverLocally("bob", Files(), false);
    DisarmWriteFault();
    EXPECT_EQ(result.kind, LocalDeliveryResult::Kind::Failed) << c.name;
    if (!c.directory) {
      EXPECT_TRUE(WriteFaultFired()) << c.name;
      EXPECT_EQ(Read(Path("mail/bob")), "") << c.name;
    }
    ASSERT_EQ(notices.size(), 1u) << c.name;
    EXPECT_EQ(notices[0].body, std::string("Can't ") + c.step +
                                   " local mail file: " + Path("mail") + "\\bob\n" + c.reason)
        << c.name;
  }
}

TEST_F(DeliveryNotices, OutFileNoticeNamesTheStepThatFailed) {
  std::string outFile = Path("users") + "\\bob\\OUTFILE.ML";
  for (char& ch : outFile) ch = char(toupper(static_cast<unsigned char>(ch)));
  for (const StepCase& c : kSteps) {
    if (c.directory) continue;  // an out file that cannot be opened: the catalogue's notice
    notices.clear();
    WriteFault fault = c.fault;
    fault.onlyPathsWith = "OUTFILE";
    ArmWriteFault(fault);
    SaveOutgoingCopy(Files(), SavedBody::Whole, "");
    DisarmWriteFault();
    EXPECT_TRUE(WriteFaultFired()) << c.name;
    ASSERT_EQ(notices.size(), 1u) << c.name;
    EXPECT_EQ(notices[0].body, std::string("Unable to ") + c.step + " the file\n" + outFile + "\n" +
                                   Centred(c.reason))
        << c.name;
  }
}

// Another process holds bob's mailbox for a while (as bob's own mailer
// does while it saves); the send waits, says whose mailbox it waits for,
// and delivers once the lock is free.
TEST_F(DeliveryNotices, ASendWaitingForABusyMailboxSaysSo) {
  const std::string box = Path("mail") + "\\bob";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  if (holder == 0) {
    MailLock lock;
    char held = LockMailFile(box, lock, true, 0) ? 'L' : 'F';
    (void)!write(ready[1], &held, 1);
    usleep(900 * 1000);
    UnlockMailFile(lock);
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'L');
  LocalDeliveryResult result = DeliverLocally("bob", Files(), false);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(result.kind, LocalDeliveryResult::Kind::Delivered);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].title, "Waiting");
  EXPECT_EQ(notices[0].body, "Waiting for bob's mailbox...");

  // A mailbox that is free is delivered to without a word.
  notices.clear();
  EXPECT_EQ(DeliverLocally("bob", Files(), false).kind, LocalDeliveryResult::Kind::Delivered);
  EXPECT_TRUE(notices.empty());
}

}  // namespace
