// SIGHUP and SIGTERM are noted by the handler and acted on where the
// program asks: the shutdown callbacks run newest first, then the process
// ends by the signal that arrived.
#include "platform/termination.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/child_process.h"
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

namespace {

// A termination of the program while a child runs reaches the child too,
// so the program can end instead of waiting for a child that stays.
TEST(Termination, ASignalWhileAChildRunsIsHandedOnToIt) {
  ScratchDir dir;
  std::string log = dir.At("child");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t program = fork();
  if (program == 0) {
    CatchTerminationSignals();
    close(ready[0]);
    close(ready[1]);  // the parent may send the signal now
    ChildResult r = SpawnChild({"/bin/sleep", "30"});
    Append(log, (std::to_string(r.exitStatus) + ";").c_str());
    EndIfTerminationRequested();
    _exit(0);
  }
  close(ready[1]);
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 0);  // end of file: the handler is in place
  close(ready[0]);
  // Before the child starts or while it runs: either way it is handed on.
  kill(program, SIGTERM);
  int status = 0;
  pid_t ended = 0;
  for (int i = 0; i < 100 && ended == 0; ++i) {
    ended = waitpid(program, &status, WNOHANG);
    if (ended == 0) usleep(50 * 1000);
  }
  if (ended == 0) {
    kill(program, SIGKILL);
    waitpid(program, &status, 0);
    FAIL() << "the program kept waiting for its child";
  }
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  std::ifstream in(log);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, "143;");  // the child ended by the same signal
}

}  // namespace
