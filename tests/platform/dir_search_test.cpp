/*
 * Checks DOS file matching in two layers: first the wildcard rule alone on pairs of pattern and
 * name, then FindFiles on real entries in a scratch directory. The search accepts both slash
 * styles, ignores case and returns a sorted list.
 */
#include "platform/dir_search.h"

#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "working_dir.h"

TEST(DosWildcard, MatchesAsFindFirstDid) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README", true},        {"*.*", "mail.box.bak", true},
      {"*.*", ".hidden", true},       {"*", "a.txt", true},
      {"*.TXT", "notes.txt", true},   {"*.TXT", "notes.txt.bak", false},
      {"*.txt", "notes", false},      {"BOB.*", "bob", true},
      {"BOB.*", "bob.2nd", true},     {"BOB.*", "bobby.2nd", false},
      {"B?B.*", "bob.x", true},       {"B??.*", "b.x", true},
      {"B?.TXT", "bxy.txt", false},   {"*.UU?", "part.uue", true},
      {"*.UU?", "part.uu", true},     {"D*.JOB", "D.abc.job", true},
      {"FOO", "foo", true},           {"FOO", "foo.c", false},
      {"$$$$.UUE", "$$$$.uue", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchDosWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FindFiles, ListsMatchesSortedWithoutDirectoriesUnlessAsked) {
  // The directory Sub.txt matches *.txt by name but is left out here, because directories are
  // listed only when the second argument is true.
  ScratchDir dir;
  dir.Put("b.TXT", "12");
  dir.Put("a.txt", "1");
  dir.Put("c.doc", "");
  dir.Put("Sub.txt/x", "");
  std::vector<DosDirEntry> files = FindFiles(dir.path + "\\*.txt");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "a.txt");
  EXPECT_EQ(files[1].name, "b.TXT");
  EXPECT_EQ(files[1].size, 2);
  EXPECT_GT(files[1].mtime, 0);

  std::vector<DosDirEntry> all = FindFiles(dir.path + "/*.*", true);
  ASSERT_EQ(all.size(), 4u);
  // Byte order would put the capital S before a, b and c, so finding Sub.txt last shows that the
  // list is not sorted by byte value.
  EXPECT_EQ(all[3].name, "Sub.txt");
  EXPECT_TRUE(all[3].isDirectory);

  EXPECT_TRUE(FindFiles(dir.path + "\\*.zip").empty());
  // A directory that does not exist gives the same empty list as a pattern without matches.
  EXPECT_TRUE(FindFiles(dir.path + "\\nowhere\\*.*").empty());
}

TEST(FindFiles, RelativePatternSearchesTheWorkingDirectory) {
  ScratchDir dir;
  dir.Put("One.Msg", "");
  ScopedWorkingDir cwd(dir.path);
  std::vector<DosDirEntry> files = FindFiles("*.MSG");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "One.Msg");
}
