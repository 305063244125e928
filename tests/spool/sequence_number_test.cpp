// The job counter in the sequence file.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "config/session.h"
#include "platform/dos_file.h"
#include "spool/spool.h"
#include "spool_test_support.h"

namespace {

// Checks a two-byte job counter kept in a file: a draw reads the stored number, adds one modulo
// 65536, writes it back and returns it. The tests seed or remove that file, draw, then compare the
// returned number, the bytes on disk, and the notices and exit codes recorded by the fixture. The
// last test forks two real processes onto the same file to show that read and rewrite act as one
// step between programs.
class SequenceTest : public SpoolTest {};

struct CounterCase {
  uint16_t stored;
  uint16_t next;
  const char* printed;
};

TEST_F(SequenceTest, NextNumberFollowsTheStoredOneAndIsWrittenBack) {
  // The name prints the number as a signed 16-bit value padded to four digits, so 40000 appears as
  // 40000 - 65536 = -25536, while 10000 simply grows to five digits.
  const CounterCase cases[] = {
      {0, 1, "C.bar0001"},           {6, 7, "C.bar0007"},     {9999, 10000, "C.bar10000"},
      {39999, 40000, "C.bar-25536"}, {65535, 0, "C.bar0000"},
  };
  for (const CounterCase& c : cases) {
    SetSequence(c.stored);
    uint16_t n = NextSequenceNumber();
    EXPECT_EQ(n, c.next) << c.stored;
    EXPECT_EQ(SpoolName('C', "bar", n), c.printed);
    std::string bytes = ReadFile(KovalaDir() + "/sequence");
    ASSERT_EQ(bytes.size(), 2u);  // two bytes, least significant first
    // For 10000, which is 0x2710, the file holds 0x10 and then 0x27.
    EXPECT_EQ(uint8_t(bytes[0]), c.next & 0xff);
    EXPECT_EQ(uint8_t(bytes[1]), c.next >> 8);
  }
  EXPECT_TRUE(notices.empty());
}

TEST_F(SequenceTest, ConsecutiveDrawsCountUp) {
  SetSequence(0);
  EXPECT_EQ(NextSequenceNumber(), 1);
  EXPECT_EQ(NextSequenceNumber(), 2);
  EXPECT_EQ(Sequence(), 2);
}

TEST_F(SequenceTest, AShortFileContinuesFromTheLastNumberOfThisRun) {
  SetSequence(41);
  EXPECT_EQ(NextSequenceNumber(), 42);
  WriteFile("kovala/sequence", "");
  EXPECT_EQ(NextSequenceNumber(), 43);
  EXPECT_EQ(Sequence(), 43);
  // One byte is still too short to be a counter: the draw gives 44 from the remembered 43, not 6
  // from the stored 5.
  WriteFile("kovala/sequence", "\x05");
  EXPECT_EQ(NextSequenceNumber(), 44);
}

TEST_F(SequenceTest, AMissingFileIsNotCreatedAndEndsTheProgram) {
  unlink((KovalaDir() + "/sequence").c_str());
  uint16_t n = 0;
  EXPECT_FALSE(DrawSequenceNumber(n));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body, "Can not open sequence file\n");
  // The fixture records the requested exit code instead of ending the process, so the draw returns
  // false here and the test can go on.
  EXPECT_EQ(exits, std::vector<int>{1});
  EXPECT_FALSE(Exists(KovalaDir() + "/sequence"));
}

TEST_F(SequenceTest, TakeReportsTheFailureAndLeavesTheEndToTheCaller) {
  unlink((KovalaDir() + "/sequence").c_str());
  uint16_t n = 0;
  EXPECT_FALSE(TakeSequenceNumber(n));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body, "Can not open sequence file\n");
  EXPECT_TRUE(exits.empty());
}

TEST_F(SequenceTest, AFailedRewriteIsReportedNotHandedOutTwice) {
  SetSequence(100);
  WriteFault fault;
  fault.failAtWrite = 1;
  ArmWriteFault(fault);
  uint16_t n = 0;
  EXPECT_FALSE(DrawSequenceNumber(n));
  DisarmWriteFault();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body, "Can not write sequence file\n");
  EXPECT_EQ(exits, std::vector<int>{1});
  // The file still holds 100, and the caller got false rather than 101, so a later draw can use
  // 101 without a duplicate.
  EXPECT_EQ(Sequence(), 100);
}

// Two programs drawing at the same moment never get the same number. The
// counter starts near the top so the draws run across the wrap to 0.
TEST_F(SequenceTest, TwoProcessesDrawingTogetherGetDistinctNumbers) {
  constexpr int kPerProcess = 10000;
  SetSequence(60000);
  int pipes[2][2];
  pid_t pids[2];
  for (int p = 0; p < 2; ++p) {
    ASSERT_EQ(pipe(pipes[p]), 0);
    pids[p] = fork();
    ASSERT_GE(pids[p], 0);
    if (pids[p] == 0) {
      close(pipes[p][0]);
      std::vector<uint16_t> drawn(kPerProcess);
      for (int i = 0; i < kPerProcess; ++i) {
        // _exit keeps the child from running the test framework's remaining code; codes 2 and 3
        // tell a failed draw from a failed pipe write.
        if (!DrawSequenceNumber(drawn[i])) _exit(2);
      }
      bool ok = DosWriteAll(pipes[p][1], drawn.data(), drawn.size() * sizeof(uint16_t));
      _exit(ok ? 0 : 3);
    }
    // Without this close the parent would hold a write end itself, and its read loop would never
    // see end of file if a child died early.
    close(pipes[p][1]);
  }
  std::vector<uint16_t> all;
  for (int p = 0; p < 2; ++p) {
    std::vector<uint16_t> got(kPerProcess);
    size_t want = got.size() * sizeof(uint16_t), have = 0;
    char* buf = reinterpret_cast<char*>(got.data());
    // A pipe may deliver the block in pieces. Reading comes before waitpid so that a child blocked
    // on a full pipe can finish.
    while (have < want) {
      ssize_t n = read(pipes[p][0], buf + have, want - have);
      if (n <= 0) break;
      have += size_t(n);
    }
    close(pipes[p][0]);
    int status = 0;
    waitpid(pids[p], &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(have, want);
    all.insert(all.end(), got.begin(), got.end());
  }
  std::set<uint16_t> distinct(all.begin(), all.end());
  // The 20000 draws are fewer than the 65536 possible values, so any repeat means two draws shared
  // a number.
  EXPECT_EQ(distinct.size(), size_t(2 * kPerProcess));
  // 20000 numbers after 60000, counted across the wrap.
  EXPECT_EQ(Sequence(), uint16_t(60000 + 2 * kPerProcess));
  EXPECT_TRUE(distinct.count(0));
  EXPECT_TRUE(distinct.count(65535));
}

}  // namespace
