// An append cut short by a crash is cut back by the next process that takes
// the file's locks, by the record its appender left beside the dotlock; an
// append that completed, or a file someone else may have written since, is
// never cut.
#include "platform/append_record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_lock.h"
#include "scratch_dir.h"

namespace {

constexpr uint64_t kBefore = 100, kAfter = 200;

// The id of a process that has ended.
pid_t GoneProcess() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// The leftovers of an appender that died holding the locks of dir/box: its
// dotlock (with its id) and its record of an append from kBefore to kAfter;
// the box holds `length` bytes.
struct DeadAppend {
  const ScratchDir& dir;
  pid_t pid = GoneProcess();
  AppendRecord record;

  DeadAppend(const ScratchDir& d, uint64_t length) : dir(d) {
    dir.Put("box", std::string(length, 'x'));
    dir.Put("box.lock", std::to_string(pid) + "\n");
    struct stat ls, fs;
    EXPECT_EQ(lstat(dir.At("box.lock").c_str(), &ls), 0);
    EXPECT_EQ(stat(dir.At("box").c_str(), &fs), 0);
    record = {pid, ls.st_dev, ls.st_ino, fs.st_dev, fs.st_ino, kBefore, kAfter};
  }
  void WriteRecord() const { dir.Put("box.lock.append", AppendRecordText(record)); }
  uint64_t LengthAfterNextLock() const {
    MailLock lock;
    EXPECT_TRUE(LockMailFile(dir.At("box"), lock, false, 0));
    struct stat st;
    EXPECT_EQ(stat(dir.At("box").c_str(), &st), 0);
    return uint64_t(st.st_size);
  }
};

TEST(TornAppend, JudgedByWhereTheFileEnds) {
  struct Case {
    uint64_t length;
    TornAppend action;
  } cases[] = {
      {kBefore - 1, TornAppend::Keep},    {kBefore, TornAppend::Keep},
      {kBefore + 1, TornAppend::CutBack}, {kAfter - 1, TornAppend::CutBack},
      {kAfter, TornAppend::Keep},         {kAfter + 1, TornAppend::Keep},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JudgeTornAppend(c.length, kBefore, kAfter), c.action) << c.length;
}

TEST(TornAppend, StaleLockOverAFileBetweenTheLengthsIsCutBack) {
  struct Case {
    uint64_t length, expected;
  } cases[] = {
      {kBefore, kBefore},       // nothing written yet
      {kBefore + 57, kBefore},  // torn: cut back
      {kAfter - 1, kBefore},    // the last byte missing: still torn
      {kAfter, kAfter},         // completed, the record not yet removed
      {kAfter + 40, kAfter + 40},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    DeadAppend dead(dir, c.length);
    dead.WriteRecord();
    EXPECT_EQ(dead.LengthAfterNextLock(), c.expected) << c.length;
    EXPECT_FALSE(dir.Exists("box.lock.append")) << c.length;
    EXPECT_FALSE(dir.Exists("box.lock")) << c.length;
  }
}

TEST(TornAppend, RecordOfAnotherLockOrFileCutsNothing) {
  const uint64_t torn = kBefore + 50;
  // The dead appender's dotlock was broken and let go by another program,
  // which may have appended since: an orphan, removed.
  {
    ScratchDir dir;
    DeadAppend dead(dir, torn);
    dead.WriteRecord();
    ASSERT_EQ(unlink(dir.At("box.lock").c_str()), 0);
    EXPECT_EQ(dead.LengthAfterNextLock(), torn);
    EXPECT_FALSE(dir.Exists("box.lock.append"));
  }
  // A stale lock of another process than the record's.
  {
    ScratchDir dir;
    DeadAppend dead(dir, torn);
    dead.record.pid = GoneProcess();
    dead.WriteRecord();
    EXPECT_EQ(dead.LengthAfterNextLock(), torn);
  }
  // The record names another file (the mailbox was replaced since).
  {
    ScratchDir dir;
    DeadAppend dead(dir, torn);
    dead.record.fileIno += 1;
    dead.WriteRecord();
    EXPECT_EQ(dead.LengthAfterNextLock(), torn);
  }
}

TEST(TornAppend, WhatIsNoRecordIsLeftAsItStands) {
  const uint64_t torn = kBefore + 50;
  // A mailbox of a login that happens to have the record's name, and a
  // record that is cut short: neither is acted on, nor removed.
  for (const char* text : {"\x01\x01\x01\nFrom: alice\n\nHi.\n", "Kovala mail append\npid 1"}) {
    ScratchDir dir;
    DeadAppend dead(dir, torn);
    dir.Put("box.lock.append", text);
    EXPECT_EQ(dead.LengthAfterNextLock(), torn);
    EXPECT_EQ(dir.Read("box.lock.append"), text);
  }
  // A link at the record's name is not followed.
  ScratchDir dir;
  DeadAppend dead(dir, torn);
  dir.Put("elsewhere", AppendRecordText(dead.record));
  ASSERT_EQ(symlink(dir.At("elsewhere").c_str(), dir.At("box.lock.append").c_str()), 0);
  EXPECT_EQ(dead.LengthAfterNextLock(), torn);
}

TEST(TornAppend, RecordOfAnotherAccountCutsNothing) {
  // Anyone who may create files in a shared mail directory could plant a
  // stale lock and a record: only one of this process's account, the
  // mailbox's owner or root is acted on.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to write a record as another account";
  ScratchDir dir;
  DeadAppend dead(dir, kBefore + 50);
  dead.WriteRecord();
  ASSERT_EQ(chown(dir.At("box.lock.append").c_str(), 4321, 4321), 0);
  EXPECT_EQ(dead.LengthAfterNextLock(), kBefore + 50);
  EXPECT_TRUE(dir.Exists("box.lock.append"));
}

TEST(TornAppend, RecordTextRoundTripsAndRefusesLooseForms) {
  AppendRecord r{4711, 2049, 123456, 2049, 654321, 17, 20000017};
  std::string text = AppendRecordText(r);
  AppendRecord back;
  ASSERT_TRUE(ParseAppendRecord(text, back));
  EXPECT_EQ(AppendRecordText(back), text);
  EXPECT_EQ(back.before, 17u);
  EXPECT_EQ(back.after, 20000017u);
  for (std::string loose : {text + "x", text.substr(0, text.size() - 1),
                            std::string(text).replace(text.find("pid 4711"), 8, "pid  4711"),
                            std::string(text).replace(text.find("before 17"), 9, "before -17")})
    EXPECT_FALSE(ParseAppendRecord(loose, back)) << loose;
}

TEST(TornAppend, HolderRecordsItsAppendAndTheUnlockRemovesIt) {
  ScratchDir dir;
  dir.Put("box", std::string(kBefore, 'x'));
  MailLock lock;
  ASSERT_TRUE(LockMailFile(dir.At("box"), lock, false, 0));
  ASSERT_TRUE(RecordAppendUnderWay(lock, kBefore, kAfter));
  AppendRecord r;
  ASSERT_TRUE(ParseAppendRecord(dir.Read("box.lock.append"), r));
  EXPECT_EQ(r.pid, getpid());
  EXPECT_EQ(r.before, kBefore);
  EXPECT_EQ(r.after, kAfter);
  UnlockMailFile(lock);
  EXPECT_FALSE(dir.Exists("box.lock.append"));
  EXPECT_FALSE(dir.Exists("box.lock"));
}

}  // namespace
