#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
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

// Trimmed in place: the log stays the same file, so its owner, permissions
// and every descriptor other programs hold on it stay valid.
TEST_F(TrimLogTest, TrimmedLogIsTheSameFile) {
  WriteFile(Log(), MakeLogText(40000));
  fs::permissions(Log(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  struct stat before;
  ASSERT_EQ(stat(Log().c_str(), &before), 0);
  EXPECT_EQ(Trim(25000), TrimOutcome::Trimmed);
  struct stat after;
  ASSERT_EQ(stat(Log().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(fs::status(Log()).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Appends text to the log through a descriptor of its own, as another
// program of the installation would.
void AppendLine(const fs::path& hostLog, const std::string& line) {
  int fd = open(hostLog.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0) << hostLog;
  ASSERT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  close(fd);
}

TEST_F(TrimLogTest, LinesAppendedWhileTrimmingAreKept) {
  std::string text = MakeLogText(100000);
  text.back() = '\n';
  WriteFile(Log(), text);
  int blocks = 0;
  int ends = 0;
  SetTrimHook([&](TrimMoment moment, const std::string&) {
    if (moment == TrimMoment::BlockCopied && ++blocks == 2)
      AppendLine(Log(), "appended during the copy\n");
    if (moment == TrimMoment::AtEnd && ++ends == 1)
      AppendLine(Log(), "appended when the copy reached the end\n");
  });
  EXPECT_EQ(Trim(30000), TrimOutcome::Trimmed);
  EXPECT_EQ(ReadFile(Log()), ExpectedTrim(text, 30000) + "appended during the copy\n" +
                                 "appended when the copy reached the end\n");
  EXPECT_EQ(LogDirEntries(), std::vector<std::string>{"uucp.log"});
}

// A writer that opened the log before the trim and keeps it open (as a UUCP
// engine does for a whole call) loses nothing: not what it writes during the
// trim, nor what it writes after it.
TEST_F(TrimLogTest, WriterHoldingTheLogOpenKeepsEveryLine) {
  std::string text = MakeLogText(60000);
  text.back() = '\n';
  WriteFile(Log(), text);
  int held = open(Log().c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(held, 0);
  auto writeHeld = [&](const std::string& line) {
    ASSERT_EQ(write(held, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  };
  int blocks = 0;
  int ends = 0;
  SetTrimHook([&](TrimMoment moment, const std::string&) {
    if (moment == TrimMoment::BlockCopied && ++blocks == 1) writeHeld("held 1\n");
    if (moment == TrimMoment::AtEnd && ++ends <= 2)
      writeHeld("held " + std::to_string(1 + ends) + "\n");
  });
  EXPECT_EQ(Trim(30000), TrimOutcome::Trimmed);
  writeHeld("held 4\n");
  close(held);
  EXPECT_EQ(ReadFile(Log()), ExpectedTrim(text, 30000) + "held 1\nheld 2\nheld 3\nheld 4\n");
}

// The file is never cut while it ends in a piece of a line that a writer is
// still writing; a piece whose writer never finishes it stays at the end.
TEST_F(TrimLogTest, UnfinishedLastLineIsWaitedFor) {
  std::string text = MakeLogText(60000);
  text.back() = '\n';
  for (bool finished : {true, false}) {
    SCOPED_TRACE(finished ? "finished" : "never finished");
    WriteFile(Log(), text);
    int ends = 0;
    SetTrimHook([&](TrimMoment moment, const std::string&) {
      if (moment != TrimMoment::AtEnd) return;
      ++ends;
      if (ends == 1) AppendLine(Log(), "half a ");
      if (ends == 3 && finished) AppendLine(Log(), "line\n");
    });
    EXPECT_EQ(Trim(30000), TrimOutcome::Trimmed);
    EXPECT_EQ(ReadFile(Log()),
              ExpectedTrim(text, 30000) + (finished ? "half a line\n" : "half a "));
  }
}

// A program that opens the log to append a line just as the file is cut
// waits for the cut and appends to the trimmed log; its line is kept.
TEST_F(TrimLogTest, LineAppendedAtTheCutIsKept) {
  std::string text = MakeLogText(60000);
  text.back() = '\n';
  WriteFile(Log(), text);
  pid_t writer = -1;
  SetTrimHook([&](TrimMoment moment, const std::string&) {
    if (moment != TrimMoment::BeforeCut || writer >= 0) return;
    writer = fork();
    if (writer == 0) {
      int fd = open(Log().c_str(), O_WRONLY | O_APPEND);
      std::string line = "appended at the cut\n";
      _exit(fd >= 0 && write(fd, line.data(), line.size()) == ssize_t(line.size()) ? 0 : 1);
    }
    // Time for the writer to reach its open (and, were the cut not guarded,
    // its write).
    usleep(100 * 1000);
  });
  EXPECT_EQ(Trim(30000), TrimOutcome::Trimmed);
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFile(Log()), ExpectedTrim(text, 30000) + "appended at the cut\n");
}

// What a trim interrupted after `writes` writes must leave: whole kept lines
// at the front, the old log from that point on behind them.
void ExpectNoKeptLineLost(const std::string& now, const std::string& text,
                          const std::string& trimmed) {
  ASSERT_EQ(now.size(), text.size());
  size_t front = 0;
  while (front < trimmed.size() && now[front] == trimmed[front]) ++front;
  while (front > 0 && trimmed[front - 1] != '\n') --front;
  EXPECT_EQ(now.substr(front), text.substr(front));
}

// How many writes a trim of `text` to `limit` makes.
int CountTrimWrites(const fs::path& log, const std::string& text, long limit,
                    const std::function<TrimOutcome(long)>& trim) {
  WriteFile(log, text);
  int writes = 0;
  SetTrimHook([&](TrimMoment moment, const std::string&) {
    if (moment == TrimMoment::BlockCopied) ++writes;
  });
  EXPECT_EQ(trim(limit), TrimOutcome::Trimmed);
  SetTrimHook(nullptr);
  return writes;
}

TEST_F(TrimLogTest, FailedWriteAtAnyPointLosesNoKeptLine) {
  std::string text = MakeLogText(60000);
  text.back() = '\n';
  std::string trimmed = ExpectedTrim(text, 30000);
  const int writes = CountTrimWrites(Log(), text, 30000, [&](long l) { return Trim(l); });
  ASSERT_GT(writes, 3);
  for (int failAt = 1; failAt <= writes; ++failAt) {
    SCOPED_TRACE("write " + std::to_string(failAt));
    WriteFile(Log(), text);
    out_.clear();
    ArmWriteFault({.failAtWrite = failAt, .error = EIO});
    TrimOutcome outcome = Trim(30000);
    ASSERT_TRUE(WriteFaultFired());
    DisarmWriteFault();
    EXPECT_EQ(outcome, TrimOutcome::Failed);
    EXPECT_EQ(out_, "?Can't copy log: " + LogDosPath() + "\n");
    std::string now = ReadFile(Log());
    if (failAt == 1) {
      EXPECT_EQ(now, text);
    }
    ExpectNoKeptLineLost(now, text, trimmed);
    // The next run trims it to what an uninterrupted trim leaves.
    out_.clear();
    EXPECT_EQ(Trim(30000), TrimOutcome::Trimmed);
    EXPECT_EQ(ReadFile(Log()), trimmed);
  }
}

TEST_F(TrimLogTest, CrashAtAnyWriteLosesNoKeptLine) {
  std::string text = MakeLogText(60000);
  text.back() = '\n';
  std::string trimmed = ExpectedTrim(text, 30000);
  const int writes = CountTrimWrites(Log(), text, 30000, [&](long l) { return Trim(l); });
  for (int stopAt = 1; stopAt <= writes + 1; ++stopAt) {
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
    if (stopAt <= writes) {
      EXPECT_EQ(WEXITSTATUS(status), 137);
      ExpectNoKeptLineLost(ReadFile(Log()), text, trimmed);
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(ReadFile(Log()), trimmed);
    }
  }
}

// Two trims of the same log at once: the second waits for the first (whose
// place the test takes here, holding the lock) and then finds the log short.
TEST_F(TrimLogTest, SecondTrimWaitsForTheFirst) {
  std::string text = MakeLogText(60000);
  text.back() = '\n';
  WriteFile(Log(), text);
  int first = open(Log().c_str(), O_RDWR);
  ASSERT_GE(first, 0);
  ASSERT_EQ(flock(first, LOCK_EX), 0);
  pid_t second = fork();
  ASSERT_GE(second, 0);
  if (second == 0) {
    std::string ignored;
    _exit(static_cast<int>(TrimLog(ConfigDir().string(), "uucp.log", 30000, ignored)));
  }
  usleep(100 * 1000);
  int status = 0;
  EXPECT_EQ(waitpid(second, &status, WNOHANG), 0);
  EXPECT_EQ(ReadFile(Log()), text);
  std::string shorter = ExpectedTrim(text, 20000);
  ASSERT_EQ(ftruncate(first, 0), 0);
  ASSERT_EQ(pwrite(first, shorter.data(), shorter.size(), 0), static_cast<ssize_t>(shorter.size()));
  ASSERT_EQ(flock(first, LOCK_UN), 0);
  close(first);
  ASSERT_EQ(waitpid(second, &status, 0), second);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(TrimOutcome::Untouched));
  EXPECT_EQ(ReadFile(Log()), shorter);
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
