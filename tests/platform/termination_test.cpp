// SIGHUP and SIGTERM are noted by the handler and acted on where the
// program asks: the shutdown callbacks run newest first, then the process
// ends by the signal that arrived.
#include "platform/termination.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/child_process.h"
#include "platform/dos_file.h"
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

namespace {

std::string ReadAll(const std::string& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Waits up to limitMs for the program; -1 (and the program killed) when it
// is still running then.
int WaitStatus(pid_t program, int limitMs) {
  int status = 0;
  for (int spent = 0; spent < limitMs; spent += 20) {
    if (waitpid(program, &status, WNOHANG) == program) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(program, SIGKILL);
  waitpid(program, &status, 0);
  return -1;
}

// Ends the child whose pid it wrote to pidFile (one left running on purpose).
void KillLeftChild(const std::string& pidFile) {
  std::string text = ReadAll(pidFile);
  if (!text.empty()) kill(static_cast<pid_t>(std::stol(text)), SIGKILL);
}

// A child that does not end for the signal handed on to it keeps the
// program only for a bounded time: one that ignores SIGTERM (as an
// interactive shell does) is sent a hang-up next; one that ignores both is
// left running and the program ends all the same.
TEST(Termination, AChildThatIgnoresTheSignalDoesNotKeepTheProgram) {
  struct Case {
    const char* ignored;
    const char* childEnd;  // what SpawnChild reported
  } cases[] = {
      {"TERM", "129;"},      // ended by the hang-up that followed
      {"HUP TERM", "143;"},  // left running, counted as ended by the signal
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    std::string log = dir.At("child"), pidFile = dir.At("pid");
    std::string script = std::string("trap '' ") + c.ignored + "; echo $$ > " + pidFile +
                         ".tmp; mv " + pidFile + ".tmp " + pidFile + "; exec sleep 30";
    pid_t program = fork();
    if (program == 0) {
      CatchTerminationSignals();
      ChildResult r = SpawnChild({"/bin/sh", "-c", script});
      Append(log, (std::to_string(r.exitStatus) + ";").c_str());
      EndIfTerminationRequested();
      _exit(0);
    }
    // The child's traps are set once it wrote its pid.
    for (int i = 0; i < 250 && ReadAll(pidFile).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(ReadAll(pidFile).empty()) << c.ignored;
    auto start = std::chrono::steady_clock::now();
    kill(program, SIGTERM);
    int status = WaitStatus(program, 5000);
    auto took = std::chrono::steady_clock::now() - start;
    KillLeftChild(pidFile);
    ASSERT_NE(status, -1) << c.ignored << ": the program kept waiting for its child";
    EXPECT_LT(took, std::chrono::seconds(2)) << c.ignored;
    ASSERT_TRUE(WIFSIGNALED(status)) << c.ignored;
    EXPECT_EQ(WTERMSIG(status), SIGTERM) << c.ignored;
    EXPECT_EQ(ReadAll(log), c.childEnd) << c.ignored;
  }
}

// The terminal hangs up while a child program runs, and no signal reaches
// the program (the child had the terminal's foreground; here the terminal
// is not even the program's controlling terminal): the program notices
// from the terminal itself and ends as for a hang-up.
TEST(Termination, ATerminalThatHangsUpWhileAChildRunsEndsTheProgram) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slaveName = ptsname(master);
  ScratchDir dir;
  std::string log = dir.At("child"), pidFile = dir.At("pid");
  std::string script = "trap '' HUP; echo $$ > " + pidFile + ".tmp; mv " + pidFile + ".tmp " +
                       pidFile + "; exec sleep 30";
  pid_t program = fork();
  if (program == 0) {
    close(master);
    int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0 || dup2(slave, STDIN_FILENO) < 0) _exit(99);
    CatchTerminationSignals();
    ChildResult r = SpawnChild({"/bin/sh", "-c", script});
    Append(log, (std::to_string(r.exitStatus) + ";").c_str());
    EndIfTerminationRequested();
    _exit(0);
  }
  for (int i = 0; i < 250 && ReadAll(pidFile).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_FALSE(ReadAll(pidFile).empty());
  close(master);  // the terminal goes away
  int status = WaitStatus(program, 5000);
  KillLeftChild(pidFile);
  ASSERT_NE(status, -1) << "the program kept waiting for its child";
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGHUP);
  EXPECT_EQ(ReadAll(log), "129;");
}

// The print spooler is waited for on closing a printer stream: one that
// never ends keeps the program no longer than any other child, and the
// print counts as failed.
TEST(Termination, APrintSpoolerThatNeverEndsDoesNotKeepTheProgram) {
  ScratchDir dir;
  std::string log = dir.At("close"), pidFile = dir.At("pid");
  dir.Put("bin/lpr",
          "#!/bin/sh\ntrap '' HUP TERM\necho $$ > " + pidFile + ".tmp\nmv " + pidFile + ".tmp " +
              pidFile + "\ncat > /dev/null\nexec sleep 30\n",
          0755);
  pid_t program = fork();
  if (program == 0) {
    setenv("PATH", (dir.At("bin") + ":/usr/bin:/bin").c_str(), 1);
    setenv("KOVALA_PRINTER_LPT1", "office", 1);
    CatchTerminationSignals();
    FILE* printer = DosOpen("PRN", "w");
    if (!printer) _exit(99);
    std::fputs("a page\n", printer);
    Append(log, std::fclose(printer) == 0 ? "printed;" : "failed;");
    EndIfTerminationRequested();
    _exit(0);
  }
  for (int i = 0; i < 250 && ReadAll(pidFile).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_FALSE(ReadAll(pidFile).empty());
  auto start = std::chrono::steady_clock::now();
  kill(program, SIGTERM);
  int status = WaitStatus(program, 5000);
  auto took = std::chrono::steady_clock::now() - start;
  KillLeftChild(pidFile);
  ASSERT_NE(status, -1) << "the program kept waiting for the spooler";
  EXPECT_LT(took, std::chrono::seconds(2));
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(ReadAll(log), "failed;");
}

}  // namespace
