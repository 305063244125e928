// SIGHUP and SIGTERM are noted by the handler and acted on where the
// program asks: the shutdown callbacks run newest first, then the process
// ends by the signal that arrived.
#include "platform/termination.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "scratch_dir.h"

namespace {

void Append(const std::string& file, const char* text) {
  std::ofstream(file, std::ios::app) << text;
}

TEST(Termination, CallbacksRunNewestFirstThenTheSignalEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "fast");
  ScratchDir dir;
  std::string log = dir.At("log");
  for (int sig : {SIGHUP, SIGTERM}) {
    std::remove(log.c_str());
    EXPECT_EXIT(
        {
          CatchTerminationSignals();
          AddShutdownCallback([&] { Append(log, "terminal;"); });
          int gone = AddShutdownCallback([&] { Append(log, "removed;"); });
          AddShutdownCallback([&] { Append(log, "session;"); });
          RemoveShutdownCallback(gone);
          raise(sig);
          // Nothing happens in the handler itself: the program goes on...
          Append(log, TerminationRequested() ? "noted;" : "lost;");
          // ...until it looks.
          EndIfTerminationRequested();
          Append(log, "survived;");
          exit(0);
        },
        ::testing::KilledBySignal(sig), "");
    std::ifstream in(log);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "noted;session;terminal;") << "signal " << sig;
  }
}

TEST(Termination, WithoutASignalNothingHappens) {
  bool ran = false;
  int id = AddShutdownCallback([&] { ran = true; });
  EndIfTerminationRequested();
  RemoveShutdownCallback(id);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(TerminationRequested());
}

}  // namespace
