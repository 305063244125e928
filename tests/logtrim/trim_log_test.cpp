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
  void TearDown() override {
    SetTrimHook(nullptr);
    DisarmWriteFault();
    LogtrimTest::TearDown();
  }
  fs::path Log(const std::string& name = "uucp.log") const { return LogDir() / name; }
  TrimOutcome Trim(long limit, const std::string& name = "uucp.log") {
    return TrimLog(ConfigDir().string(), name, limit, out_);
  }
  // Every file of the log directory, so that leftovers show.
  std::vector<std::string> LogDirEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(LogDir()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string out_;
};

TEST_F(TrimLogTest, LogOfExactlyTheLimitIsLeftAlone) {
  std::string text = MakeLogText(25000);
  WriteFile(Log(), text);
  EXPECT_EQ(Trim(25000), TrimOutcome::Untouched);
  EXPECT_EQ(ReadFile(Log()), text);
}

TEST_F(TrimLogTest, OneByteOverTheLimitLosesAtLeastTheFirstLine) {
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
  std::string kept = MakeLogText(29000, "kept");
  kept.back() = '\n';
  // The cut falls ten bytes into the straddling line.
  std::string text = head + straddling + kept;
  long limit = static_cast<long>(straddling.size() - 10 + kept.size());
  WriteFile(Log(), text);
  EXPECT_EQ(Trim(limit), TrimOutcome::Trimmed);
  EXPECT_EQ(ReadFile(Log()), kept);
}

TEST_F(TrimLogTest, CutAtALineStartStillDropsThatLine) {
  std::string text = "old line\nfirst kept-looking line\n" + MakeLogText(30000);
  text.back() = '\n';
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
  fs::create_directory(LogDir() / "$$$.$$$");
  EXPECT_EQ(Trim(25000), TrimOutcome::Failed);
  EXPECT_EQ(out_, "?Can't open tmp file: " + TmpDosPath());
  EXPECT_EQ(ReadFile(Log()), text);
}

TEST_F(TrimLogTest, TrimmedLogKeepsThePermissionsOfTheOldOne) {
  WriteFile(Log(), MakeLogText(40000));
  fs::permissions(Log(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Trim(25000), TrimOutcome::Trimmed);
  EXPECT_EQ(fs::status(Log()).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Appends a line to the log through a descriptor of its own, as another
// program of the installation would.
void AppendLine(const std::string& dosLogPath, const fs::path& hostLog, const std::string& line) {
  int fd = open(hostLog.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0) << dosLogPath;
  ASSERT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  close(fd);
}

TEST_F(TrimLogTest, LinesAppendedWhileCopyingAreKept) {
  std::string text = MakeLogText(100000);
  text.back() = '\n';
  WriteFile(Log(), text);
  int blocks = 0;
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

TEST_F(TrimLogTest, FailedWriteOrSyncAtAnyPointNeverLosesTheLog) {
  std::string text = MakeLogText(60000);
  text.back() = '\n';
  std::string trimmed = ExpectedTrim(text, 30000);
  for (int failAt = 1; failAt <= 24; ++failAt) {
    // Odd rounds: the disk stays full; even rounds: one write fails alone.
    bool sticky = failAt % 2 == 1;
    SCOPED_TRACE("write " + std::to_string(failAt / 2 + 1) + (sticky ? " and after" : " alone"));
    WriteFile(Log(), text);
    out_.clear();
    ArmWriteFault({.failAtWrite = failAt / 2 + 1, .error = ENOSPC, .sticky = sticky});
    TrimOutcome outcome = Trim(30000);
    DisarmWriteFault();
    std::string now = ReadFile(Log());
    if (outcome == TrimOutcome::Trimmed) {
      EXPECT_EQ(now, trimmed);
      EXPECT_EQ(out_, "");
    } else {
      EXPECT_EQ(outcome, TrimOutcome::Failed);
      EXPECT_TRUE(now == text || now == trimmed);
      EXPECT_NE(out_, "");
    }
    EXPECT_EQ(LogDirEntries(), std::vector<std::string>{"uucp.log"});
  }
}

TEST_F(TrimLogTest, CrashAtAnyWriteLeavesTheOldLogOrTheTrimmedOne) {
  std::string text = MakeLogText(60000);
  text.back() = '\n';
  std::string trimmed = ExpectedTrim(text, 30000);
  for (int stopAt = 1; stopAt <= 12; ++stopAt) {
    SCOPED_TRACE("stop at write " + std::to_string(stopAt));
    WriteFile(Log(), text);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ArmWriteFault({.failAtWrite = stopAt, .stopDead = true});
      std::string ignored;
      TrimLog(ConfigDir().string(), "uucp.log", 30000, ignored);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    std::string now = ReadFile(Log());
    EXPECT_TRUE(now == text || now == trimmed);
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(now, trimmed);
    }
    fs::remove(LogDir() / "$$$.$$$");
  }
}

TEST_F(TrimLogTest, LogBeyondFourGigabytesIsTrimmedFromItsTail) {
  // A sparse file: only its last part holds data, so the test costs no disk.
  constexpr off_t kHole = 5LL * 1024 * 1024 * 1024;
  std::string tail = "end of a line of the hole\n" + MakeLogText(40000);
  tail.back() = '\n';
  {
    int fd = open(Log().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), kHole), static_cast<ssize_t>(tail.size()));
    close(fd);
  }
  EXPECT_EQ(Trim(30000), TrimOutcome::Trimmed);
  EXPECT_EQ(ReadFile(Log()), ExpectedTrim(tail, 30000));
}

TEST(TemporaryPathTest, ReplacesTheLastComponent) {
  EXPECT_EQ(TemporaryPathFor("C:\\kovala\\log\\uucp.log"), "C:\\kovala\\log\\$$$.$$$");
  EXPECT_EQ(TemporaryPathFor("/k/log/rmail.log"), "/k/log/$$$.$$$");
  EXPECT_EQ(TemporaryPathFor("D:uucp.log"), "D:$$$.$$$");
  EXPECT_EQ(TemporaryPathFor("uucp.log"), "$$$.$$$");
}

}  // namespace
