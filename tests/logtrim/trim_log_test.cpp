/*
 * Checks TrimLog directly: which bytes survive a trim, and that no line is lost when writes fail,
 * the process dies or other programs keep appending. A trim copies the end of the log in blocks to
 * a temporary file in the same directory, renames that over the log, and then drains what still
 * reached the old file. Tests step into this path through SetTrimHook, called at named moments,
 * and ArmWriteFault, which makes a chosen write fail. Both settings outlive a test body, so
 * TearDown resets them.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "logtrim/logtrim.h"
#include "logtrim_fixture.h"
#include "platform/dos_file.h"

namespace {

class TrimLogTest : public LogtrimTest {
 protected:
  // Hooks capture locals of the test body by reference, so one left installed would use dead
  // variables in the next test. Both resets come before the base class removes the directory.
  void TearDown() override {
    SetTrimHook(nullptr);
    DisarmWriteFault();
    LogtrimTest::TearDown();
  }
  fs::path Log(const std::string& name = "uucp.log") const { return LogDir() / name; }
  // The limit goes to TrimLog as it is; the floor of 25000 belongs to ReadLogLimit, so tests here
  // may use smaller values.
  TrimOutcome Trim(long limit, const std::string& name = "uucp.log") {
    return TrimLog(ConfigDir().string(), name, limit, out_);
  }
  // Every file of the log directory, so that leftovers show.
  std::vector<std::string> LogDirEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(LogDir()))
      names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted to make the comparison
    // stable.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Shared by all Trim calls of one test; loops clear it before each round so that only the latest
  // message is compared.
  std::string out_;
};

TEST_F(TrimLogTest, LogOfExactlyTheLimitIsLeftAlone) {
  std::string text = MakeLogText(25000);
  WriteFile(Log(), text);
  EXPECT_EQ(Trim(25000), TrimOutcome::Untouched);
  EXPECT_EQ(ReadFile(Log()), text);
}

TEST_F(TrimLogTest, OneByteOverTheLimitLosesAtLeastTheFirstLine) {
  // The cut falls at offset 25001 - 25000 = 1, inside the first line, so the rest of that line
  // goes too.
  std::string text = MakeLogText(25001);
  WriteFile(Log(), text);
  EXPECT_EQ(Trim(25000), TrimOutcome::Trimmed);
  std::string trimmed = ReadFile(Log());
  EXPECT_EQ(trimmed, text.substr(text.find('\n') + 1));
  EXPECT_EQ(out_, "");
  EXPECT_EQ(LogDirEntries(), std::vector<std::string>{"uucp.log"});
}

TEST_F(TrimLogTest, CutInsideALineKeepsOnlyTheLinesStartingAfterIt) {
  std::string head(10000, 'h');
  std::string straddling = "this line is cut in the middle\n";
  // MakeLogText cuts its text to size, usually in mid-line; the last byte is overwritten so that
  // the log ends in a whole line.
  std::string kept = MakeLogText(29000, "kept");
  kept.back() = '\n';
  // The cut falls ten bytes into the straddling line.
  std::string text = head + straddling + kept;
  // The straddling line has 31 bytes, so the limit is 21 + 29000 = 29021. The text has 39031
  // bytes, which puts the cut at 10010.
  long limit = static_cast<long>(straddling.size() - 10 + kept.size());
  WriteFile(Log(), text);
  EXPECT_EQ(Trim(limit), TrimOutcome::Trimmed);
  EXPECT_EQ(ReadFile(Log()), kept);
}

TEST_F(TrimLogTest, CutAtALineStartStillDropsThatLine) {
  std::string text = "old line\nfirst kept-looking line\n" + MakeLogText(30000);
  text.back() = '\n';
  // "old line" and its line feed take 9 bytes, so the cut is exactly at the start of the second
  // line. The search runs forward from the cut and finds that line's own end at offset 32, so the
  // kept text starts at 33.
  long limit = static_cast<long>(text.size() - 9);
  WriteFile(Log(), text);
  EXPECT_EQ(Trim(limit), TrimOutcome::Trimmed);
  EXPECT_EQ(ReadFile(Log()), text.substr(text.find('\n', 9) + 1));
}

struct BoundaryCase {
  const char* name;
  size_t lineFeedAt;  // offset of the first line feed within the kept part
  bool trimmed;
};
void PrintTo(const BoundaryCase& c, std::ostream* os) {
  *os << c.name;
}

class LineBoundaryTest : public TrimLogTest, public ::testing::WithParamInterface<BoundaryCase> {};

// The text has 30000 bytes, so the cut is at 5000 and kept begins right there. Only its first 4096
// bytes are searched: a line feed at index 4095 is found, one at 4096 is not, and then the log
// stays whole. The line feed that ends kept shows that a later one does not help.
TEST_P(LineBoundaryTest, LineFeedMustLieInTheFirstBlockOfTheKeptPart) {
  std::string kept(25000, 'x');
  kept[GetParam().lineFeedAt] = '\n';
  kept.back() = '\n';
  std::string text = std::string(5000, 'a') + kept;
  WriteFile(Log(), text);
  EXPECT_EQ(Trim(25000), GetParam().trimmed ? TrimOutcome::Trimmed : TrimOutcome::Untouched);
  EXPECT_EQ(ReadFile(Log()), GetParam().trimmed ? kept.substr(GetParam().lineFeedAt + 1) : text);
}

INSTANTIATE_TEST_SUITE_P(Offsets, LineBoundaryTest,
                         ::testing::Values(BoundaryCase{"FirstByte", 0, true},
                                           BoundaryCase{"LastByteOfBlock", 4095, true},
                                           BoundaryCase{"FirstByteAfterBlock", 4096, false},
                                           BoundaryCase{"FarBeyond", 20000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrimLogTest, NulBeforeTheFirstLineFeedIsTakenAsTheBoundary) {
  std::string kept = MakeLogText(24000);
  kept.back() = '\n';
  std::string text = std::string(5000, 'a') + "partial" + std::string(1, '\0') + "rest\n" + kept;
  // "partial", the NUL and "rest\n" make 7 + 1 + 5 = 13 bytes, so the cut falls on the "p". The
  // NUL ends the search before the line feed does, and "rest" survives as a line of its own.
  long limit = static_cast<long>(kept.size() + 13);
  WriteFile(Log(), text);
  EXPECT_EQ(Trim(limit), TrimOutcome::Trimmed);
  EXPECT_EQ(ReadFile(Log()), "rest\n" + kept);
}

TEST_F(TrimLogTest, MissingLogIsSkippedSilently) {
  EXPECT_EQ(Trim(25000), TrimOutcome::Untouched);
  EXPECT_EQ(out_, "");
  EXPECT_TRUE(LogDirEntries().empty());
}

TEST_F(TrimLogTest, StaleTemporaryFileIsDeletedEvenWhenNothingIsTrimmed) {
  WriteFile(Log(), "short log\n");
  WriteFile(LogDir() / "$$$.$$$", "left over from a crash");
  EXPECT_EQ(Trim(25000), TrimOutcome::Untouched);
  EXPECT_EQ(LogDirEntries(), std::vector<std::string>{"uucp.log"});
}

TEST_F(TrimLogTest, TemporaryFileThatCannotBeCreatedLeavesTheLogAndReports) {
  std::string text = MakeLogText(40000);
  WriteFile(Log(), text);
  // A directory under the temporary name cannot be deleted and replaced like a stale file, so the
  // creation fails.
  fs::create_directory(LogDir() / "$$$.$$$");
  EXPECT_EQ(Trim(25000), TrimOutcome::Failed);
  EXPECT_EQ(out_, "?Can't open tmp file: " + TmpDosPath());
  EXPECT_EQ(ReadFile(Log()), text);
}

TEST_F(TrimLogTest, TrimmedLogKeepsThePermissionsOfTheOldOne) {
  WriteFile(Log(), MakeLogText(40000));
  // The trimmed log is a new file renamed into place, so the mode has to be carried over to it.
  fs::permissions(Log(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Trim(25000), TrimOutcome::Trimmed);
  EXPECT_EQ(fs::status(Log()).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Appends a line to the log through a descriptor of its own, as another
// program of the installation would.
void AppendLine(const std::string& dosLogPath, const fs::path& hostLog, const std::string& line) {
  // Opens by name without O_CREAT, so the line goes to whichever file bears that name at this
  // moment, and a missing log shows as an error instead of being created.
  int fd = open(hostLog.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0) << dosLogPath;
  ASSERT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  close(fd);
}

TEST_F(TrimLogTest, LinesAppendedWhileCopyingAreKept) {
  // Trimming to 30000 bytes takes several 4096-byte blocks, so the second one is in the middle of
  // the copy.
  std::string text = MakeLogText(100000);
  text.back() = '\n';
  WriteFile(Log(), text);
  int blocks = 0;
  // The first line arrives while blocks are still being copied, the second when the copy is done
  // but the name still leads to the old file. Both must follow the kept text in this order.
  SetTrimHook([&](TrimMoment moment, const std::string& logPath) {
    if (moment == TrimMoment::BlockCopied && ++blocks == 2)
      AppendLine(logPath, Log(), "appended during the copy\n");
    if (moment == TrimMoment::BeforeRename)
      AppendLine(logPath, Log(), "appended just before the rename\n");
  });
  EXPECT_EQ(Trim(30000), TrimOutcome::Trimmed);
  EXPECT_EQ(ReadFile(Log()), ExpectedTrim(text, 30000) + "appended during the copy\n" +
                                 "appended just before the rename\n");
  EXPECT_EQ(LogDirEntries(), std::vector<std::string>{"uucp.log"});
}

// The kept part of a 60000-byte log trimmed to 30000 goes to the temporary
// file in this many writes of the 4096-byte copy block.
int CopyWritesFor(const std::string& trimmed) {
  // Rounds up, so a last partial block counts as a write: 29990 bytes give 34085 / 4096 = 8.
  return static_cast<int>((trimmed.size() + 4095) / 4096);
}

TEST_F(TrimLogTest, FailedWriteAtAnyPointLeavesTheOldLogAndReports) {
  std::string text = MakeLogText(60000);
  text.back() = '\n';
  std::string trimmed = ExpectedTrim(text, 30000);
  const int writes = CopyWritesFor(trimmed);
  for (int failAt = 1; failAt <= writes; ++failAt) {
    // With sticky off only the one write fails and later ones work, so a trim that looked only at
    // its last write would pass over the gap.
    for (bool sticky : {true, false}) {
      SCOPED_TRACE("write " + std::to_string(failAt) + (sticky ? " and after" : " alone"));
      WriteFile(Log(), text);
      out_.clear();
      ArmWriteFault({.failAtWrite = failAt, .error = ENOSPC, .sticky = sticky});
      TrimOutcome outcome = Trim(30000);
      // Makes sure the fault really struck; otherwise the checks below would say nothing about a
      // failed write.
      ASSERT_TRUE(WriteFaultFired());
      DisarmWriteFault();
      EXPECT_EQ(outcome, TrimOutcome::Failed);
      EXPECT_EQ(ReadFile(Log()), text);
      EXPECT_EQ(out_, "?Can't copy log: " + LogDosPath() + "\n");
      EXPECT_EQ(LogDirEntries(), std::vector<std::string>{"uucp.log"});
    }
  }
  // The fault never fires when it is armed beyond the copy's writes.
  WriteFile(Log(), text);
  out_.clear();
  // One past the last copy write. That the fault does not fire confirms that the loop above has
  // covered each write of the copy.
  ArmWriteFault({.failAtWrite = writes + 1, .error = ENOSPC, .sticky = true});
  EXPECT_EQ(Trim(30000), TrimOutcome::Trimmed);
  EXPECT_FALSE(WriteFaultFired());
  DisarmWriteFault();
  EXPECT_EQ(ReadFile(Log()), trimmed);
  EXPECT_EQ(out_, "");
}

TEST_F(TrimLogTest, CrashAtAnyWriteLeavesTheOldLog) {
  std::string text = MakeLogText(60000);
  text.back() = '\n';
  std::string trimmed = ExpectedTrim(text, 30000);
  const int writes = CopyWritesFor(trimmed);
  // The extra round at writes + 1 has no write left to die at, so that child finishes the trim.
  for (int stopAt = 1; stopAt <= writes + 1; ++stopAt) {
    SCOPED_TRACE("stop at write " + std::to_string(stopAt));
    WriteFile(Log(), text);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Arms the fault in the child's copy of the memory only; the parent's writes are not
      // affected.
      ArmWriteFault({.failAtWrite = stopAt, .stopDead = true});
      std::string ignored;
      TrimLog(ConfigDir().string(), "uucp.log", 30000, ignored);
      // Ends the child here, or it would run on through the loop and the fixture's clean-up, which
      // deletes the directory the parent still uses.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (stopAt <= writes) {
      // The process died at the write, before the rename: the old log stands.
      EXPECT_EQ(WEXITSTATUS(status), 137);
      EXPECT_EQ(ReadFile(Log()), text);
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(ReadFile(Log()), trimmed);
    }
    // A child that died cannot clear up its temporary file, so each round removes it; when there
    // is none, remove simply returns false.
    fs::remove(LogDir() / "$$$.$$$");
  }
}

// A writer that opened the old log before the trim and keeps writing into
// it after the rename: every line reaches the new log.
TEST_F(TrimLogTest, OldLogIsDrainedUntilItStopsGrowing) {
  std::string text = MakeLogText(60000);
  text.back() = '\n';
  WriteFile(Log(), text);
  // The descriptor stays bound to the old file, so after the rename its writes no longer reach the
  // file that bears the log's name.
  int oldLog = open(Log().c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(oldLog, 0);
  int rounds = 0;
  std::string late;
  SetTrimHook([&](TrimMoment moment, const std::string&) {
    // Three rounds bring new data and then the writer falls silent. Without this bound the old log
    // would grow in every round and the drain might never end.
    if (moment != TrimMoment::DrainRound || rounds >= 3) return;
    std::string line = "late line " + std::to_string(++rounds) + "\n";
    late += line;
    ASSERT_EQ(write(oldLog, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  });
  EXPECT_EQ(Trim(30000), TrimOutcome::Trimmed);
  close(oldLog);
  EXPECT_EQ(rounds, 3);
  EXPECT_EQ(ReadFile(Log()), ExpectedTrim(text, 30000) + late);
}

// Lines longer than the copy block that reach the old log after the rename
// are appended whole, so a line another program appends to the new log at
// the same time never lands inside one of them.
TEST_F(TrimLogTest, CatchUpAppendsWholeLinesOnly) {
  std::string text = MakeLogText(60000);
  text.back() = '\n';
  WriteFile(Log(), text);
  int oldLog = open(Log().c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(oldLog, 0);
  std::string longLines =
      std::string(3000, 'a') + "\n" + std::string(3000, 'b') + "\n" + std::string(3000, 'c') + "\n";
  int rounds = 0;
  SetTrimHook([&](TrimMoment moment, const std::string&) {
    if (moment == TrimMoment::BeforeRename) {
      // Three lines of 3001 bytes make 9003, more than two copy blocks. A block of 4096 bytes
      // starting with them would end 1095 bytes into the second line.
      ASSERT_EQ(write(oldLog, longLines.data(), longLines.size()),
                static_cast<ssize_t>(longLines.size()));
    }
    // rounds goes up only on drain rounds, since && skips it otherwise, so the other writer
    // appends just once, after the first catch-up.
    if (moment == TrimMoment::DrainRound && rounds++ == 0) {
      // What the new log holds after the first catch-up ends in a whole line.
      std::string now = ReadFile(Log());
      EXPECT_EQ(now.back(), '\n');
      AppendLine("", Log(), "other writer\n");
    }
  });
  EXPECT_EQ(Trim(30000), TrimOutcome::Trimmed);
  close(oldLog);
  // The other writer's line comes after all three long lines, so they must have been moved before
  // the first drain round.
  EXPECT_EQ(ReadFile(Log()), ExpectedTrim(text, 30000) + longLines + "other writer\n");
}

TEST_F(TrimLogTest, LogBeyondFourGigabytesIsTrimmedFromItsTail) {
  // A sparse file: only its last part holds data, so the test costs no disk.
  constexpr off_t kHole = 5LL * 1024 * 1024 * 1024;
  // The kept 30000 bytes lie wholly inside these 40026, so the expected text can be worked out
  // from the tail alone.
  std::string tail = "end of a line of the hole\n" + MakeLogText(40000);
  tail.back() = '\n';
  {
    int fd = open(Log().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Writing at 5 GiB leaves everything before it as a hole. The offset is beyond 2^32, so a size
    // or position held in 32 bits would put the cut in the wrong place.
    ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), kHole), static_cast<ssize_t>(tail.size()));
    close(fd);
  }
  EXPECT_EQ(Trim(30000), TrimOutcome::Trimmed);
  EXPECT_EQ(ReadFile(Log()), ExpectedTrim(tail, 30000));
}

// Works on strings alone and needs no fixture. A backslash, a slash or a drive colon ends the part
// that is kept. The temporary file thus shares the log's directory, which the rename relies on,
// since it cannot cross file systems.
TEST(TemporaryPathTest, ReplacesTheLastComponent) {
  EXPECT_EQ(TemporaryPathFor("C:\\kovala\\log\\uucp.log"), "C:\\kovala\\log\\$$$.$$$");
  EXPECT_EQ(TemporaryPathFor("/k/log/rmail.log"), "/k/log/$$$.$$$");
  EXPECT_EQ(TemporaryPathFor("D:uucp.log"), "D:$$$.$$$");
  EXPECT_EQ(TemporaryPathFor("uucp.log"), "$$$.$$$");
}

}  // namespace
