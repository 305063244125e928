// The read side of the spool tree: listing command files, reading one,
// rewriting it in place and deleting the files a request names.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "config/session.h"
#include "platform/dos_file.h"
#include "spool/spool.h"
#include "spool_test_support.h"

namespace {

class SpoolReadingTest : public SpoolTest {
 protected:
  // Writes straight to the name on disk, without the hashing of SpoolPath, so a test may use short
  // names such as "a"; the host path comes back for later checks.
  std::string CFile(const std::string& name, const std::string& text,
                    const std::string& system = "bar") {
    return WriteFile("spool/" + system + "/C/" + name, text);
  }
  static std::vector<std::string> Names(const std::vector<CommandFileInfo>& files) {
    std::vector<std::string> names;
    for (const CommandFileInfo& f : files) names.push_back(f.name);
    return names;
  }
  static long long MTime(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 ? (long long)st.st_mtime : -1;
  }
};

TEST_F(SpoolReadingTest, ListingSkipsTemporaryFilesAndDirectories) {
  CFile("032744f9.27", "S a b c\n");
  CFile("C.0", "P /dev/null ~ cron - /dev/null 666\r\n");
  CFile(".~032744fa.27.123.1", "S half");
  // WriteFile makes the missing directories, so this puts a directory named "sub" into C, which
  // the listing has to leave out.
  WriteFile("spool/bar/C/sub/x", "");
  EXPECT_EQ(Names(ListCommandFiles("bar")), (std::vector<std::string>{"032744f9.27", "C.0"}));
  EXPECT_TRUE(ListCommandFiles("nosuch").empty());
  EXPECT_TRUE(ListCommandFiles("..").empty());
}

TEST_F(SpoolReadingTest, LinesAreReadAsTextAndKeptWhole) {
  // 223 characters in all: a reader with a short line buffer would cut or split it. The text
  // around it mixes CR LF, a bare LF and a last line with no end at all.
  std::string longLine = "S " + std::string(200, 'x') + " ~ bob - D.0 0666 bob";
  CFile("a", "S one\r\nR two\n" + longLine + "\nlast");
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadCommandFile("bar", "a", lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"S one", "R two", longLine, "last"}));
  EXPECT_FALSE(ReadCommandFile("bar", "missing", lines));
  EXPECT_FALSE(ReadCommandFile("bar", "../../kovala/sequence", lines));
}

TEST_F(SpoolReadingTest, ARewriteEndsLinesWithCrLfAndKeepsTheJobsTime) {
  std::string host = CFile("a", "S one\nS two\nS three\n");
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, host.c_str(), old, 0);
  EXPECT_EQ(RewriteCommandFile("bar", "a", {"S one", "S two", "S three"}, {"S one", "S three"}),
            CommandFileRewrite::Written);
  EXPECT_EQ(ReadFile(host), "S one\r\nS three\r\n");
  EXPECT_EQ(MTime(host), 1000000000);
  // Nothing is left behind, neither in C nor in the system's directory.
  EXPECT_EQ(ListDir(SpoolDir() + "/bar/C"), std::vector<std::string>{"a"});
  EXPECT_EQ(ListDir(SpoolDir() + "/bar"), std::vector<std::string>{"C"});
}

TEST_F(SpoolReadingTest, AJobTheEngineFinishedIsNotMadeAgain) {
  std::string host = CFile("a", "S one\n");
  unlink(host.c_str());
  EXPECT_EQ(RewriteCommandFile("bar", "a", {"S one"}, {}), CommandFileRewrite::Gone);
  EXPECT_FALSE(Exists(host));
  EXPECT_EQ(ListDir(SpoolDir() + "/bar"), std::vector<std::string>{"C"});
}

// Another session (or the engine) changed the file after it was listed:
// writing it from the old list would bring back a withdrawn line or lose a
// new one, so nothing is written.
TEST_F(SpoolReadingTest, AFileChangedSinceItWasListedIsLeftAsItIs) {
  std::string host = CFile("a", "S one\nS two\n");
  const std::vector<std::string> listed = {"S one", "S two", "S three"};
  EXPECT_EQ(RewriteCommandFile("bar", "a", listed, {"S one", "S three"}),
            CommandFileRewrite::Changed);
  EXPECT_EQ(RewriteCommandFile("bar", "a", listed, {}), CommandFileRewrite::Changed);
  EXPECT_EQ(ReadFile(host), "S one\nS two\n");
  // With nothing left, an unchanged file is deleted.
  EXPECT_EQ(RewriteCommandFile("bar", "a", {"S one", "S two"}, {}), CommandFileRewrite::Written);
  EXPECT_FALSE(Exists(host));
}

TEST_F(SpoolReadingTest, AFailedRewriteLeavesTheOldFile) {
  std::string host = CFile("a", "S one\nS two\n");
  WriteFault fault;
  fault.failAtWrite = 1;
  fault.error = ENOSPC;
  ArmWriteFault(fault);
  EXPECT_EQ(RewriteCommandFile("bar", "a", {"S one", "S two"}, {"S one"}),
            CommandFileRewrite::Failed);
  DisarmWriteFault();
  EXPECT_EQ(ReadFile(host), "S one\nS two\n");
  EXPECT_EQ(ListDir(SpoolDir() + "/bar"), std::vector<std::string>{"C"});
}

// Killed at the write, the rewrite leaves the old command file whole; its
// temporary file lies outside C, where the engine never looks for jobs.
TEST_F(SpoolReadingTest, AKilledRewriteNeverLeavesAHalfCommandFile) {
  std::string host = CFile("a", "S one\nS two\n");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    WriteFault fault;
    fault.failAtWrite = 1;
    fault.stopDead = true;
    ArmWriteFault(fault);
    RewriteCommandFile("bar", "a", {"S one", "S two"}, {"S one"});
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 137);  // the fault fired
  EXPECT_EQ(ReadFile(host), "S one\nS two\n");
  EXPECT_EQ(ListDir(SpoolDir() + "/bar/C"), std::vector<std::string>{"a"});
}

TEST_F(SpoolReadingTest, OnlyDataAndExecuteFilesAreDeletedByTheirSpoolNames) {
  std::string data = WriteFile("spool/bar/D/032744f8.27", "data");
  // Both files have the same name on disk, since only "foo0001" is hashed and the kind just picks
  // the directory. Refusing "C.foo0001" thus rests on the kind, not on a missing file.
  std::string call = CFile("032744f8.27", "S x\n");
  EXPECT_EQ(SpoolFileLocation("D.foo0001", "bar"), gState.paths.spool + "\\bar\\D\\032744f8.27");
  EXPECT_FALSE(DeleteSpoolDataFile("C.foo0001", "bar"));
  EXPECT_TRUE(Exists(call));
  EXPECT_TRUE(DeleteSpoolDataFile("D.foo0001", "bar"));
  EXPECT_FALSE(Exists(data));
  EXPECT_FALSE(DeleteSpoolDataFile("D.foo0001", "bar"));
  // Deleting creates no directory.
  EXPECT_FALSE(DeleteSpoolDataFile("D.foo0001", "other"));
  EXPECT_FALSE(Exists(SpoolDir() + "/other"));
}

// A send line takes its data file with it only when the mailer's writers
// made the line: the temporary-name field a writer's name for this system,
// the source field the local file of that job.
TEST_F(SpoolReadingTest, OnlyAWritersSendLineNamesADataFileToDelete) {
  const struct {
    const char* line;
    const char* data;
  } cases[] = {
      {"S D.mysite0041 D.bar0041 alice - D.bar0041 0666 alice", "D.mysite0041"},
      {"S D.mysite0042 X.bar0042 alice - X.bar0042 0666 alice", "D.mysite0042"},
      {"S D.mysite-25536 D.bar-25536 bob - D.bar-25536 0666 bob", "D.mysite-25536"},
      {"S D.bar0007 X.bar0007 bob - D.bar0007 0666 bob", "D.bar0007"},  // remote execution
      {"S d.a/aaarwjzc8k1 ~ bob - D.0 0666 bob", ""},  // a file send that looks like one
      {"S d.a/aaarwjzc8k1 ~ bob - D.bar0041 0666 bob", ""},
      {"S D.mysite0041 D.bar0041 bob - D.foo0041 0666 bob", ""},  // another system's name
      {"S D.mysite0041 D.bar0041 bob - D.bar041 0666 bob", ""},   // not as the writer prints
      {"S D.other0041 D.bar0041 bob - D.bar0041 0666 bob", ""},   // not the job's local file
      {"S D.mysite0043 D.bar0041 bob - D.bar0041 0666 bob", ""},  // another job's number
      {"S D.bar0007 X.bar0007 bob - X.bar0007 0666 bob", ""},
      {"S /home/bob/x ~ bob - D.0 0666 bob", ""},
      {"R D.mysite0041 x bob -   D.bar0041 666 bob", ""},
      {"S D.mysite0041", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RequestDataFile(c.line, "bar"), c.data) << c.line;
}

TEST_F(SpoolReadingTest, ADataFileAnotherJobNamesIsNotOneJobsToDelete) {
  CFile("mine", "S D.mysite0041 D.bar0041 bob - D.bar0041 0666 bob\n");
  CFile("other", "S D.mysite0050 D.bar0050 bob - D.bar0050 0666 bob\n");
  EXPECT_FALSE(SpoolFileNamedByOtherJob("bar", "mine", "D.mysite0041"));
  // A source of the same hashed name, whatever its spelling.
  CFile("other", "S d.MYSITE0041 ~ eve - D.0 0666 eve\n");
  EXPECT_TRUE(SpoolFileNamedByOtherJob("bar", "mine", "D.mysite0041"));
  CFile("other", "S /x y eve - D.mysite0041 0666 eve\n");
  EXPECT_TRUE(SpoolFileNamedByOtherJob("bar", "mine", "D.mysite0041"));
  // Another system's jobs have other files.
  CFile("other", "S D.mysite0041 D.foo0041 bob - D.foo0041 0666 bob\n", "foo");
  CFile("other", "R a b bob -   b 666 bob\n");
  EXPECT_FALSE(SpoolFileNamedByOtherJob("bar", "mine", "D.mysite0041"));
}

}  // namespace
