// DOS names of spool files, spool names with their job numbers, the spool
// tree and the directories made on demand.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "config/session.h"
#include "platform/dir_tree.h"
#include "platform/dos_path.h"
#include "spool/spool.h"
#include "spool/spool_file.h"
#include "spool_test_support.h"

namespace {

struct HashCase {
  const char* text;
  const char* name;
};

TEST(SpoolHashTest, MatchesTheInstallationsNames) {
  const HashCase cases[] = {
      {"abc", "00030001.02"},     {"foo0001", "032744f8.27"}, {"bar0001", "03c31ab8.4f"},
      {"FOO0001", "032744f8.27"},  // letters count without regard to case
      {"fooAU", "000f0139.21"},    // D.fooA as SpoolPath hashes it
      {"fooa", "000f0139.0f"},    {"", "00000000.00"},
  };
  for (const HashCase& c : cases) EXPECT_EQ(SpoolHash(c.text), c.name) << c.text;
}

TEST(SpoolHashTest, ForeignCharactersAddTheirOwnFixedValue) {
  // '.', '+' and a byte above 7Fh are outside the alphabet: each adds 53,
  // one more than the last position of the alphabet gives.
  EXPECT_EQ(SpoolHash("."), "00000035.00");
  EXPECT_EQ(SpoolHash("+"), SpoolHash("."));
  EXPECT_EQ(SpoolHash("\xe4"), SpoolHash("."));
  // "_" is the last character of the alphabet (position 51, adds 52).
  EXPECT_EQ(SpoolHash("_"), "00000034.00");
  EXPECT_NE(SpoolHash("a.b"), SpoolHash("a_b"));
}

struct NameCase {
  char kind;
  const char* system;
  uint16_t number;
  const char* name;
};

TEST(SpoolNameTest, JobNumbersPrintAsSignedSixteenBit) {
  const NameCase cases[] = {
      {'C', "bar", 7, "C.bar0007"},          {'D', "bar", 10000, "D.bar10000"},
      {'X', "bar", 12345, "X.bar12345"},     {'D', "bar", 40000, "D.bar-25536"},
      {'C', "bar", 0, "C.bar0000"},          {'C', "bar", 65535, "C.bar-0001"},
      {'D', "mysite", 9999, "D.mysite9999"},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(SpoolName(c.kind, c.system, c.number), c.name) << c.number;
}

TEST(SystemNameTest, OnlyPlainNamesMayStandInAPath) {
  for (const char* good : {"bar", "BAR", "gw-1", "sys_2", "a.b", "x9"})
    EXPECT_TRUE(IsValidSystemName(good)) << good;
  for (const char* bad : {"", "..", ".", "../etc", "a/b", "a\\b", "c:", "a b", "-x", ".hidden",
                          "a\nb", "nul", "CON", "lpt1", "prn.x", "a*"})
    EXPECT_FALSE(IsValidSystemName(bad)) << bad;
}

class SpoolPathTest : public SpoolTest {};

TEST_F(SpoolPathTest, PlacesFilesByKindUnderTheSystem) {
  const std::string root = gState.paths.spool;
  EXPECT_EQ(SpoolPath("D.foo0001", "bar"), root + "\\bar\\D\\032744f8.27");
  EXPECT_EQ(SpoolPath("C.foo0002", "bar"), root + "\\bar\\C\\032744f9.27");
  EXPECT_EQ(SpoolPath("D.FOO0001", "bar"), root + "\\bar\\D\\032744f8.27");
  EXPECT_EQ(SpoolPath("x.foo0001", "bar"), root + "\\bar\\X\\032744f8.27");
  // A trailing capital gets a "U" so D.fooA and D.fooa stay apart.
  EXPECT_EQ(SpoolPath("D.fooA", "bar"), root + "\\bar\\D\\000f0139.21");
  EXPECT_EQ(SpoolPath("D.fooa", "bar"), root + "\\bar\\D\\000f0139.0f");
  EXPECT_TRUE(DosIsDirectory(root + "\\bar\\D"));
  EXPECT_TRUE(DosIsDirectory(root + "\\bar\\C"));
  EXPECT_TRUE(DosIsDirectory(root + "\\bar\\X"));
}

TEST_F(SpoolPathTest, RefusesOtherKindsAndUnsafeSystems) {
  EXPECT_EQ(SpoolPath("Q.foo0001", "bar"), "");
  EXPECT_EQ(SpoolPath("D", "bar"), "");
  EXPECT_EQ(SpoolPath("D.foo0001", "../escape"), "");
  EXPECT_EQ(SpoolPath("D.foo0001", "a\\b"), "");
  EXPECT_TRUE(ListDir(SpoolDir()).empty());
  EXPECT_FALSE(Exists(HostRoot() + "/escape"));
}

TEST_F(SpoolPathTest, MakeDirectoryTreeCreatesEveryMissingLevel) {
  std::string dos = gState.paths.spool + "/one\\two/three";
  MakeDirectoryTree(dos);
  EXPECT_TRUE(Exists(SpoolDir() + "/one/two/three"));
  // Existing levels, a drive and an empty path are quietly passed over.
  MakeDirectoryTree(dos);
  MakeDirectoryTree("C:");
  MakeDirectoryTree("");
  EXPECT_TRUE(Exists(SpoolDir() + "/one/two/three"));
  EXPECT_TRUE(notices.empty());
}

TEST_F(SpoolPathTest, SpoolFilesAreGroupSharedAndARewriteKeepsTheMode) {
  mode_t old = umask(0);
  std::string target = gState.paths.spool + "\\job";
  ASSERT_TRUE(WriteSpoolFile(target, "one"));
  struct stat st;
  ASSERT_EQ(stat((SpoolDir() + "/job").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  ASSERT_EQ(chmod((SpoolDir() + "/job").c_str(), 0640), 0);
  ASSERT_TRUE(WriteSpoolFile(target, "two", SpoolCommit::Replace));
  umask(old);
  ASSERT_EQ(stat((SpoolDir() + "/job").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(SpoolDir() + "/job"), "two");
}

}  // namespace
