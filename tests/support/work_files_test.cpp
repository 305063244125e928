// The private work directory: one per process, mode 0700, its files never
// reached through a planted link, removed at exit, those of processes that
// are gone removed at the next start, and a directory of its name that is
// not this process's own never used.
#include "support/work_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dos_file.h"
#include "scratch_dir.h"
#include "support/notice.h"

namespace {

class WorkFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveWorkDirectory();
    dir.Write("tmp/.keep", "");
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    SetNoticeSink([this](const std::string&, const std::string& body) { notices.push_back(body); });
  }
  void TearDown() override {
    RemoveWorkDirectory();
    SetNoticeSink(nullptr);
    unsetenv("TMPDIR");
  }
  std::string Own() const { return dir / ("tmp/kovala-work." + std::to_string(getpid())); }
  ScratchDir dir;
  std::vector<std::string> notices;
};

TEST_F(WorkFilesTest, PrivateDirectoryUnderTmpdir) {
  std::string header = WorkFilePath(kHeaderWorkFile);
  EXPECT_EQ(header, Own() + "/$$$.$$$");
  struct stat st;
  ASSERT_EQ(stat(WorkDirectory().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(CheckWorkDirectory());
  EXPECT_TRUE(notices.empty());
  RemoveWorkDirectory();
  EXPECT_FALSE(std::filesystem::exists(Own()));
}

TEST_F(WorkFilesTest, TwoProcessesNeverShareTheirFiles) {
  std::string mine = WorkFilePath(kBodyWorkFile);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  if (child == 0) {
    RemoveWorkDirectory();  // the child's state starts afresh, as a second mailer's would
    std::string theirs = WorkFilePath(kBodyWorkFile);
    ssize_t n = write(fds[1], theirs.data(), theirs.size());
    _exit(n > 0 ? 0 : 1);
  }
  close(fds[1]);
  char buf[512];
  ssize_t n = read(fds[0], buf, sizeof buf);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_GT(n, 0);
  EXPECT_NE(std::string(buf, size_t(n)), mine);
}

TEST_F(WorkFilesTest, PlantedLinkIsNeverFollowed) {
  std::string header = WorkFilePath(kHeaderWorkFile);
  dir.Write("target", "precious");
  ASSERT_EQ(symlink((dir / "target").c_str(), header.c_str()), 0);
  FilePtr f(CreateWorkFile(header));
  ASSERT_TRUE(f);
  fputs("new", f.get());
  f.reset();
  EXPECT_EQ(dir.Read("target"), "precious");
  EXPECT_EQ(ScratchDir::ReadFile(header), "new");
}

TEST_F(WorkFilesTest, StaleDirectoriesOfEndedProcessesAreRemoved) {
  pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  std::string stale = "tmp/kovala-work." + std::to_string(child);
  dir.Write(stale + "/$$$$.$$$", "left behind");
  std::string running = "tmp/kovala-work.1";  // init never ends
  dir.Write(running + "/$$$$.$$$", "in use");
  dir.Write("tmp/kovala-kept.5.6/$$$$.$$$", "kept on purpose");
  RemoveStaleWorkDirectories();
  EXPECT_FALSE(dir.Exists(stale));
  EXPECT_TRUE(dir.Exists(running));
  EXPECT_TRUE(dir.Exists("tmp/kovala-kept.5.6"));
}

TEST_F(WorkFilesTest, OwnLeftoverOfAnEarlierProcessIsMadeAnew) {
  dir.Write("tmp/kovala-work." + std::to_string(getpid()) + "/$$$$.$$$", "old text");
  ASSERT_TRUE(CheckWorkDirectory());
  EXPECT_EQ(WorkDirectory(), Own());
  EXPECT_FALSE(std::filesystem::exists(Own() + "/$$$$.$$$"));
}

// Whatever else holds the name, the work files go nowhere (never into the
// current directory or the planted place), and the command is told why.
TEST_F(WorkFilesTest, ADirectoryThatIsNotItsOwnIsNeverUsed) {
  enum class Plant { LinkToADirectory, File, OtherAccountsDirectory };
  for (Plant plant : {Plant::LinkToADirectory, Plant::File, Plant::OtherAccountsDirectory}) {
    RemoveWorkDirectory();
    std::filesystem::remove_all(Own());
    notices.clear();
    std::filesystem::create_directories(dir / "planted");
    switch (plant) {
      case Plant::LinkToADirectory:
        ASSERT_EQ(symlink((dir / "planted").c_str(), Own().c_str()), 0);
        break;
      case Plant::File:
        dir.Write("tmp/kovala-work." + std::to_string(getpid()), "");
        break;
      case Plant::OtherAccountsDirectory:
        if (geteuid() != 0) continue;  // only root can give a directory away
        ASSERT_EQ(mkdir(Own().c_str(), 0777), 0);
        ASSERT_EQ(chown(Own().c_str(), 4242, 4242), 0);
        break;
    }
    EXPECT_EQ(WorkFilePath(kBodyWorkFile), "") << int(plant);
    EXPECT_FALSE(CheckWorkDirectory());
    ASSERT_EQ(notices.size(), 1u) << int(plant);
    EXPECT_NE(notices[0].find(Own() + "\nis not this program's own"), std::string::npos)
        << notices[0];
    FilePtr f(CreateWorkFile(WorkFilePath(kBodyWorkFile)));
    EXPECT_FALSE(f);
    EXPECT_TRUE(dir.Files("planted").empty());
    EXPECT_FALSE(std::filesystem::exists(kBodyWorkFile));
    std::filesystem::remove_all(Own());
  }
}

}  // namespace
