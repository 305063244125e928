// The alias picker's reading of the personal alias file and the entry "Use"
// picks for a row.
#include "compose/compose.h"
#include "compose_fixture.h"

namespace {

class AliasFileTest : public ComposeTest {
 protected:
  std::string File() { return Path("users/bob/alias"); }
};

TEST_F(AliasFileTest, FiftyEntriesInFileOrderCommentsSkipped) {
  std::string text = "; my aliases\r\n\r\n# another comment\r\n";
  for (int i = 0; i < 60; ++i)
    text += "a" + std::to_string(i) + "   u" + std::to_string(i) + "@x\r\n";
  Write("users/bob/alias", text);
  std::vector<AliasEntry> entries = ReadAliasEntries(File());
  ASSERT_EQ(entries.size(), 50u);
  EXPECT_EQ(entries[0].line, "a0   u0@x");
  EXPECT_EQ(entries[49].address, "u49@x");
}

TEST_F(AliasFileTest, AddressAndEncryptionIdTakeOnlyTheFirstBlank) {
  Write("users/bob/alias", "  hub   admin@hub   Hub Admin  \r\nplain   joe@bar\r\nnoblanks\r\n");
  std::vector<AliasEntry> e = ReadAliasEntries(File());
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].line, "hub   admin@hub   Hub Admin");
  EXPECT_EQ(e[0].address, "admin@hub");
  EXPECT_EQ(e[0].key, "  Hub Admin");
  EXPECT_EQ(e[1].address, "joe@bar");
  EXPECT_EQ(e[1].key, "");
  // A line without three blanks is listed; Use on it gives no address.
  AliasEntry picked = PickAliasEntry(e, AliasDisplayText(e[2].line));
  EXPECT_EQ(picked.address, "");
}

TEST_F(AliasFileTest, LongLinesGiveFurtherEntriesAndAreShownCut) {
  std::string longLine = "long   " + std::string(150, 'x') + "@y";
  Write("users/bob/alias", longLine + "\r\n");
  std::vector<AliasEntry> e = ReadAliasEntries(File());
  ASSERT_EQ(e.size(), 2u);  // 127 characters, then the rest
  std::string shown = AliasDisplayText(e[0].line);
  EXPECT_EQ(shown.size(), kPickerWidth - 1);
  EXPECT_EQ(shown.back(), '\x10');
  // A cut row finds its entry by the part shown.
  EXPECT_EQ(PickAliasEntry(e, shown).address, e[0].address);
}

TEST_F(AliasFileTest, RowsAgreeingUpToTheLastCharacterPickTheEarlierEntry) {
  Write("users/bob/alias", "team   a@x,b@x\r\nteam   a@x,b@y\r\n");
  std::vector<AliasEntry> e = ReadAliasEntries(File());
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(PickAliasEntry(e, e[1].line).address, "a@x,b@x");
}

TEST_F(AliasFileTest, MissingFileGivesAnEmptyList) {
  EXPECT_TRUE(ReadAliasEntries(File()).empty());
}

}  // namespace
