#include "mailbox/mail_append.h"

#include "mailbox_test_support.h"
#include "platform/file_lock.h"

namespace {

using MailAppendTest = MailboxTest;

TEST_F(MailAppendTest, AppendsUnderTheLockAndCreatesDirectories) {
  std::string path = dir + "/new/dir/bob";
  ASSERT_TRUE(AppendToMailFile(path, Msg("Subject: one")));
  ASSERT_TRUE(AppendToMailFile(path, Msg("Subject: two")));
  EXPECT_EQ(ReadFileBytes(path), Msg("Subject: one") + Msg("Subject: two"));
  EXPECT_FALSE(FileExists(path + ".lock"));
}

TEST_F(MailAppendTest, AFailedWriteLeavesTheFileAsItWas) {
  WriteFileBytes(mbox, Msg("Subject: one"));
  for (int error : {ENOSPC, EIO}) {
    ArmWriteFault({1, error, false, true});
    EXPECT_FALSE(AppendToMailFile(mbox, Msg("Subject: two")));
    EXPECT_EQ(errno, error);
    DisarmWriteFault();
    EXPECT_EQ(ReadFileBytes(mbox), Msg("Subject: one"));
  }
}

TEST_F(MailAppendTest, ABusyLockIsNotWrittenThrough) {
  WriteFileBytes(mbox, "x");
  MailLock held;
  ASSERT_TRUE(LockMailFile(mbox, held, false, 100));
  EXPECT_FALSE(AppendToMailFile(mbox, "y", 50));
  EXPECT_EQ(errno, EWOULDBLOCK);
  EXPECT_EQ(ReadFileBytes(mbox), "x");
}

}  // namespace
