#include "compose/enclosure_parts.h"

#include <gtest/gtest.h>

#include "scratch_dir.h"

namespace {

using Names = std::vector<std::string>;

TEST(PartFileName, TheNumberGoesBeforeTheExtensionOfTheLastName) {
  EXPECT_EQ(PartFileName("$$$$.uue", 2), "$$$$2.uue");
  EXPECT_EQ(PartFileName("/tmp/kovala-work.12/$$$$.uue", 10), "/tmp/kovala-work.12/$$$$10.uue");
  EXPECT_EQ(PartFileName("C:\\SPOOL.DIR\\crypt", 1), "C:\\SPOOL.DIR\\crypt1");
  EXPECT_EQ(PartFileName("x.tar.gz", 3), "x.tar3.gz");
}

struct PartFiles : ::testing::Test {
  ScratchDir dir;
  std::string base = dir / "$$$$.uue";
  void Make(const Names& names) {
    for (const std::string& n : names) dir.Write(n, n);
  }
  Names Walked() {
    Names names;
    PartFileCursor cursor;
    std::string name;
    while (NextPartFile(cursor, base, name)) names.push_back(name);
    EXPECT_EQ(name, "");
    EXPECT_FALSE(NextPartFile(cursor, base, name));  // stays at the end
    return names;
  }
};

// The import and the sending loop walk the same list: the base when it is
// there, then the numbered parts up to the first missing one.
TEST_F(PartFiles, BaseFirstThenNumberedPartsTheSameForEveryWalk) {
  Make({"$$$$.uue"});
  EXPECT_EQ(ListPartFiles(base), Names{base});
  Make({"$$$$1.uue", "$$$$2.uue", "$$$$3.uue"});
  Names all{base, dir / "$$$$1.uue", dir / "$$$$2.uue", dir / "$$$$3.uue"};
  EXPECT_EQ(ListPartFiles(base), all);
  EXPECT_EQ(Walked(), all);
  std::filesystem::remove(base);
  Names numbered(all.begin() + 1, all.end());
  EXPECT_EQ(ListPartFiles(base), numbered);
  EXPECT_EQ(Walked(), numbered);
}

// Deleting leaves no part behind, not even one beyond a gap, which would
// otherwise join the next enclosure; other files stay.
TEST_F(PartFiles, DeleteRemovesEveryPartGapsIncluded) {
  Make({"$$$$.uue", "$$$$1.uue", "$$$$3.uue", "$$$$12.uue", "$$$$x.uue", "$$$$.$$$", "other.uue"});
  EXPECT_EQ(ListPartFiles(base), (Names{base, dir / "$$$$1.uue"}));
  DeletePartFiles(base);
  EXPECT_EQ(dir.Files("."), (Names{"$$$$.$$$", "$$$$x.uue", "other.uue"}));
  EXPECT_TRUE(ListPartFiles(base).empty());
}

TEST_F(PartFiles, PrefixedFilesComeInTheOrderOfTheirNumbers) {
  Make({"crypt.as10", "crypt.as2", "crypt.as1", "CRYPT.", "crypt.asc", "decrypt.as1", "other"});
  EXPECT_EQ(PrefixedFiles(dir.path, "crypt."),
            (Names{dir / "CRYPT.", dir / "crypt.asc", dir / "crypt.as1", dir / "crypt.as2",
                   dir / "crypt.as10"}));
  DeletePrefixedFiles(dir.path, "crypt.");
  EXPECT_EQ(dir.Files("."), (Names{"decrypt.as1", "other"}));
}

}  // namespace
