// The private work directory: one per process, mode 0700, its files never
// reached through a planted link, removed at exit, and those of processes
// that are gone removed at the next start.
#include "compose/work_files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "compose_fixture.h"
#include "platform/dos_file.h"

namespace {

class WorkFilesTest : public ComposeTest {};

TEST_F(WorkFilesTest, PrivateDirectoryUnderTmpdir) {
  std::string header = WorkFilePath(kHeaderWorkFile);
  EXPECT_EQ(header, Path("tmp") + "/kovala-work." + std::to_string(getpid()) + "/$$$.$$$");
  struct stat st;
  ASSERT_EQ(stat(WorkDirectory().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  RemoveWorkDirectory();
  EXPECT_FALSE(std::filesystem::exists(Path("tmp/kovala-work." + std::to_string(getpid()))));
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
  Write("target", "precious");
  ASSERT_EQ(symlink(Path("target").c_str(), header.c_str()), 0);
  FilePtr f(CreateWorkFile(header));
  ASSERT_TRUE(f);
  fputs("new", f.get());
  f.reset();
  EXPECT_EQ(Read(Path("target")), "precious");
  EXPECT_EQ(Read(header), "new");
}

TEST_F(WorkFilesTest, StaleDirectoriesOfEndedProcessesAreRemoved) {
  pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  std::string stale = "tmp/kovala-work." + std::to_string(child);
  Write(stale + "/$$$$.$$$", "left behind");
  std::string running = "tmp/kovala-work.1";  // init never ends
  Write(running + "/$$$$.$$$", "in use");
  Write("tmp/kovala-kept.5.6/$$$$.$$$", "kept on purpose");
  RemoveStaleWorkDirectories();
  EXPECT_FALSE(Exists(stale));
  EXPECT_TRUE(Exists(running));
  EXPECT_TRUE(Exists("tmp/kovala-kept.5.6"));
}

}  // namespace
