// The spool file writer never replaces a job that waits: a taken name makes
// the whole job (or request) start again with fresh numbers; its temporary
// files lie outside "C" and "D"; the ones a killed writer left are removed.
#include "spool/spool_file.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "config/session.h"
#include "spool/spool.h"
#include "spool_test_support.h"

namespace {

class SpoolFileTest : public SpoolTest {
 protected:
  void SetUp() override {
    SpoolTest::SetUp();
    header = WriteFile("work/header", "From: bob@my.dom\nTo: joe@bar\n");
    message = WriteFile("work/message", "new mail\n");
  }
  void TearDown() override {
    SetReplaceLinksUnavailable(false);
    SpoolTest::TearDown();
  }
  std::vector<std::string> Files(const std::string& kind) {
    return ListDir(SpoolDir() + "/bar/" + kind);
  }
  // Puts a waiting job's file under the name the spool name hashes to.
  void PlaceWaiting(const std::string& spoolName) {
    std::string host = SpoolHostPath(spoolName, "bar");
    WriteFile(host.substr(HostRoot().size() + 1), "waiting job\n");
  }
  std::string header, message;
};

struct TakenCase {
  const char* name;
  const char* waiting;  // the spool name of the file that waits
  bool linkless;
};

class TakenNameTest : public SpoolFileTest, public ::testing::WithParamInterface<TakenCase> {};

// With the counter at 0 the job would be D.mysite0001, D.mysite0002 and
// C.bar0002; one of them waits already. The waiting file stays as it was, no
// file of the first attempt is left, and the job is written whole with the
// numbers 3 and 4.
TEST_P(TakenNameTest, AWaitingJobIsNeverReplaced) {
  SetReplaceLinksUnavailable(GetParam().linkless);
  PlaceWaiting(GetParam().waiting);
  QueueMailJob({.header = header, .body = message}, {.system = "bar", .recipients = "joe"}, false);
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(exits.empty());
  EXPECT_EQ(ReadFile(SpoolHostPath(GetParam().waiting, "bar")), "waiting job\n");
  EXPECT_EQ(Sequence(), 4);
  EXPECT_EQ(ReadFile(SpoolHostPath("C.bar0004", "bar")),
            "S D.mysite0003 D.bar0003 bob - D.bar0003 0666 bob\n"
            "S D.mysite0004 X.bar0004 bob - X.bar0004 0666 bob\n");
  EXPECT_EQ(ReadFile(SpoolHostPath("D.mysite0003", "bar")),
            "From: bob@my.dom\nTo: joe@bar\n\nnew mail\n");
  // The waiting file and the new job's files, nothing else.
  std::vector<std::string> all = Files("C");
  for (const std::string& d : Files("D")) all.push_back(d);
  EXPECT_EQ(all.size(), 4u);
  EXPECT_EQ(ListDir(SpoolDir() + "/bar"), (std::vector<std::string>{"C", "D"}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, TakenNameTest,
    ::testing::Values(TakenCase{"DataFile", "D.mysite0001", false},
                      TakenCase{"ExecuteFile", "D.mysite0002", false},
                      TakenCase{"CommandFile", "C.bar0002", false},
                      TakenCase{"CommandFileWithoutHardLinks", "C.bar0002", true},
                      TakenCase{"DataFileWithoutHardLinks", "D.mysite0001", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpoolFileTest, ATakenRequestNameGetsAFreshNumber) {
  PlaceWaiting("C.bar0001");
  EXPECT_TRUE(WriteSendRequests("bar", "~", {"C:\\A"}));
  EXPECT_EQ(ReadFile(SpoolHostPath("C.bar0001", "bar")), "waiting job\n");
  EXPECT_EQ(ReadFile(SpoolHostPath("C.bar0002", "bar")), "S C:/A ~ bob - D.0 0666 bob\n");
  EXPECT_EQ(Sequence(), 2);

  RemoteExecutionJob job;
  job.commandPart = "ls ";
  PlaceWaiting("C.bar0003");
  EXPECT_TRUE(WriteRemoteExecutionJob("bar", 3, job));
  EXPECT_EQ(ReadFile(SpoolHostPath("C.bar0003", "bar")), "waiting job\n");
  EXPECT_EQ(ReadFile(SpoolHostPath("C.bar0004", "bar")),
            "S D.bar0004 X.bar0004 bob - D.bar0004 0666 bob\n");
  // The execute file of the first try is gone with its job.
  EXPECT_FALSE(Exists(SpoolHostPath("D.bar0003", "bar")));
  EXPECT_TRUE(notices.empty());
}

TEST_F(SpoolFileTest, APollStillReplacesTheWaitingPoll) {
  WriteFile("spool/bar/C/C.0", "old poll\r\n");
  EXPECT_TRUE(WritePollRequest("bar"));
  EXPECT_EQ(ReadFile(SpoolDir() + "/bar/C/C.0"), "P /dev/null ~ cron - /dev/null 666\r\n");
}

TEST_F(SpoolFileTest, TemporaryFilesLieInTheSystemsDirectoryNotInC) {
  std::string target = SpoolPath("C.bar0001", "bar");
  SpoolFileWriter writer;
  ASSERT_TRUE(BeginSpoolFile(writer, target));
  AppendSpoolFile(writer, "S x y bob - D.0 0666 bob\n");
  EXPECT_TRUE(Files("C").empty());
  std::vector<std::string> inSystem = ListDir(SpoolDir() + "/bar");
  ASSERT_EQ(inSystem.size(), 2u);  // "C" and the temporary file
  EXPECT_EQ(inSystem[0].rfind(kSpoolTempPrefix, 0), 0u) << inSystem[0];
  ASSERT_TRUE(CommitSpoolFile(writer));
  EXPECT_EQ(Files("C").size(), 1u);
  EXPECT_EQ(ListDir(SpoolDir() + "/bar"), std::vector<std::string>{"C"});
}

TEST_F(SpoolFileTest, AKindDirectorySpelledInLowerCaseStillKeepsTheTemporaryFileOut) {
  WriteFile("spool/bar/c/keep", "");
  SpoolFileWriter writer;
  ASSERT_TRUE(BeginSpoolFile(writer, SpoolPath("C.bar0001", "bar")));
  EXPECT_EQ(ListDir(SpoolDir() + "/bar/c"), std::vector<std::string>{"keep"});
  EXPECT_EQ(ListDir(SpoolDir() + "/bar").size(), 2u);  // "c" and the temporary file
  ASSERT_TRUE(CommitSpoolFile(writer));
  EXPECT_EQ(ListDir(SpoolDir() + "/bar/c").size(), 2u);
}

// A writer killed before its commit leaves its temporary file; the next
// spool write into that system's directory removes it, but never the file
// of a writer that still runs.
TEST_F(SpoolFileTest, StaleTemporaryFilesOfKilledWritersAreRemoved) {
  pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  std::string stale = std::string(kSpoolTempPrefix) + "12345678.9a." + std::to_string(gone) + ".1";
  std::string live =
      std::string(kSpoolTempPrefix) + "12345678.9b." + std::to_string(getppid()) + ".1";
  WriteFile("spool/bar/" + stale, "half a job");
  WriteFile("spool/bar/" + live, "being written");
  EXPECT_TRUE(WriteSendRequests("bar", "~", {"C:\\A"}));
  EXPECT_FALSE(Exists(SpoolDir() + "/bar/" + stale));
  EXPECT_TRUE(Exists(SpoolDir() + "/bar/" + live));
}

// Files that cannot be synced are said, and no command file names them:
// after a crash it could name files that are short or gone.
TEST_F(SpoolFileTest, AFailedSyncBeforeTheCommandFileQueuesNothing) {
  ArmWriteFault({.error = EIO, .failDirectorySync = true});
  EXPECT_EQ(QueueMailJob({.header = header, .body = message},
                         {.system = "bar", .recipients = "joe"}, false),
            MailJobResult::Fatal);
  ASSERT_TRUE(WriteFaultFired());
  DisarmWriteFault();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body, "Cannot sync the spool directory of " + gState.paths.spool +
                                 "\\bar\nInput/output error");
  EXPECT_TRUE(Files("C").empty());
  EXPECT_TRUE(Files("D").empty());
}

}  // namespace
