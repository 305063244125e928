#include "mailbox/mail_append.h"

#include <sys/stat.h>
#include <unistd.h>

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

// A link planted where a mail file is expected must not carry the message
// into the link's target: a symlink, a second hard link, or a symlink that
// appears while the writer waits for the lock.
TEST_F(MailAppendTest, LinksPlantedAsTheMailFileAreNotWrittenThrough) {
  std::string victim = dir + "/victim";
  WriteFileBytes(victim, "precious");
  ASSERT_EQ(symlink(victim.c_str(), (mailDir + "/alice").c_str()), 0);
  ASSERT_EQ(link(victim.c_str(), (mailDir + "/carol").c_str()), 0);
  struct Case {
    const char* name;
    int error;
  } cases[] = {{"alice", ELOOP}, {"carol", EMLINK}};
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_FALSE(AppendToMailFile(mailDir + "/" + c.name, Msg("Subject: x"))) << c.name;
    EXPECT_EQ(errno, c.error) << c.name;
    EXPECT_FALSE(FileExists(mailDir + "/" + c.name + ".lock")) << c.name;
  }
  EXPECT_EQ(ReadFileBytes(victim), "precious");
}

TEST_F(MailAppendTest, NewMailFilesAreGroupShared) {
  mode_t old = umask(0);
  ASSERT_TRUE(AppendToMailFile(mailDir + "/dave", Msg("Subject: x")));
  umask(old);
  struct stat st;
  ASSERT_EQ(stat((mailDir + "/dave").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
}

// A mail file whose last message has no line end (written by another
// program): the new separator must still start a line of its own, or the
// new message would be read as the tail of the old one.
TEST_F(MailAppendTest, TheAppendedMessageStartsOnALineOfItsOwn) {
  struct Case {
    const char* old;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"\x01\x01\x01\nSubject: a\n\nlast line", "\x01\x01\x01\nSubject: a\n\nlast line\n"},
      {"\x01\x01\x01\nSubject: a\n\nended\n", "\x01\x01\x01\nSubject: a\n\nended\n"},
      {"\x01\x01\x01\nSubject: a\r\n\r\nended\r\n", "\x01\x01\x01\nSubject: a\r\n\r\nended\r\n"},
  };
  for (const Case& c : cases) {
    WriteFileBytes(mbox, c.old);
    ASSERT_TRUE(AppendToMailFile(mbox, Msg("Subject: new")));
    EXPECT_EQ(ReadFileBytes(mbox), c.expected + Msg("Subject: new")) << c.old;
  }
}

}  // namespace
