/*
 * Tests mailbox locking between real processes, since a process does not conflict with its own
 * record locks. A taken lock consists of a file with the suffix .lock that holds the owner's pid,
 * and a record lock on the mailbox itself. A forked helper holds the lock and reports over pipes,
 * so each test knows the state before it tries for the lock itself. Covered are waiting, stale
 * locks, release and a wait cut short by a signal.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <csignal>

#include "platform/termination.h"
#include "scratch_dir.h"

namespace {
// Asks the host directly, with exact spelling, so the result does not depend on the DOS path
// mapping.
bool DosExistsForTest(const std::string& p) {
  return access(p.c_str(), F_OK) == 0;
}
}  // namespace

namespace {

// A second process that takes a lock when told and holds it until told to
// let go. The commands and answers are single bytes over pipes.
struct LockHolder {
  pid_t pid = -1;
  int toChild = -1;
  int fromChild = -1;

  // fcntlOnly: take only a classic record lock, as a program that does not
  // use dotlocks would.
  LockHolder(const std::string& path, bool fcntlOnly = false) {
    int down[2], up[2];
    EXPECT_EQ(pipe(down), 0);
    EXPECT_EQ(pipe(up), 0);
    pid = fork();
    if (pid == 0) {
      // The child must give up its own copy of the command pipe's write end; with it open, its
      // read would never see the end of the pipe when the test goes away.
      close(down[1]);
      close(up[0]);
      bool ok;
      MailLock lock;
      if (fcntlOnly) {
        // The descriptor stays open on purpose: closing it would drop the record lock, which lasts
        // until the child exits.
        int fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
        // The zeroed start and length make the lock cover the whole file.
        struct flock fl {};
        fl.l_type = F_WRLCK;
        ok = fd >= 0 && fcntl(fd, F_SETLK, &fl) == 0;
      } else {
        ok = LockMailFile(path, lock, true, 0);
      }
      char answer = ok ? 'L' : 'F';
      (void)!write(up[1], &answer, 1);
      char cmd;
      (void)!read(down[0], &cmd, 1);  // release on command or when the test ends
      UnlockMailFile(lock);
      answer = 'U';
      (void)!write(up[1], &answer, 1);
      // Leaves without running the test program's exit handlers a second time in the child.
      _exit(0);
    }
    close(down[0]);
    close(up[1]);
    toChild = down[1];
    fromChild = up[0];
  }
  // Blocks until the child has written its byte, so after an 'L' the lock is known to be taken.
  char Answer() {
    char c = 0;
    EXPECT_EQ(read(fromChild, &c, 1), 1);
    return c;
  }
  void Release() {
    char c = 'R';
    (void)!write(toChild, &c, 1);
  }
  ~LockHolder() {
    // Closing the command pipe ends the child's read even if Release was never called. It has to
    // come before waitpid, which would otherwise wait forever.
    close(toChild);
    close(fromChild);
    int status;
    waitpid(pid, &status, 0);
  }
};

}  // namespace

TEST(FileLock, SecondProcessIsRefusedWhileTheFirstHolds) {
  ScratchDir dir;
  std::string box = dir.At("bob");
  LockHolder other(box);
  ASSERT_EQ(other.Answer(), 'L');
  EXPECT_EQ(dir.Read("bob.lock"), std::to_string(other.pid) + "\n");

  MailLock lock;
  errno = 0;
  EXPECT_FALSE(LockMailFile(box, lock, true, 60));
  EXPECT_EQ(errno, EWOULDBLOCK);
  EXPECT_FALSE(lock.held());

  other.Release();
  // Waiting for the 'U' makes sure that the unlock is done, as the next attempt has no waiting
  // time.
  EXPECT_EQ(other.Answer(), 'U');
  EXPECT_TRUE(LockMailFile(box, lock, true, 0));
  EXPECT_TRUE(lock.held());
}

TEST(FileLock, WaitsForTheHolderToLetGo) {
  ScratchDir dir;
  std::string box = dir.At("bob");
  LockHolder other(box);
  ASSERT_EQ(other.Answer(), 'L');
  pid_t releaser = fork();
  // A further process lets the holder go through its inherited end of the pipe while this one is
  // blocked in LockMailFile. It leaves with _exit, so the destructor of its copy of the holder
  // does not run.
  if (releaser == 0) {
    usleep(150 * 1000);
    other.Release();
    _exit(0);
  }
  MailLock lock;
  EXPECT_TRUE(LockMailFile(box, lock, true, 20000));
  waitpid(releaser, nullptr, 0);
}

TEST(FileLock, RecordLockOfAnotherProgramCountsAsBusy) {
  ScratchDir dir;
  std::string box = dir.At("alice");
  LockHolder other(box, true);
  ASSERT_EQ(other.Answer(), 'L');
  MailLock lock;
  EXPECT_FALSE(LockMailFile(box, lock, true, 40));
  EXPECT_EQ(errno, EWOULDBLOCK);
  // Our dotlock is taken back when the record lock cannot be had.
  EXPECT_FALSE(DosExistsForTest(box + ".lock"));
}

TEST(FileLock, StaleDotLockIsBrokenFreshOneIsNot) {
  ScratchDir dir;
  dir.Put("box", "");
  // A fresh lock of a live process (pid 1 is always there) or of a program
  // that writes no pid stays.
  for (const char* content : {"1\n", ""}) {
    dir.Put("box.lock", content);
    MailLock lock;
    EXPECT_FALSE(LockMailFile(dir.At("box"), lock, true, 0)) << content;
    EXPECT_EQ(dir.Read("box.lock"), content);
  }

  dir.Put("box.lock", "1\n");
  struct utimbuf old {};
  // The file names pid 1, which is alive, so only its age of six minutes can make the lock count
  // as stale.
  old.actime = old.modtime = time(nullptr) - 6 * 60;
  ASSERT_EQ(utime(dir.At("box.lock").c_str(), &old), 0);
  {
    MailLock lock;
    EXPECT_TRUE(LockMailFile(dir.At("box"), lock, true, 0));
    EXPECT_EQ(dir.Read("box.lock"), std::to_string(getpid()) + "\n");
  }

  // The lock of a process that is gone is broken at once.
  pid_t child = fork();
  if (child == 0) _exit(0);
  // Until it is reaped, an ended child still occupies its pid; only afterwards does the number in
  // the lock file name no process.
  waitpid(child, nullptr, 0);
  dir.Put("box.lock", std::to_string(child) + "\n");
  MailLock lock;
  EXPECT_TRUE(LockMailFile(dir.At("box"), lock, true, 0));
}

TEST(FileLock, CreatesOnlyWhenAskedAndReleasesOnScopeEnd) {
  ScratchDir dir;
  {
    MailLock lock;
    // Without leave to create the mailbox the call fails, and it leaves no lock file behind.
    EXPECT_FALSE(LockMailFile(dir.path + "\\NEW", lock, false, 0));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(DosExistsForTest(dir.At("NEW.lock")));
    EXPECT_TRUE(LockMailFile(dir.path + "\\NEW", lock, true, 0));
    EXPECT_TRUE(DosExistsForTest(dir.At("NEW")));
    EXPECT_TRUE(DosExistsForTest(dir.At("NEW.lock")));
    MailLock moved(std::move(lock));
    EXPECT_FALSE(lock.held());
    EXPECT_TRUE(moved.held());
  }
  EXPECT_FALSE(DosExistsForTest(dir.At("NEW.lock")));
  // The lock file went away with the moved holder; a second process getting the lock shows that
  // the record lock is gone too.
  LockHolder other(dir.At("NEW"));
  EXPECT_EQ(other.Answer(), 'L');
}

TEST(FileLock, LockSurvivesClosingAnotherDescriptorOfTheFile) {
  ScratchDir dir;
  std::string box = dir.At("box");
  MailLock lock;
  ASSERT_TRUE(LockMailFile(box, lock, true, 0));
  // Closing any descriptor of a file drops all classic record locks the process has on it, so this
  // would lose a lock of that kind.
  close(open(box.c_str(), O_RDONLY));  // a reader that came and went
  pid_t child = fork();
  if (child == 0) {
    int fd = open(box.c_str(), O_RDWR);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    // Getting the lock is the failure here, hence status 1 for success of fcntl.
    _exit(fcntl(fd, F_SETLK, &fl) == 0 ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the record lock was lost";
}

TEST(FileLock, WaitEndsWhenTheProgramIsAskedToEnd) {
  ScratchDir dir;
  std::string box = dir.At("bob");
  LockHolder other(box);
  ASSERT_EQ(other.Answer(), 'L');
  CatchTerminationSignals();
  // The signal is handled before raise returns, so the request is already pending when the wait
  // begins. The holder was forked earlier and does not receive it.
  raise(SIGTERM);
  MailLock lock;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(LockMailFile(box, lock, true, 10000));
  // EINTR tells this ending apart from a wait that ran out, which gives EWOULDBLOCK.
  EXPECT_EQ(errno, EINTR);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // The request is kept for the whole process and would also end waits in later tests.
  ForgetTerminationRequest();
  other.Release();
  EXPECT_EQ(other.Answer(), 'U');
}
