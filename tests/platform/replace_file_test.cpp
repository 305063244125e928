// Replacing a file whole: a kill at any step leaves the old file or the new
// one, complete; a link never replaces, an exchange never recreates; the
// replaced file's mode, owner and times are kept; failures leave the target
// and no temporary file.
#include "platform/replace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <tuple>
#include <vector>

#include "scratch_dir.h"

namespace {

const std::string kOld = "the old file\n";
// Larger than one write buffer, so a short file cannot pass for it.
const std::string kNew = std::string(200000, 'n') + "\n";

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct Umask {
  mode_t old;
  explicit Umask(mode_t m) : old(umask(m)) {}
  ~Umask() { umask(old); }
};

struct KillCase {
  const char* name;
  ReplaceMode mode;
  bool oldStands;  // a file stands at the name before
  bool otherDir;   // the temporary file goes to the directory above
  bool fixedName;  // the caller names the temporary file
  bool linkless;   // the file system has no hard links
};

const KillCase kKillCases[] = {
    {"Rename", ReplaceMode::Rename, true, false, false, false},
    {"RenameOverNothing", ReplaceMode::Rename, false, false, false, false},
    {"RenameFixedName", ReplaceMode::Rename, true, false, true, false},
    {"LinkNew", ReplaceMode::LinkNew, false, true, false, false},
    {"LinkNewWithoutHardLinks", ReplaceMode::LinkNew, false, true, false, true},
    {"Exchange", ReplaceMode::Exchange, true, true, false, false},
};

const ReplaceStep kSteps[] = {ReplaceStep::Created, ReplaceStep::Written, ReplaceStep::Synced,
                              ReplaceStep::Closed,  ReplaceStep::Placed,  ReplaceStep::Finished};

const char* StepName(ReplaceStep step) {
  switch (step) {
    case ReplaceStep::Created:
      return "Created";
    case ReplaceStep::Written:
      return "Written";
    case ReplaceStep::Synced:
      return "Synced";
    case ReplaceStep::Closed:
      return "Closed";
    case ReplaceStep::Placed:
      return "Placed";
    case ReplaceStep::Finished:
      return "Finished";
  }
  return "";
}

class ReplaceKillTest : public ::testing::TestWithParam<std::tuple<KillCase, ReplaceStep>> {};

// The process stops dead (as under kill -9) once the step is done: before
// the new file is placed the old one stands (or nothing, where nothing
// stood), from then on the new one, never a part of either. The next
// replacement then leaves nothing of the killed one behind.
TEST_P(ReplaceKillTest, AKillAtAnyStepLeavesTheOldOrTheNewFileWhole) {
  const KillCase& c = std::get<0>(GetParam());
  const ReplaceStep step = std::get<1>(GetParam());
  ScratchDir dir;
  std::filesystem::create_directories(dir.At("sys/C"));
  const std::string target = dir.At("sys/C/target");
  if (c.oldStands) dir.Put("sys/C/target", kOld);
  ReplaceOptions options;
  options.mode = c.mode;
  if (c.otherDir) options.temporaryDirectory = dir.At("sys");
  if (c.fixedName) options.temporaryName = "target.tmp";

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SetReplaceLinksUnavailable(c.linkless);
    SetReplaceStepHook([step](ReplaceStep at, const std::string&) {
      if (at == step) _exit(137);
    });
    ReplaceFile(target, kNew, options);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 137);  // stopped at the step

  bool placed = step == ReplaceStep::Placed || step == ReplaceStep::Finished;
  if (placed)
    EXPECT_EQ(dir.Read("sys/C/target"), kNew);
  else if (c.oldStands)
    EXPECT_EQ(dir.Read("sys/C/target"), kOld);
  else
    EXPECT_FALSE(dir.Exists("sys/C/target"));

  options.mode = ReplaceMode::Rename;
  ASSERT_EQ(ReplaceFile(target, "next\n", options), ReplaceResult::Replaced);
  EXPECT_EQ(Listing(dir.At("sys/C")), std::vector<std::string>{"target"});
  EXPECT_EQ(Listing(dir.At("sys")), std::vector<std::string>{"C"});
}

INSTANTIATE_TEST_SUITE_P(EveryModeEveryStep, ReplaceKillTest,
                         ::testing::Combine(::testing::ValuesIn(kKillCases),
                                            ::testing::ValuesIn(kSteps)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  StepName(std::get<1>(info.param));
                         });

class ReplaceFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetReplaceLinksUnavailable(false);
    SetReplaceStepHook(nullptr);
    DisarmWriteFault();
  }
  ScratchDir dir;
};

TEST_F(ReplaceFileTest, TheReplacedFileKeepsItsModeOwnerAndIfAskedItsTimes) {
  Umask none(0);
  dir.Put("f", kOld, 0604);
  ASSERT_EQ(chown(dir.At("f").c_str(), 4321, 4322), 0) << "the tests run as root";
  struct timespec aged[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.At("f").c_str(), aged, 0), 0);
  ReplaceOptions options;
  options.keepTimes = true;
  ASSERT_EQ(ReplaceFile(dir.At("f"), kNew, options), ReplaceResult::Replaced);
  struct stat st;
  ASSERT_EQ(stat(dir.At("f").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(dir.Read("f"), kNew);
  // Without keepTimes the new file has the time of its writing.
  ASSERT_EQ(ReplaceFile(dir.At("f"), "again\n"), ReplaceResult::Replaced);
  ASSERT_EQ(stat(dir.At("f").c_str(), &st), 0);
  EXPECT_GT(st.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST_F(ReplaceFileTest, ANewFileOrOneThatKeepsNoModeTakesTheGivenModeLessTheUmask) {
  Umask groupOnly(027);
  ReplaceOptions options;
  ASSERT_EQ(ReplaceFile(dir.At("new"), kNew, options), ReplaceResult::Replaced);
  struct stat st;
  ASSERT_EQ(stat(dir.At("new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);  // 0660 less the umask
  dir.Put("open", kOld, 0666);
  options.fileMode = 0600;
  options.keepMode = false;
  ASSERT_EQ(ReplaceFile(dir.At("open"), kNew, options), ReplaceResult::Replaced);
  ASSERT_EQ(stat(dir.At("open").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A waiting job is never replaced, with or without hard links.
TEST_F(ReplaceFileTest, LinkNewNeverReplacesAFileThatStandsThere) {
  for (bool linkless : {false, true}) {
    SCOPED_TRACE(linkless ? "without hard links" : "with hard links");
    SetReplaceLinksUnavailable(linkless);
    dir.Put("C/job", "waiting job\n");
    ReplaceOptions options;
    options.mode = ReplaceMode::LinkNew;
    options.temporaryDirectory = dir.path;
    errno = 0;
    EXPECT_EQ(ReplaceFile(dir.At("C/job"), kNew, options), ReplaceResult::Taken);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(dir.Read("C/job"), "waiting job\n");
    EXPECT_EQ(Listing(dir.path), std::vector<std::string>{"C"});
    EXPECT_EQ(Listing(dir.At("C")), std::vector<std::string>{"job"});
  }
}

// A command file the engine removed is not made again.
TEST_F(ReplaceFileTest, ExchangeNeverRecreatesAFileThatIsGone) {
  ReplaceOptions options;
  options.mode = ReplaceMode::Exchange;
  errno = 0;
  EXPECT_EQ(ReplaceFile(dir.At("done"), kNew, options), ReplaceResult::Gone);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(Listing(dir.path).empty());
  // With the file there, the old bytes go with the temporary name.
  dir.Put("job", kOld);
  EXPECT_EQ(ReplaceFile(dir.At("job"), kNew, options), ReplaceResult::Replaced);
  EXPECT_EQ(dir.Read("job"), kNew);
  EXPECT_EQ(Listing(dir.path), std::vector<std::string>{"job"});
}

TEST_F(ReplaceFileTest, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
  for (ReplaceMode mode : {ReplaceMode::Rename, ReplaceMode::LinkNew, ReplaceMode::Exchange}) {
    SCOPED_TRACE(static_cast<int>(mode));
    bool stands = mode != ReplaceMode::LinkNew;
    if (stands) dir.Put("f", kOld);
    ReplaceOptions options;
    options.mode = mode;
    ArmWriteFault({.failAtWrite = 1, .error = ENOSPC});
    errno = 0;
    EXPECT_EQ(ReplaceFile(dir.At("f"), kNew, options), ReplaceResult::WriteFailed);
    EXPECT_EQ(errno, ENOSPC);
    ASSERT_TRUE(WriteFaultFired());
    DisarmWriteFault();
    if (stands) {
      EXPECT_EQ(dir.Read("f"), kOld);
    }
    EXPECT_EQ(Listing(dir.path),
              stands ? std::vector<std::string>{"f"} : std::vector<std::string>{});
    dir.Remove("f");
  }
}

// The copy made where no hard link can be is written through the fault
// switch too: a failed copy leaves no short file at the name.
TEST_F(ReplaceFileTest, AFailedCopyWithoutHardLinksLeavesTheNameFree) {
  SetReplaceLinksUnavailable(true);
  ReplaceOptions options;
  options.mode = ReplaceMode::LinkNew;
  ArmWriteFault({.failAtWrite = 2, .error = EIO});  // the first write fills the temporary file
  EXPECT_EQ(ReplaceFile(dir.At("f"), kNew, options), ReplaceResult::PlaceFailed);
  ASSERT_TRUE(WriteFaultFired());
  DisarmWriteFault();
  EXPECT_TRUE(Listing(dir.path).empty());
}

TEST_F(ReplaceFileTest, ADirectoryThatCannotBeSyncedIsSaidButTheFileIsInPlace) {
  dir.Put("f", kOld);
  ArmWriteFault({.error = EIO, .failDirectorySync = true});
  errno = 0;
  EXPECT_EQ(ReplaceFile(dir.At("f"), kNew), ReplaceResult::Unsynced);
  EXPECT_EQ(errno, EIO);
  ASSERT_TRUE(WriteFaultFired());
  DisarmWriteFault();
  EXPECT_EQ(dir.Read("f"), kNew);
  // A caller that syncs the directory itself is not held up by it.
  ArmWriteFault({.error = EIO, .failDirectorySync = true});
  ReplaceOptions options;
  options.syncDirectory = false;
  EXPECT_EQ(ReplaceFile(dir.At("f"), kOld, options), ReplaceResult::Replaced);
  EXPECT_FALSE(WriteFaultFired());
}

// The temporary file lies where the caller says while it is written.
TEST_F(ReplaceFileTest, TheTemporaryFileLiesInTheNamedDirectory) {
  std::filesystem::create_directories(dir.At("sys/C"));
  ReplaceOptions options;
  options.temporaryDirectory = dir.At("sys");
  std::vector<std::string> inC, inSys;
  SetReplaceStepHook([&](ReplaceStep step, const std::string& target) {
    if (step != ReplaceStep::Written) return;
    EXPECT_EQ(target, dir.At("sys/C/job"));
    inC = Listing(dir.At("sys/C"));
    inSys = Listing(dir.At("sys"));
  });
  ASSERT_EQ(ReplaceFile(dir.At("sys/C/job"), kNew, options), ReplaceResult::Replaced);
  EXPECT_TRUE(inC.empty());
  ASSERT_EQ(inSys.size(), 2u);
  EXPECT_EQ(inSys[0].rfind(".~job." + std::to_string(getpid()) + ".", 0), 0u) << inSys[0];
  EXPECT_EQ(inSys[1], "C");
}

// Unique temporary names of writers that are gone are removed: by default
// only those of the same target, with removeStaleOfAnyName every one. A
// writer that still runs keeps its file.
TEST_F(ReplaceFileTest, TemporaryFilesOfGoneWritersAreRemovedThoseOfLiveOnesKept) {
  pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone), live = std::to_string(getppid());
  const std::vector<std::string> left = {".~f." + dead + ".1", ".~other.name." + dead + ".2",
                                         ".~f." + live + ".1", ".~f.notapid.1"};
  for (const std::string& name : left) dir.Put(name, "half");
  ASSERT_EQ(ReplaceFile(dir.At("f"), kNew), ReplaceResult::Replaced);
  EXPECT_FALSE(dir.Exists(left[0]));
  EXPECT_TRUE(dir.Exists(left[1]));
  EXPECT_TRUE(dir.Exists(left[2]));
  EXPECT_TRUE(dir.Exists(left[3]));
  ReplaceOptions options;
  options.removeStaleOfAnyName = true;
  ASSERT_EQ(ReplaceFile(dir.At("f"), kNew, options), ReplaceResult::Replaced);
  EXPECT_FALSE(dir.Exists(left[1]));
  EXPECT_TRUE(dir.Exists(left[2]));
  EXPECT_TRUE(dir.Exists(left[3]));
}

// "ln -s victim dir/f.tmp" must not steer the new bytes into the victim.
TEST_F(ReplaceFileTest, AFixedTemporaryNameIsNeverWrittenThroughAPlantedLink) {
  dir.Put("victim", "precious");
  ASSERT_EQ(symlink(dir.At("victim").c_str(), dir.At("f.tmp").c_str()), 0);
  ReplaceOptions options;
  options.temporaryName = "f.tmp";
  ASSERT_EQ(ReplaceFile(dir.At("f"), kNew, options), ReplaceResult::Replaced);
  EXPECT_EQ(dir.Read("victim"), "precious");
  EXPECT_EQ(dir.Read("f"), kNew);
  EXPECT_FALSE(dir.Exists("f.tmp"));
}

TEST_F(ReplaceFileTest, AbandoningRemovesTheTemporaryFileAndLeavesTheTarget) {
  dir.Put("f", kOld);
  {
    FileReplacement r;
    ASSERT_TRUE(BeginReplace(r, dir.At("f")));
    ASSERT_TRUE(r.Write(kNew));
    EXPECT_EQ(Listing(dir.path).size(), 2u);
  }
  EXPECT_EQ(dir.Read("f"), kOld);
  EXPECT_EQ(Listing(dir.path), std::vector<std::string>{"f"});
}

}  // namespace
