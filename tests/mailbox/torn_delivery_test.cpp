// kill -9 during a large local delivery: the appender dies in the middle of
// a 20 MB record, at any point of it, and the next process that takes the
// mailbox's lock (the next delivery, the recipient's reader) finds no torn
// message. Thirty kills, at chosen points of the record in each of the two
// mailboxes and at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "mailbox/record_append.h"
#include "mailbox_test_support.h"
#include "platform/file_lock.h"

namespace {

constexpr size_t kMessageBytes = 20 * 1024 * 1024;
constexpr int kKills = 30;
// Whole records a mailbox may gather before the test empties it again.
constexpr int kRecordsKept = 2;

MessageText LargeMessage() {
  MessageText text;
  text.header = "From: bob@testhost\nTo: alice, root\nSubject: The whole report\n";
  char line[80];
  for (unsigned n = 0; text.body.size() < kMessageBytes; ++n) {
    snprintf(line, sizeof line, "%08u the report goes on, line after line, to its very end.\n", n);
    text.body += line;
  }
  text.body += "END OF THE REPORT\n";
  return text;
}

uint64_t FileLength(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

class TornDelivery : public MailboxTest {};

TEST_F(TornDelivery, KillsDuringALargeDeliveryLeaveNoTornMessage) {
  const MessageText text = LargeMessage();
  const std::string record = MessageRecordBytes(text);
  const std::string initial = Msg("Subject: already there");
  const std::string boxes[] = {mailDir + "/alice", mailDir + "/root"};
  for (const std::string& box : boxes) WriteFileBytes(box, initial);
  int whole[2] = {0, 0};  // whole records in each mailbox
  int torn = 0;           // kills that left a mailbox between two records

  std::mt19937 random(22);
  for (int kill = 0; kill < kKills; ++kill) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (const std::string& box : boxes)
        if (!AppendMessageRecord(box, text)) _exit(1);
      _exit(0);
    }
    // Where it dies: a third of the kills at a point of alice's record,
    // a third in root's, a third at a random moment up to 600 ms.
    const int mode = kill % 3;
    if (mode == 2) {
      usleep(std::uniform_int_distribution<useconds_t>(0, 600000)(random));
    } else {
      const uint64_t point = initial.size() + whole[mode] * record.size() +
                             std::uniform_int_distribution<uint64_t>(1, record.size() - 1)(random);
      int status;
      while (FileLength(boxes[mode]) < point && waitpid(child, &status, WNOHANG) == 0) usleep(100);
    }
    ::kill(child, SIGKILL);
    int status;
    waitpid(child, &status, 0);

    for (int b = 0; b < 2; ++b) {
      const uint64_t length = FileLength(boxes[b]);
      const uint64_t written = length - initial.size() - whole[b] * record.size();
      if (written != 0 && written != record.size()) ++torn;
      // The next process to take the lock: as the recipient's reader does.
      {
        MailLock lock;
        ASSERT_TRUE(LockMailFile(boxes[b], lock, false, 0)) << kill;
      }
      const std::string bytes = ReadFileBytes(boxes[b]);
      ASSERT_EQ((bytes.size() - initial.size()) % record.size(), 0u)
          << "kill " << kill << ": a torn message in " << boxes[b];
      whole[b] = int((bytes.size() - initial.size()) / record.size());
      std::string expected = initial;
      for (int n = 0; n < whole[b]; ++n) expected += record;
      ASSERT_TRUE(bytes == expected) << "kill " << kill << ": " << boxes[b] << " is not whole";
      EXPECT_FALSE(FileExists(boxes[b] + ".lock.append"));
      if (whole[b] >= kRecordsKept) {
        WriteFileBytes(boxes[b], initial);
        whole[b] = 0;
      }
    }
  }
  // The kills did land in the middle of records.
  EXPECT_GE(torn, kKills / 3);
}

}  // namespace
