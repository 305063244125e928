#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

#include "mailbox/mail_append.h"
#include "mailbox_test_support.h"
#include "platform/file_lock.h"

namespace {

const std::string kSep = "\x01\x01\x01\r\n";

// The subjects of the messages in a mailbox file.
std::multiset<std::string> Subjects(const std::string& bytes) {
  std::multiset<std::string> out;
  size_t pos = 0;
  while ((pos = bytes.find("Subject: ", pos)) != std::string::npos) {
    size_t end = bytes.find('\n', pos);
    out.insert(bytes.substr(pos + 9, end - pos - 9));
    pos = end;
  }
  return out;
}

class SaveTest : public MailboxTest {
 protected:
  std::string readFile, second, backup;

  void SetUp() override {
    MailboxTest::SetUp();
    readFile = userDir + "/bob/MSGFILE.ML";
    second = mailDir + "/bob.2nd";
    backup = mailDir + "/bob.bak";
    SetSaveLockWaitMs(200);
  }
  void TearDown() override {
    SetSaveWriteBlock(0);
    SetSaveLockWaitMs(0);
    MailboxTest::TearDown();
  }
  // A mailbox of messages with the subjects m1..mN, read into the index.
  std::string Prepare(int n) {
    std::string bytes;
    for (int i = 1; i <= n; ++i)
      bytes +=
          Msg("From: a@x\nSubject: m" + std::to_string(i), "line " + std::to_string(i) + "\r\n");
    WriteFileBytes(mbox, bytes);
    ReadMailbox(false);
    EXPECT_EQ(IndexCount(), static_cast<uint32_t>(n));
    return bytes;
  }
  void Mark(uint32_t i, uint8_t bits) { IndexSetStatusAt(i, kStatusFresh | bits); }
};

TEST_F(SaveTest, KeepsUnreadMovesReadDropsDeletedAndKeepsTheBackup) {
  std::string old = Prepare(3);
  Mark(0, kStatusRead);
  Mark(1, kStatusDeleted);
  ASSERT_TRUE(SaveMailbox());
  EXPECT_EQ(ReadFileBytes(mbox), kSep + "From: a@x\nSubject: m3\n\nline 3\r\n");
  EXPECT_EQ(ReadFileBytes(readFile), kSep + "From: a@x\nSubject: m1\n\nline 1\r\n");
  EXPECT_EQ(ReadFileBytes(backup), old);
  EXPECT_FALSE(FileExists(second));
  EXPECT_EQ(gState.recordedSize, 0u);
  EXPECT_TRUE(notices.empty());
  EXPECT_FALSE(FileExists(mbox + ".kv-saving"));
  EXPECT_FALSE(FileExists(mbox + ".lock"));
}

TEST_F(SaveTest, MovedSavedAndReadMovedMessages) {
  std::string old = Prepare(5);
  Mark(0, kStatusMoved);
  Mark(1, kStatusMoved | kStatusRead);  // read wins: the read file
  Mark(2, kStatusSaved);                // only in the backup
  IndexSeek(3);
  MoveMessage();
  MoveMessage();  // moved twice: stays
  AppendFileBytes(readFile, "earlier\r\n");
  ASSERT_TRUE(SaveMailbox());
  EXPECT_EQ(Subjects(ReadFileBytes(mbox)), (std::multiset<std::string>{"m4", "m5"}));
  EXPECT_EQ(Subjects(ReadFileBytes(second)), (std::multiset<std::string>{"m1"}));
  EXPECT_EQ(ReadFileBytes(readFile), "earlier\r\n" + kSep + "From: a@x\nSubject: m2\n\nline 2\r\n");
  EXPECT_EQ(ReadFileBytes(backup), old);
}

// A read or second file whose last line has no line end (its last message
// came from a mailbox that ended without one): the separator of the next
// message must start a line, or that message is read as part of the last.
TEST_F(SaveTest, TheReadAndSecondFilesGetALineEndBeforeTheNextMessage) {
  Prepare(2);
  Mark(0, kStatusRead);
  Mark(1, kStatusMoved);
  WriteFileBytes(readFile, kSep + "From: b@y\nSubject: old\n\nno line end");
  WriteFileBytes(second, kSep + "From: c@z\nSubject: old2\n\nno line end either");
  ASSERT_TRUE(SaveMailbox());
  EXPECT_EQ(ReadFileBytes(readFile), kSep + "From: b@y\nSubject: old\n\nno line end\r\n" + kSep +
                                         "From: a@x\nSubject: m1\n\nline 1\r\n");
  EXPECT_EQ(ReadFileBytes(second), kSep + "From: c@z\nSubject: old2\n\nno line end either\r\n" +
                                       kSep + "From: a@x\nSubject: m2\n\nline 2\r\n");
}

// Lines that only begin with Ctrl-A (binary data, a piece of a long line
// that happens to start with one) count as separators to the reader; the
// save keeps their bytes instead of writing a plain separator over them.
TEST_F(SaveTest, LinesThatOnlyBeginWithCtrlAKeepTheirBytes) {
  for (size_t at : {size_t(254), size_t(255), size_t(256)}) {
    std::string longLine = std::string(at, 'x') + "\x01" + std::string(300, 'y') + "\n";
    std::string old = Msg("From: a@x\nSubject: m1",
                          "text\n\x01"
                          "ACTION waves\x01\n" +
                              longLine) +
                      Msg("From: b@x\nSubject: m2");
    WriteFileBytes(mbox, old);
    ReadMailbox(false);
    ASSERT_TRUE(SaveMailbox()) << at;
    std::string saved = ReadFileBytes(mbox);
    for (size_t pos = 0; (pos = saved.find("\x01\x01\x01\r\n", pos)) != std::string::npos;)
      saved.erase(pos + 3, 1);
    EXPECT_EQ(saved, old) << at;
  }
}

// Such a line as the last line of a message (before the next separator, or
// at the end of the file) starts no message the index knows: the save keeps
// it all the same, however its message is marked, and the mailbox it is left
// in still begins as a mailbox.
TEST_F(SaveTest, ALineThatOnlyBeginsWithCtrlAKeepsItsBytesWhenNothingFollowsIt) {
  const std::string ctrlA = "\x01 a line of binary data\n";
  for (uint8_t mark : {uint8_t(0), kStatusRead, kStatusDeleted}) {
    std::string old = Msg("From: a@x\nSubject: m1", "text\n" + ctrlA) +
                      Msg("From: b@x\nSubject: m2", "last\n" + ctrlA);
    WriteFileBytes(mbox, old);
    WriteFileBytes(readFile, "");
    ReadMailbox(false);
    ASSERT_EQ(IndexCount(), 2u);
    Mark(0, mark);
    Mark(1, mark);
    ASSERT_TRUE(SaveMailbox());
    std::string kept = ReadFileBytes(mbox);
    if (!mark) {
      for (size_t pos = 0; (pos = kept.find(kSep, pos)) != std::string::npos;)
        kept.erase(pos + 3, 1);
      EXPECT_EQ(kept, old);
    } else {
      EXPECT_EQ(kept, kSep + ctrlA + ctrlA) << int(mark);
    }
  }
}

TEST_F(SaveTest, MailThatArrivedAfterTheReadOrDuringTheSaveStays) {
  Prepare(2);
  Mark(0, kStatusDeleted);
  AppendFileBytes(mbox, Msg("Subject: late1"));
  SetSaveBeforeReplaceHook([this] { AppendFileBytes(mbox, Msg("Subject: during")); });
  ASSERT_TRUE(SaveMailbox());
  std::string now = ReadFileBytes(mbox);
  EXPECT_EQ(Subjects(now), (std::multiset<std::string>{"m2", "late1", "during"}));
  EXPECT_EQ(now.substr(now.size() - 22), "Subject: during\n\nbody\n");  // at the end
  EXPECT_EQ(Subjects(ReadFileBytes(backup)),
            (std::multiset<std::string>{"m1", "m2", "late1", "during"}));
}

TEST_F(SaveTest, MessagesTheIndexDoesNotKnowStayInTheMailbox) {
  WriteFileBytes(mbox, Msg("Subject: m1") + "\x01\x01\x01\nSubject: noend\nX: y\n" +
                           Msg("Subject: m2") + "\x01\x01\x01\n");
  ReadMailbox(false);
  ASSERT_EQ(IndexCount(), 2u);
  Mark(0, kStatusDeleted);
  Mark(1, kStatusDeleted);
  ASSERT_TRUE(SaveMailbox());
  EXPECT_EQ(ReadFileBytes(mbox), kSep + "Subject: noend\nX: y\n");
}

TEST_F(SaveTest, BackupAndSecondFileNames) {
  EXPECT_EQ(SaveNamesFor("C:\\MAIL.D\\bob").backup, "C:\\MAIL.D\\bob.bak");
  EXPECT_EQ(SaveNamesFor("C:\\MAIL.D\\bob").second, "C:\\MAIL.D\\bob.2nd");
  EXPECT_EQ(SaveNamesFor("C:\\MAIL\\bob.2nd").backup, "C:\\MAIL\\bob.bak");
  EXPECT_EQ(SaveNamesFor("C:\\MAIL\\bob.2nd").second, "C:\\MAIL\\bob.2nd");
  EXPECT_EQ(SaveNamesFor("/m.d/x.y.z").backup, "/m.d/x.bak");
}

TEST_F(SaveTest, SavingTheSecondFileItselfKeepsMovedMessagesInIt) {
  gState.mailboxPath = mbox = second;
  Prepare(2);
  Mark(0, kStatusMoved);
  ASSERT_TRUE(SaveMailbox());
  EXPECT_EQ(Subjects(ReadFileBytes(second)), (std::multiset<std::string>{"m1", "m2"}));
  EXPECT_TRUE(FileExists(backup));
}

TEST_F(SaveTest, AMailboxNamedLikeItsBackupIsNotLost) {
  gState.mailboxPath = mbox = mailDir + "/old.bak";
  std::string old = Prepare(2);
  Mark(0, kStatusDeleted);
  ASSERT_TRUE(SaveMailbox());
  EXPECT_EQ(Subjects(ReadFileBytes(mbox)), (std::multiset<std::string>{"m2"}));
  EXPECT_EQ(ReadFileBytes(mbox + ".bak"), old);
}

TEST_F(SaveTest, BusyLockIsReportedAndNothingIsWritten) {
  std::string old = Prepare(2);
  Mark(0, kStatusDeleted);
  MailLock held;
  ASSERT_TRUE(LockMailFile(mbox, held, false, 100));
  EXPECT_FALSE(SaveMailbox());
  EXPECT_TRUE(Noticed("locked"));
  EXPECT_EQ(ReadFileBytes(mbox), old);
  EXPECT_FALSE(FileExists(backup));
  UnlockMailFile(held);

  // A busy read file keeps the read messages in the mailbox.
  notices.clear();
  Mark(0, kStatusRead);
  AppendFileBytes(readFile, "");
  ASSERT_TRUE(LockMailFile(readFile, held, false, 100));
  ASSERT_TRUE(SaveMailbox());
  EXPECT_TRUE(Noticed("Cannot lock"));
  EXPECT_EQ(Subjects(ReadFileBytes(mbox)), (std::multiset<std::string>{"m1", "m2"}));
  EXPECT_EQ(ReadFileBytes(readFile), "");
}

// A read file or second file that is a link into someone else's file is
// not written through: its messages stay in the mailbox and the link's
// target keeps every byte.
TEST_F(SaveTest, ALinkAsTheReadOrSecondFileWritesNothingThroughIt) {
  std::string victim = dir + "/victim";
  for (bool hard : {false, true}) {
    WriteFileBytes(victim, "precious");
    std::remove(readFile.c_str());
    std::remove(second.c_str());
    if (hard) {
      ASSERT_EQ(link(victim.c_str(), readFile.c_str()), 0);
      ASSERT_EQ(link(victim.c_str(), second.c_str()), 0);
    } else {
      ASSERT_EQ(symlink(victim.c_str(), readFile.c_str()), 0);
      ASSERT_EQ(symlink(victim.c_str(), second.c_str()), 0);
    }
    notices.clear();
    Prepare(2);
    Mark(0, kStatusRead);
    Mark(1, kStatusMoved);
    ASSERT_TRUE(SaveMailbox());
    EXPECT_EQ(Subjects(ReadFileBytes(mbox)), (std::multiset<std::string>{"m1", "m2"})) << hard;
    EXPECT_EQ(ReadFileBytes(victim), "precious") << hard;
    EXPECT_TRUE(Noticed("MSGFILE.ML")) << hard;
    EXPECT_TRUE(Noticed("bob.2nd")) << hard;
  }
}

// A save cut short after its backup became a second name of the mailbox
// drops that name again, so that later appends and saves still accept the
// mailbox.
TEST_F(SaveTest, AnAbandonedSaveLeavesTheMailboxWithOneName) {
  std::string old = Prepare(2);
  Mark(0, kStatusDeleted);
  // Mail that comes in once the backup name is made, and the disk is full.
  SetSaveBeforeReplaceHook([&] {
    AppendFileBytes(mbox, Msg("Subject: late"));
    ArmWriteFault({1, ENOSPC, false, true});
  });
  EXPECT_FALSE(SaveMailbox());
  SetSaveBeforeReplaceHook(nullptr);
  DisarmWriteFault();
  EXPECT_TRUE(Noticed("write new mailbox failure"));
  EXPECT_EQ(ReadFileBytes(mbox), old + Msg("Subject: late"));
  struct stat st;
  ASSERT_EQ(stat(mbox.c_str(), &st), 0);
  EXPECT_EQ(st.st_nlink, 1u);
  ReadMailbox(false);
  Mark(0, kStatusDeleted);
  ASSERT_TRUE(SaveMailbox());
  EXPECT_EQ(Subjects(ReadFileBytes(mbox)), (std::multiset<std::string>{"m2", "late"}));
}

// A save killed once the old file has a second name (its backup name, or
// that name's temporary one, before the new mailbox is put in place) leaves
// the mailbox with two names. The next delivery and the next save, holding
// the mailbox's lock, know that name for the dead save's and drop it: the
// mailbox is delivered to, read and saved again, nothing lost or doubled.
TEST_F(SaveTest, ASaveKilledWhileTheBackupIsASecondNameLeavesLaterSavesWorking) {
  const struct {
    const char* name;
    std::function<void()> kill;
  } cases[] = {
      {"killed before the new mailbox is put in place",
       [this] {
         Mark(0, kStatusDeleted);
         pid_t child = fork();
         ASSERT_GE(child, 0);
         if (child == 0) {
           SetSaveBeforeReplaceHook([] { _exit(137); });
           _exit(SaveMailbox() ? 0 : 1);
         }
         int status = 0;
         waitpid(child, &status, 0);
         ASSERT_TRUE(WIFEXITED(status));
         ASSERT_EQ(WEXITSTATUS(status), 137);
       }},
      {"killed between the backup's link and its rename",
       [this] { ASSERT_EQ(link(mbox.c_str(), (backup + ".kv-saving").c_str()), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    notices.clear();
    std::system(("rm -f " + backup + "*").c_str());
    std::string old = Prepare(3);
    c.kill();
    struct stat st;
    ASSERT_EQ(stat(mbox.c_str(), &st), 0);
    ASSERT_EQ(st.st_nlink, 2u);
    const std::string delivered = Msg("From: c@y\nSubject: delivered");
    // Only a delivery to the mailbox drops the name; any other append
    // refuses the file as before.
    EXPECT_FALSE(AppendToMailFile(mbox, delivered, 200));
    EXPECT_EQ(errno, EMLINK);
    MailAppendOptions delivery;
    delivery.waitMs = 200;
    delivery.dropLeftSaveLink = true;
    MailAppendFailure failure;
    ASSERT_TRUE(AppendToMailFile(mbox, delivered, delivery, failure))
        << std::strerror(failure.error);
    ReadMailbox(false);
    ASSERT_EQ(IndexCount(), 4u);
    Mark(0, kStatusDeleted);
    ASSERT_TRUE(SaveMailbox()) << (notices.empty() ? "" : notices.back().body);
    EXPECT_EQ(Subjects(ReadFileBytes(mbox)), (std::multiset<std::string>{"m2", "m3", "delivered"}));
    EXPECT_EQ(ReadFileBytes(backup), old + delivered);
    ASSERT_EQ(stat(mbox.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_FALSE(FileExists(backup + ".kv-saving"));
    EXPECT_TRUE(notices.empty());
  }
}

TEST_F(SaveTest, AnIndexThatNoLongerDescribesTheFileSavesNothing) {
  Prepare(2);
  Mark(0, kStatusDeleted);
  std::string other = Msg("Subject: other");
  WriteFileBytes(mbox + ".x", other);
  rename((mbox + ".x").c_str(), mbox.c_str());
  EXPECT_FALSE(SaveMailbox());
  EXPECT_EQ(ReadFileBytes(mbox), other);
  EXPECT_TRUE(Noticed("has changed"));
  // A second save without a new read is refused too: the index describes the backup.
  ReadMailbox(false);
  ASSERT_TRUE(SaveMailbox());
  EXPECT_FALSE(SaveMailbox());
}

// Every write of a small save fails in turn (a full disk, an I/O error):
// each failure is reported, the mailbox and the read and second files stay
// exactly as they were, and the next save does the whole job.
struct FaultCase {
  int error;
  bool copyBackup;
};

class SaveFaultTest : public SaveTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SaveFaultTest, EveryWriteFailureLeavesEverythingAsItWas) {
  SetSaveWriteBlock(1);
  SetSaveBackupByCopy(GetParam().copyBackup);
  std::string old = Prepare(6);
  WriteFileBytes(readFile, "before\r\n");
  int failures = 0;
  for (int n = 1; n < 400; ++n) {
    for (uint32_t i = 0; i < 6; ++i) IndexSetStatusAt(i, kStatusFresh);
    Mark(0, kStatusRead);
    Mark(1, kStatusDeleted);
    Mark(2, kStatusMoved);
    Mark(4, kStatusRead);
    notices.clear();
    ArmWriteFault({n, GetParam().error, false, true});
    bool saved = SaveMailbox();
    DisarmWriteFault();
    if (saved) {
      EXPECT_TRUE(notices.empty());
      break;
    }
    ++failures;
    SCOPED_TRACE("write " + std::to_string(n));
    ASSERT_FALSE(notices.empty());
    EXPECT_TRUE(Noticed("The mailbox was left as it was.")) << notices[0].body;
    EXPECT_EQ(ReadFileBytes(mbox), old);
    EXPECT_EQ(ReadFileBytes(readFile), "before\r\n");
    EXPECT_EQ(ReadFileBytes(second), "");
    EXPECT_FALSE(FileExists(mbox + ".kv-saving"));
    ReadMailbox(false);  // as the user would after the failure
  }
  EXPECT_GT(failures, 10);
  EXPECT_EQ(Subjects(ReadFileBytes(mbox)), (std::multiset<std::string>{"m4", "m6"}));
  EXPECT_EQ(Subjects(ReadFileBytes(readFile)), (std::multiset<std::string>{"m1", "m5"}));
  EXPECT_EQ(Subjects(ReadFileBytes(second)), (std::multiset<std::string>{"m3"}));
  EXPECT_EQ(ReadFileBytes(backup), old);
}

INSTANTIATE_TEST_SUITE_P(Errors, SaveFaultTest,
                         ::testing::Values(FaultCase{ENOSPC, false}, FaultCase{EIO, false},
                                           FaultCase{ENOSPC, true}));

// The process stops dead (as under kill -9) at every write of a small save:
// every message of the old mailbox is still in the mailbox or its backup,
// and a later save finishes the job.
class SaveKillTest : public SaveTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveKillTest, StoppingDeadAtAnyWriteLosesNoMessage) {
  SetSaveWriteBlock(1);
  SetSaveBackupByCopy(GetParam());
  const std::multiset<std::string> all = {"m1", "m2", "m3", "m4", "m5"};
  int kills = 0;
  for (int n = 1; n < 400; ++n) {
    std::string old = Prepare(5);
    std::system(("rm -f " + readFile + " " + second + " " + backup).c_str());
    Mark(0, kStatusRead);
    Mark(1, kStatusDeleted);
    Mark(3, kStatusMoved);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ArmWriteFault({n, EIO, true, true});
      _exit(SaveMailbox() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    std::multiset<std::string> kept = Subjects(ReadFileBytes(mbox));
    std::multiset<std::string> backed = Subjects(ReadFileBytes(backup));
    for (const std::string& s : all)
      EXPECT_TRUE(kept.count(s) || backed.count(s)) << s << " lost at write " << n;
    if (WEXITSTATUS(status) == 0) break;
    ASSERT_EQ(WEXITSTATUS(status), 137);
    ++kills;
    // The dead process's dotlock is broken once it is old enough.
    struct timeval old10[2] = {{time(nullptr) - 600, 0}, {time(nullptr) - 600, 0}};
    for (const std::string& f : {mbox, readFile, second})
      if (FileExists(f + ".lock")) utimes((f + ".lock").c_str(), old10);
    // Recovery: the next read and save work and keep the promise.
    ReadMailbox(false);
    ASSERT_TRUE(SaveMailbox()) << (notices.empty() ? "" : notices.back().body);
    WriteFileBytes(mbox, old);
  }
  EXPECT_GT(kills, 10);
}

INSTANTIATE_TEST_SUITE_P(Backup, SaveKillTest, ::testing::Values(false, true));

// The failures that come after the backup exists: each leaves the mailbox
// as it was, cuts the read file back and says what happened.
struct LateFailure {
  const char* name;
  std::function<void(const std::string& mbox)> hook;  // run just before the rename
  const char* notice;
};

TEST_F(SaveTest, FailuresAfterTheBackupLeaveTheMailboxAsItWas) {
  const LateFailure cases[] = {
      // The new file is taken away under the save: the rename fails.
      {"rename fails", [](const std::string& m) { unlink((m + ".kv-saving").c_str()); },
       "Cannot replace the mailbox:"},
  };
  for (const LateFailure& c : cases) {
    SCOPED_TRACE(c.name);
    notices.clear();
    std::string old = Prepare(3);
    AppendFileBytes(readFile, "earlier\r\n");
    Mark(0, kStatusRead);
    SetSaveBeforeRenameHook([&] { c.hook(mbox); });
    EXPECT_FALSE(SaveMailbox());
    SetSaveBeforeRenameHook(nullptr);
    EXPECT_EQ(ReadFileBytes(mbox), old);
    EXPECT_EQ(ReadFileBytes(readFile), "earlier\r\n");
    EXPECT_FALSE(FileExists(mbox + ".kv-saving"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].body.find(c.notice), std::string::npos) << notices[0].body;
    std::remove(readFile.c_str());
  }
}

TEST_F(SaveTest, AMailboxReplacedDuringTheSaveIsLeftToItsNewOwner) {
  Prepare(3);
  AppendFileBytes(readFile, "earlier\r\n");
  Mark(0, kStatusRead);
  const std::string other = Msg("Subject: put in place by another program");
  SetSaveBeforeReplaceHook([&] {
    WriteFileBytes(mbox + ".other", other);
    std::rename((mbox + ".other").c_str(), mbox.c_str());
  });
  EXPECT_FALSE(SaveMailbox());
  EXPECT_EQ(ReadFileBytes(mbox), other);
  EXPECT_EQ(ReadFileBytes(readFile), "earlier\r\n");
  EXPECT_FALSE(FileExists(mbox + ".kv-saving"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].body.find("replaced during the save"), std::string::npos);
}

// A writer that takes no lock adds to the old file after the last check:
// its message follows the new mailbox's messages.
TEST_F(SaveTest, ALateWriterWithoutTheLockLosesNothing) {
  Prepare(3);
  Mark(1, kStatusDeleted);
  SetSaveBeforeRenameHook([this] { AppendFileBytes(mbox, Msg("Subject: late")); });
  ASSERT_TRUE(SaveMailbox());
  std::string now = ReadFileBytes(mbox);
  EXPECT_EQ(Subjects(now), (std::multiset<std::string>{"m1", "m3", "late"}));
  EXPECT_EQ(now.substr(now.size() - 21), "\nSubject: late\n\nbody\n");
  EXPECT_TRUE(notices.empty());
}

// A disk that fails to read in the middle of the mailbox: the save writes
// nothing, cuts the read file back and says why.
TEST_F(SaveTest, AReadErrorDuringTheSaveAbandonsIt) {
  std::string bytes;
  for (int i = 1; i <= 3000; ++i)
    bytes += Msg("From: a@x\nSubject: m" + std::to_string(i), std::string(500, 'x') + "\n");
  WriteFileBytes(mbox, bytes);
  ReadMailbox(false);
  ASSERT_EQ(IndexCount(), 3000u);
  AppendFileBytes(readFile, "earlier\r\n");
  Mark(0, kStatusRead);
  ArmReadFault({.failAtRead = 2});  // the mailbox is read in blocks of 1 MB
  EXPECT_FALSE(SaveMailbox());
  ASSERT_TRUE(ReadFaultFired());
  DisarmReadFault();
  EXPECT_EQ(ReadFileBytes(mbox), bytes);
  EXPECT_EQ(ReadFileBytes(readFile), "earlier\r\n");
  EXPECT_FALSE(FileExists(mbox + ".kv-saving"));
  EXPECT_FALSE(FileExists(backup));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].body.find("Cannot read the mailbox"), std::string::npos);
  EXPECT_NE(notices[0].body.find("Input/output error"), std::string::npos);
}

// The read file follows the append rule of every text file: an end-of-file
// mark and NUL padding a DOS program left at its end are cut off first.
TEST_F(SaveTest, TheReadFileLosesItsDosEndOfFilePaddingFirst) {
  std::string text = std::string(200, 't') + "\r\n";
  WriteFileBytes(readFile, text + "\x1a" + std::string(20, '\0'));
  Prepare(2);
  Mark(0, kStatusRead);
  ASSERT_TRUE(SaveMailbox());
  EXPECT_EQ(ReadFileBytes(readFile), text + kSep + "From: a@x\nSubject: m1\n\nline 1\r\n");
}

TEST_F(SaveTest, AFailedSavePutsTheReadFilesPaddingBack) {
  const std::string padded = std::string(200, 't') + "\r\n\x1a" + std::string(20, '\0');
  WriteFileBytes(readFile, padded);
  Prepare(2);
  Mark(0, kStatusRead);
  ArmWriteFault({.failAtWrite = 1, .error = ENOSPC});
  EXPECT_FALSE(SaveMailbox());
  ASSERT_TRUE(WriteFaultFired());
  DisarmWriteFault();
  EXPECT_EQ(ReadFileBytes(readFile), padded);
}

// A save killed with kill -9 leaves its new file; the next save removes it.
TEST_F(SaveTest, AStaleNewFileOfAKilledSaveIsRemovedByTheNextSave) {
  std::string old = Prepare(2);
  WriteFileBytes(mbox + ".kv-saving", "half a new mailbox");
  WriteFileBytes(backup + ".kv-saving", "half a backup");
  Mark(0, kStatusDeleted);
  ASSERT_TRUE(SaveMailbox());
  EXPECT_EQ(Subjects(ReadFileBytes(mbox)), (std::multiset<std::string>{"m2"}));
  EXPECT_EQ(ReadFileBytes(backup), old);
  EXPECT_FALSE(FileExists(mbox + ".kv-saving"));
  EXPECT_FALSE(FileExists(backup + ".kv-saving"));
}

TEST_F(SaveTest, AFailedDirectorySyncAfterTheSaveIsReported) {
  Prepare(2);
  Mark(0, kStatusDeleted);
  ArmWriteFault({.error = EIO, .failDirectorySync = true});
  EXPECT_TRUE(SaveMailbox());
  ASSERT_TRUE(WriteFaultFired());
  DisarmWriteFault();
  EXPECT_EQ(Subjects(ReadFileBytes(mbox)), (std::multiset<std::string>{"m2"}));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].body.find("its directory could not be synced"), std::string::npos);
}

}  // namespace
