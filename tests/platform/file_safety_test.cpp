// What the installation's shared directories must not be able to do to the
// mailer's files: links planted where the mailer writes, modes open to every
// local account, core files holding secrets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core_dumps.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_lock.h"
#include "platform/mono_screen.h"
#include "scratch_dir.h"

namespace {

// Sets the umask for the life of the object, so that modes can be checked
// exactly.
struct Umask {
  mode_t old;
  // umask sets the new mask and returns the previous one in a single call, and the destructor puts
  // that back. The mask belongs to the whole process, so it must not outlive the test.
  explicit Umask(mode_t m) : old(umask(m)) {}
  ~Umask() { umask(old); }
};

mode_t ModeOf(const std::string& host) {
  struct stat st;
  // lstat looks at a symlink itself, not at its target. A missing file yields 0, which fails the
  // comparisons with a real mode.
  return lstat(host.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST(FileSafety, CreatedFilesAre0660AndDirectories0770) {
  ScratchDir dir;
  // A mask of 022 would turn a requested 0660 into 0640; with 0 the mode on disk is the one asked
  // for.
  Umask none(0);
  { FilePtr f = DosOpenPtr(dir.path + "\\NEW.TXT", "w"); }
  { FdHolder fd(DosOpenFd(dir.path + "\\RAW", O_WRONLY | O_CREAT)); }
  ASSERT_TRUE(DosMakeDirectory(dir.path + "\\HOME"));
  MailLock lock;
  ASSERT_TRUE(LockMailFile(dir.path + "\\MBOX", lock, true, 100));
  // Checked while the lock is held, because unlocking removes this file.
  EXPECT_EQ(ModeOf(dir.At("MBOX.lock")), 0660u);
  UnlockMailFile(lock);
  ASSERT_TRUE(CreateSignalFile(dir.path + "\\KILL_NOT"));
  EXPECT_EQ(ModeOf(dir.At("NEW.TXT")), 0660u);
  EXPECT_EQ(ModeOf(dir.At("RAW")), 0660u);
  EXPECT_EQ(ModeOf(dir.At("HOME")), 0770u);
  EXPECT_EQ(ModeOf(dir.At("MBOX")), 0660u);
  EXPECT_EQ(ModeOf(dir.At("KILL_NOT")), 0660u);
}

// "ln -s victim.txt spool/kill_not" must not empty the victim at the next
// start, nor may an existing signal file lose what it holds.
TEST(FileSafety, SignalFileIsNeverMadeThroughASymlinkNorTruncated) {
  ScratchDir dir;
  dir.Put("victim.txt", "precious");
  ASSERT_EQ(symlink(dir.At("victim.txt").c_str(), dir.At("kill_not").c_str()), 0);
  errno = 0;
  EXPECT_FALSE(CreateSignalFile(dir.path + "\\kill_not"));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(dir.Read("victim.txt"), "precious");
  dir.Put("present", "kept");
  EXPECT_TRUE(CreateSignalFile(dir.path + "\\present"));
  EXPECT_EQ(dir.Read("present"), "kept");
}

// Several mailers run at once: kill_not stands while any of them runs, so
// only the last to let go removes it, and a hold taken while another is
// let go has a file of its own.
TEST(FileSafety, ASignalFileGoesWithTheLastHold) {
  ScratchDir dir;
  const std::string path = dir.path + "\\kill_not";
  int first = HoldSignalFile(path);
  int second = HoldSignalFile(path);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  ReleaseSignalFile(first, path);
  EXPECT_TRUE(dir.Exists("kill_not"));
  ReleaseSignalFile(second, path);
  EXPECT_FALSE(dir.Exists("kill_not"));
  // The name was taken away between the open and the lock: the hold makes
  // the file anew and holds that one.
  int third = HoldSignalFile(path);
  ASSERT_GE(third, 0);
  ASSERT_EQ(unlink(dir.At("kill_not").c_str()), 0);
  int fourth = HoldSignalFile(path);
  ASSERT_GE(fourth, 0);
  ReleaseSignalFile(third, path);  // the old file is no longer at the name
  EXPECT_TRUE(dir.Exists("kill_not"));
  ReleaseSignalFile(fourth, path);
  EXPECT_FALSE(dir.Exists("kill_not"));
}

TEST(FileSafety, LockRefusesASymlinkOrASecondNameAndWritesNothing) {
  ScratchDir dir;
  dir.Put("victim", "precious");
  dir.Put("plain", "mail");
  ASSERT_EQ(symlink(dir.At("victim").c_str(), dir.At("bysymlink").c_str()), 0);
  ASSERT_EQ(link(dir.At("victim").c_str(), dir.At("byhardlink").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.At("fifo").c_str(), 0660), 0);
  struct Case {
    const char* name;
    int error;
  } cases[] = {{"bysymlink", ELOOP}, {"byhardlink", EMLINK}, {"fifo", EMLINK}};
  // EMLINK stands for more than a second name: the fifo has a single link but is not a regular
  // file. Both create settings are tried, since creating and merely opening could take different
  // routes.
  for (const Case& c : cases) {
    for (bool create : {false, true}) {
      MailLock lock;
      errno = 0;
      EXPECT_FALSE(LockMailFile(dir.path + "\\" + c.name, lock, create, 50)) << c.name;
      EXPECT_EQ(errno, c.error) << c.name;
      EXPECT_FALSE(lock.held()) << c.name;
      // A refusal must leave no dotlock behind, or later attempts could find the mailbox busy.
      EXPECT_FALSE(dir.Exists(std::string(c.name) + ".lock")) << c.name;
    }
  }
  EXPECT_EQ(dir.Read("victim"), "precious");
  MailLock lock;
  EXPECT_TRUE(LockMailFile(dir.path + "\\plain", lock, false, 50));
}

TEST(FileSafety, TraceFilePlantedAsASymlinkGetsNothing) {
  ScratchDir dir;
  dir.Put("victim", "precious");
  ASSERT_EQ(symlink(dir.At("victim").c_str(), dir.At("trace").c_str()), 0);
  {
    EnvSetting trace("KOVALA_TRACE", dir.At("trace").c_str());
    MonoTraceFileWrite("a diagnostic line\n");
  }
  EXPECT_EQ(dir.Read("victim"), "precious");
  // The second write lands in the new file, so the path is looked up again after the variable
  // changes instead of being kept from the first call.
  EnvSetting trace("KOVALA_TRACE", dir.At("plain").c_str());
  MonoTraceFileWrite("a diagnostic line\n");
  EXPECT_EQ(dir.Read("plain"), "a diagnostic line\n");
}

TEST(FileSafety, LoneRegularFileIsOneRegularFileWithOneName) {
  ScratchDir dir;
  dir.Put("one", "x");
  dir.Put("two", "x");
  ASSERT_EQ(link(dir.At("two").c_str(), dir.At("two-again").c_str()), 0);
  FdHolder one(open(dir.At("one").c_str(), O_RDONLY));
  FdHolder two(open(dir.At("two").c_str(), O_RDONLY));
  // A directory can be opened for reading too, so a valid descriptor alone says nothing about the
  // kind of file.
  FdHolder here(open(dir.path.c_str(), O_RDONLY));
  EXPECT_TRUE(IsLoneRegularFile(one.fd));
  EXPECT_FALSE(IsLoneRegularFile(two.fd));
  EXPECT_EQ(errno, EMLINK);
  EXPECT_FALSE(IsLoneRegularFile(here.fd));
}

// A lock drops a second name of the file only when it is one of the names
// its holders give it for a while: any other name, a third one, or a
// symlink at that name keeps the file refused and the names where they are.
TEST(FileSafety, ALockDropsOnlyALeftNameThatIsTheFilesOneOtherName) {
  const struct {
    const char* name;
    const char* other;  // linked to the mailbox
    bool third;         // one more name beside it
    bool symlinked;     // the left name is a symlink to the mailbox instead
    bool locks;
    bool leftStays;  // something still stands at the left name
  } cases[] = {
      {"the left name", "box.bak", false, false, true, false},
      {"another name", "box.old", false, false, false, false},
      {"the left name and a third", "box.bak", true, false, false, true},
      {"a symlink at the left name", nullptr, false, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.Put("box", "mail");
    const std::string box = dir.At("box");
    EXPECT_TRUE(!c.other || link(box.c_str(), dir.At(c.other).c_str()) == 0);
    EXPECT_TRUE(!c.third || link(box.c_str(), dir.At("third").c_str()) == 0);
    EXPECT_TRUE(!c.symlinked || symlink(box.c_str(), dir.At("box.bak").c_str()) == 0);
    MailLock lock;
    EXPECT_EQ(LockMailFile(dir.At("box"), lock, false, 100, LockWaitNote{}, {dir.At("box.bak")}),
              c.locks);
    struct stat st;
    ASSERT_EQ(stat(dir.At("box").c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, c.locks ? 1u : 1u + (c.other != nullptr) + c.third);
    EXPECT_EQ(dir.Read("box"), "mail");
    EXPECT_EQ(lstat(dir.At("box.bak").c_str(), &st) == 0, c.leftStays);
  }
}

TEST(FileSafety, CoreDumpsAreTurnedOff) {
  struct rlimit limit {};
  ASSERT_EQ(getrlimit(RLIMIT_CORE, &limit), 0);
  // A process may raise its soft limit as far as the hard one. If the hard limit is already 0
  // there is nothing to raise.
  if (limit.rlim_max > 0) {
    limit.rlim_cur = limit.rlim_max;  // a limit that allows core files
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &limit), 0);
  }
  EXPECT_TRUE(DisableCoreDumps());
  ASSERT_EQ(getrlimit(RLIMIT_CORE, &limit), 0);
  EXPECT_EQ(limit.rlim_cur, 0u);
  // With the hard limit at 0 too, an unprivileged process cannot turn core files back on; this
  // lasts for the rest of the test process.
  EXPECT_EQ(limit.rlim_max, 0u);
}
