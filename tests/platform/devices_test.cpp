// The speaker, the engine check and the trace screen.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/engine.h"
#include "platform/mono_screen.h"
#include "platform/speaker.h"
#include "scratch_dir.h"

TEST(Speaker, TonesAndBellsAreRecordedAndHandedOn) {
  SetRealWaits(false);
  ClearToneLog();
  std::vector<ToneRecord> heard;
  SetSoundOutput([&](const ToneRecord& t) { heard.push_back(t); });
  PlayTone(1193, 3);
  RingBell();
  // The output function refers to the local list heard, so it is removed once the sounds have been
  // played.
  SetSoundOutput(nullptr);
  ASSERT_EQ(ToneLog().size(), 2u);
  EXPECT_EQ(ToneLog()[0].divisor, 1193u);
  EXPECT_EQ(ToneLog()[0].ticks, 3u);
  // The divisor divides the PC timer clock of about 1193182 Hz, and 1193182 / 1193 is about
  // 1000.15.
  EXPECT_NEAR(ToneLog()[0].hz(), 1000.15, 0.01);
  EXPECT_EQ(ToneLog()[1].divisor, 0u);
  // The bell is logged with divisor 0, for which hz() must give 0 and not divide.
  EXPECT_EQ(ToneLog()[1].hz(), 0.0);
  EXPECT_EQ(heard.size(), 2u);
  ClearToneLog();
  EXPECT_TRUE(ToneLog().empty());
}

TEST(Speaker, RealWaitsSleepTheTicks) {
  SetRealWaits(true);
  auto start = std::chrono::steady_clock::now();
  WaitTicks(2);
  auto spent = std::chrono::steady_clock::now() - start;
  SetRealWaits(false);
  // Only the lower bound is checked, since a sleep may last longer on a busy machine.
  EXPECT_GE(spent, std::chrono::milliseconds(2 * kTickMs));
}

namespace {

// Builds a small process tree in a scratch directory. The destructor body runs before dir is
// destroyed, so the root is back at /proc before the directory goes.
struct FakeProc {
  ScratchDir dir;
  void Process(const std::string& pid, const std::string& comm, const std::string& cmdline) {
    dir.Put(pid + "/comm", comm + "\n");
    dir.Put(pid + "/cmdline", cmdline);
  }
  ~FakeProc() { SetProcRoot("/proc"); }
};

}  // namespace

TEST(Engine, FoundByCommOrArgvZeroIgnoringCase) {
  struct Case {
    const char* comm;
    std::string cmdline;
    bool engine;
  } cases[] = {
      {"KOVALAD", std::string("x\0", 2), true},
      {"kovala", "", true},
      {"python3", std::string("/opt/kovala/bin/KovalaUucico\0-d\0", 32), true},
      {"Koval", std::string("Koval\0", 6), false},
      {"bash", std::string("/home/kovala/run\0", 17), false},
  };
  for (const Case& c : cases) {
    // A new tree for each case, so that no engine process from an earlier row is found.
    FakeProc proc;
    proc.Process("1", "init", std::string("/sbin/init\0", 11));
    proc.Process("4711", c.comm, c.cmdline);
    proc.dir.Put("self/comm", "KovalaSelf\n");  // not a process directory
    SetProcRoot(proc.dir.path);
    EXPECT_EQ(EngineProcessRunning(), c.engine) << c.comm;
  }
}

// A process that ends while it is looked at makes the read of its files fail
// (ESRCH; a directory in its place fails the same way, with EISDIR): it is
// not the engine, and the look goes on with the next process.
TEST(Engine, AFileThatCannotBeReadIsNoEngine) {
  FakeProc proc;
  std::filesystem::create_directories(proc.dir.At("1200/comm"));
  std::filesystem::create_directories(proc.dir.At("1200/cmdline"));
  SetProcRoot(proc.dir.path);
  EXPECT_FALSE(EngineProcessRunning());
  proc.Process("1300", "kovalad", "");
  EXPECT_TRUE(EngineProcessRunning());
}

TEST(MonoScreen, CellsRowsAndTraceFile) {
  ScratchDir dir;
  MonoCellAt(3, 0).ch = 'L';
  MonoCellAt(3, 79).ch = 'R';
  std::string row = MonoRowText(3);
  ASSERT_EQ(row.size(), 80u);
  EXPECT_EQ(row.front(), 'L');
  EXPECT_EQ(row.back(), 'R');
  EXPECT_EQ(MonoCellAt(3, 1).attr, 0x20);
  // Rows run from 0 to 24. A cell outside can still be written to, but the last row stays blank.
  MonoCellAt(25, 0).ch = 'X';  // outside: no effect on the screen
  EXPECT_EQ(MonoRowText(24), std::string(80, ' '));
  // The screen outlives the test, so the two changed cells are put back to their default.
  MonoCellAt(3, 0) = MonoCell{};
  MonoCellAt(3, 79) = MonoCell{};

  MonoTraceFileWrite("no file yet");
  // The variable is set after a first write and still takes effect, so it is not read just once.
  // The log starts with the next text, and later writes are appended.
  EnvSetting trace("KOVALA_TRACE", dir.At("trace.log").c_str());
  MonoTraceFileWrite("Low memory(1)\r\n");
  MonoTraceFileWrite("Low memory(2)\r\n");
  EXPECT_EQ(dir.Read("trace.log"), "Low memory(1)\r\nLow memory(2)\r\n");
}
