/*
 * Checks how ReadKeywordConfiguration turns the lines of Kovala.INI into the fields of a
 * KeywordConfiguration, and which directories it makes on the way. Most tests go through
 * ReadConfig, which writes the file before it reads it, then look at the returned fields and at
 * the host directories standing in for drives C: and D:. A field that no line sets keeps its
 * default, so an expected default means that the line was not taken. The tests of failing reads
 * call the reader directly, since ReadConfig demands success and an empty message.
 */
#include <gtest/gtest.h>

#include "logtrim/logtrim.h"
#include "logtrim_fixture.h"

namespace {

class KeywordConfigurationTest : public LogtrimTest {
 protected:
  // Writes Kovala.INI and reads it; fails the test when reading fails.
  KeywordConfiguration ReadConfig(const std::string& ini) {
    WriteFile(ConfigDir() / "Kovala.INI", ini);
    KeywordConfiguration config;
    std::string out;
    // EXPECT rather than ASSERT: a fatal googletest assertion returns without a value, which does
    // not compile in a function that returns one.
    EXPECT_TRUE(ReadKeywordConfiguration(config, out));
    EXPECT_EQ(out, "");
    return config;
  }
};

TEST_F(KeywordConfigurationTest, MissingOrEmptyKovalaTellsHowToConfigure) {
  // The empty optional stands for an unset variable, the other for one set to nothing; both must
  // give the same message.
  for (std::optional<std::string> value :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    env_.Set("KOVALA", value);
    KeywordConfiguration config;
    std::string out;
    EXPECT_FALSE(ReadKeywordConfiguration(config, out));
    EXPECT_EQ(out,
              "?  You must configure the KOVALA environmental variable\n"
              "   to point to the directory in which you store your\n"
              "   Kovala.INI file.\n");
  }
}

TEST_F(KeywordConfigurationTest, MissingFileNamesThePathTried) {
  KeywordConfiguration config;
  std::string out;
  EXPECT_FALSE(ReadKeywordConfiguration(config, out));
  EXPECT_EQ(out, "Can not open configuration file (" + ConfigDir().string() + "/Kovala.INI)\n");
}

TEST_F(KeywordConfigurationTest, FileNameIsFoundWhateverItsCase) {
  // Written in capitals, unlike the spelling in the message for a missing file, so on a
  // case-sensitive host a plain open of that name would fail.
  WriteFile(ConfigDir() / "KOVALA.INI", "SITE=kovala\n");
  KeywordConfiguration config;
  std::string out;
  EXPECT_TRUE(ReadKeywordConfiguration(config, out));
  EXPECT_EQ(config.site, "kovala");
}

TEST_F(KeywordConfigurationTest, SpoolOnDriveDIsCreatedLevelByLevelBesidesDefaults) {
  KeywordConfiguration config = ReadConfig("[Paths]\nSPOOL=D:\\UUCP\\SPOOL\n");
  EXPECT_EQ(config.spoolDir, "D:\\UUCP\\SPOOL");
  EXPECT_TRUE(fs::is_directory(DriveD() / "UUCP"));
  EXPECT_TRUE(fs::is_directory(DriveD() / "UUCP" / "SPOOL"));
  EXPECT_TRUE(fs::is_directory(DriveC() / "mail"));
  EXPECT_TRUE(fs::is_directory(DriveC() / "news"));
  // The spool default was replaced before anything was created.
  EXPECT_FALSE(fs::exists(DriveC() / "uucp"));
}

TEST_F(KeywordConfigurationTest, NothingIsCreatedWithoutARecognisedLine) {
  ReadConfig("[Config]\nLoginAlways=1\n# SPOOL=D:\\X\n\nPrinterPort=prn\n");
  EXPECT_TRUE(fs::is_empty(DriveC()));
  EXPECT_TRUE(fs::is_empty(DriveD()));
}

TEST_F(KeywordConfigurationTest, DirectoriesAreCreatedAsSetAfterEachRecognisedLine) {
  ReadConfig("MAIL=C:\\first\nUSER=bob\nMAIL=C:\\second\\box\n");
  EXPECT_TRUE(fs::is_directory(DriveC() / "first"));
  EXPECT_TRUE(fs::is_directory(DriveC() / "second" / "box"));
  EXPECT_TRUE(fs::is_directory(DriveC() / "uucp"));
  EXPECT_TRUE(fs::is_directory(DriveC() / "news"));
  // The default mail directory never stood when a line was recognised.
  EXPECT_FALSE(fs::exists(DriveC() / "mail"));
}

TEST_F(KeywordConfigurationTest, DirectoryOnAnUnmappedDriveIsIgnored) {
  // Without a mapping for D: the SPOOL line makes no directory, yet reading still succeeds
  // silently and goes on to NEWS.
  env_.Set("KOVALA_DRIVE_D", std::nullopt);
  KeywordConfiguration config = ReadConfig("SPOOL=D:\\UUCP\nNEWS=C:\\n\n");
  EXPECT_EQ(config.newsDir, "C:\\n");
  EXPECT_TRUE(fs::is_directory(DriveC() / "n"));
}

// A value without a drive is a path of the working directory: the blank
// kept in front of " C:\n " makes it one.
TEST_F(KeywordConfigurationTest, ADirectoryWithoutADriveIsMadeInTheWorkingDirectory) {
  KeywordConfiguration config = ReadConfig("NEWS= C:\\n \n");
  EXPECT_EQ(config.newsDir, " C:\\n ");
  // The backslash still separates levels, giving a directory " C:" with "n " inside it, trailing
  // blank included.
  EXPECT_TRUE(fs::is_directory(WorkDir() / " C:" / "n "));
}

// The member pointer lets one test body check whichever field a case is about.
struct LineCase {
  const char* name;
  std::string ini;
  std::string KeywordConfiguration::*field;
  std::string expected;
};
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase; failures then show the case name.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class KeywordLineTest : public KeywordConfigurationTest,
                        public ::testing::WithParamInterface<LineCase> {};

TEST_P(KeywordLineTest, StoresTheValueAfterKeywordAndOneCharacter) {
  KeywordConfiguration config = ReadConfig(GetParam().ini);
  // The call and the dot bind tighter than .*, so this reads config.*(GetParam().field).
  EXPECT_EQ(config.*GetParam().field, GetParam().expected);
}

using KC = KeywordConfiguration;
// The length limits count the whole value: "C:\" and 124 letters make the 127 kept for SPOOL. The
// NUL case passes its length of 13, as the string would otherwise end at the NUL before the reader
// saw it. Case names become part of the test names, so they must be unique and without blanks.
INSTANTIATE_TEST_SUITE_P(
    Lines, KeywordLineTest,
    ::testing::Values(
        LineCase{"Site", "Site=kovala\n", &KC::site, "kovala"},
        LineCase{"SiteCutTo8", "SITE=longsitename\n", &KC::site, "longsite"},
        LineCase{"DomainCutTo32", "Domain=" + std::string(40, 'd') + "\n", &KC::domain,
                 std::string(32, 'd')},
        LineCase{"SpoolCutTo127", "SPOOL=C:\\" + std::string(200, 's') + "\n", &KC::spoolDir,
                 "C:\\" + std::string(124, 's')},
        LineCase{"BlankSeparator", "mail C:\\box\n", &KC::mailDir, "C:\\box"},
        LineCase{"ValueKeptUntrimmed", "NEWS= C:\\n \n", &KC::newsDir, " C:\\n "},
        LineCase{"Bin", "Bin=K:\\bin\n", &KC::binDir, "K:\\bin"},
        LineCase{"CrLfLines", "[Paths]\r\nMail=C:\\m\r\nBin=C:\\b\r\n", &KC::mailDir, "C:\\m"},
        LineCase{"LastLineWithoutLineFeedKeepsItsEnd", "NEWS=C:\\news2", &KC::newsDir, "C:\\news2"},
        LineCase{"KeywordAloneGivesEmptyValue", "SPOOL\n", &KC::spoolDir, ""},
        LineCase{"CommentSkipped", "#MAIL=C:\\x\n", &KC::mailDir, "C:\\mail"},
        LineCase{"LeadingTabSkipped", "\tMAIL=C:\\x\n", &KC::mailDir, "C:\\mail"},
        LineCase{"LeadingBlankMatchesNothing", " MAIL=C:\\x\n", &KC::mailDir, "C:\\mail"},
        LineCase{"SectionHeaderIgnored", "[MAIL]\n", &KC::mailDir, "C:\\mail"},
        LineCase{"LongerKeyIsNotTheKeyword", "Mail=C:\\box\nMailflags=1\n", &KC::mailDir,
                 "C:\\box"},
        LineCase{"LaterLineWins", "Mail=C:\\a\nMAIL=C:\\b\n", &KC::mailDir, "C:\\b"},
        LineCase{"NulEndsTheLine", std::string("SPOOL=D:\\A\0B\n", 13), &KC::spoolDir, "D:\\A"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeywordConfigurationTest, GarbageAndOverlongLinesCannotSmuggleAKeyword) {
  std::string ini;
  // 7919 is odd, so each run of 256 steps yields every byte value once, NUL and line feed
  // included.
  for (int i = 0; i < 3000; ++i) ini.push_back(static_cast<char>((i * 7919 + 13) % 256));
  ini += "\n";
  // The tail of an overlong line must not be read as a line of its own.
  ini += "WELCOME=" + std::string(1015, 'w') + "SPOOL=D:\\EVIL\n";
  // "WELCOME=" and 1015 letters fill 1023 characters, so a reader taking pieces of that size would
  // find SPOOL at the start of the next piece.
  ini += std::string(5000, 'x') + "\n";
  ini += "NEWS=C:\\after\n";
  KeywordConfiguration config = ReadConfig(ini);
  EXPECT_EQ(config.spoolDir, "C:\\uucp");
  EXPECT_FALSE(fs::exists(DriveD() / "EVIL"));
  // The NEWS line shows that reading picks up again at the next real line after the overlong ones.
  EXPECT_EQ(config.newsDir, "C:\\after");
  EXPECT_TRUE(fs::is_directory(DriveC() / "after"));
}

}  // namespace
