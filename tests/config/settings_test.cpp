/*
 * Checks how settings are read from and written to an INI file, using a real file in a scratch
 * directory. A test writes the file's text and registers its path, then calls the reading or
 * writing functions and compares the returned values, the fields of gState or the file's exact
 * bytes. The path and gState are process-wide, so the fixture resets gState before a test and
 * unregisters the path after it. The later tests fork, to get the ID of an ended process or to let
 * several writers work on the file at once.
 */
#include "config/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "config/installation.h"
#include "config/session.h"
#include "kit/ini.h"
#include "platform/dos_file.h"
#include "scratch_dir.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string ini;
  void SetUp() override {
    ini = dir / "KOVALA.INI";
    gState = ProgramState{};
  }
  // Takes the path out of use while the scratch directory still exists: members are destroyed
  // after TearDown, and a later test must not start with this one's file.
  void TearDown() override { RegisterConfigFile(""); }
  // The file is written before it is registered. Tests that call this again under the same path
  // expect the next read to give the new text, not values held from the old one.
  void UseIni(const std::string& text) {
    dir.Write("KOVALA.INI", text);
    RegisterConfigFile(ini);
  }
};

TEST_F(SettingsTest, FirstKeyWinsNamesIgnoreCaseValuesKeptAsWritten) {
  UseIni("[paths]\r\nkovalapath=C:\\KV \r\nKovalaPath=second\r\n[Config]\r\nUser=bob\r\n");
  EXPECT_EQ(GetSetting("Paths", "KOVALAPATH", "d", 50), "C:\\KV ");
  EXPECT_EQ(GetSetting("Config", "user", "d", 50), "bob");
  EXPECT_EQ(GetSetting("Config", "Missing", "dflt", 50), "dflt");
  EXPECT_EQ(GetSetting("NoSuch", "User", "dflt", 50), "dflt");
}

TEST_F(SettingsTest, ValuesAreCutToTheBufferAndEmptyGivesDefault) {
  UseIni("[S]\nLong=abcdefghij\nEmpty=\n");
  // The size counts the closing NUL, as for a C buffer: 5 leaves room for four characters.
  EXPECT_EQ(GetSetting("S", "Long", "", 5), "abcd");
  EXPECT_EQ(GetSetting("S", "Empty", "dflt", 50), "dflt");
  char buf[4];
  GetSetting("S", "Long", "", buf, sizeof buf);
  EXPECT_STREQ(buf, "abc");
}

TEST_F(SettingsTest, NumbersAreSigned16BitWithLeadingDigits) {
  // Once a key has an equals sign the number is whatever leading digits follow it, and none means
  // 0. The default 7 is for a line without the sign (F) and for a key that isn't there (G). 40000
  // wraps to 40000 - 65536 = -25536.
  UseIni("[N]\nA=12abc\nB=x\nC=\nD=40000\nE=-5\nF\n");
  struct Case {
    const char* key;
    int16_t dflt;
    int16_t want;
  } cases[] = {{"A", 7, 12}, {"B", 7, 0}, {"C", 7, 0}, {"D", 7, int16_t(40000 - 65536)},
               {"E", 7, -5}, {"F", 7, 7}, {"G", 7, 7}};
  for (const Case& c : cases) EXPECT_EQ(GetNumber("N", c.key, c.dflt), c.want) << c.key;
}

TEST_F(SettingsTest, LongLinesAreCutAndSectionsHoldAtMost255Lines) {
  std::string text = "[S]\nK=";
  text.append(200, 'x').append("\n");
  for (int i = 0; i < 300; ++i) text += "L" + std::to_string(i) + "=v\n";
  UseIni(text);
  EXPECT_EQ(GetSetting("S", "K", "", 512).size(), 97u);  // 99 characters with "K="
  EXPECT_EQ(GetSetting("S", "L253", "none", 50), "v");
  EXPECT_EQ(GetSetting("S", "L254", "none", 50), "none");
}

TEST_F(SettingsTest, BinaryOrMissingFileGivesDefaults) {
  // The length is given because the text begins with a NUL, which would otherwise end the literal
  // at zero characters.
  std::string garbage("\0\x01\xff[\x00]=\n\x1a", 9);
  UseIni(garbage);
  EXPECT_EQ(GetSetting("Paths", "KovalaPath", "d", 50), "d");
  RegisterConfigFile(dir / "none.ini");
  EXPECT_EQ(GetNumber("Config", "LogoutExit", 1), 1);
}

TEST_F(SettingsTest, PutSettingReplacesKeyInPlaceAndKeepsBak) {
  UseIni(
      "[Paths]\r\nKovalaPath=C:\\KV\r\n\r\n[Config]\r\nUser=bob\r\nSite=here\r\n\r\n[Other]\r\nX="
      "1\r\n");
  // The header is written again as the caller spelled it, so [Config] becomes [config]; an empty
  // value is stored as `User=` and the key stays.
  PutSetting("config", "User", "");
  EXPECT_EQ(dir.Read("KOVALA.INI"),
            "[Paths]\r\nKovalaPath=C:\\KV\r\n\r\n[config]\r\nUser=\r\nSite=here\r\n\r\n[Other]"
            "\r\nX=1\r\n");
  EXPECT_EQ(dir.Read("KOVALA.BAK"),
            "[Paths]\r\nKovalaPath=C:\\KV\r\n\r\n[Config]\r\nUser=bob\r\nSite=here\r\n\r\n[Other]"
            "\r\nX=1\r\n");
  EXPECT_EQ(GetSetting("Config", "Site", "", 50), "here");
  // Rewriting again adds no blank lines.
  std::string once = dir.Read("KOVALA.INI");
  PutSetting("config", "User", "");
  EXPECT_EQ(dir.Read("KOVALA.INI"), once);
}

// The INI is shared with the installation's group; a rewrite must neither
// open it to everyone nor close it to the group.
TEST_F(SettingsTest, PutSettingKeepsTheModeOfTheFile) {
  UseIni("[Config]\r\nUser=bob\r\n");
  for (mode_t mode : {0600, 0660, 0640}) {
    ASSERT_EQ(chmod(ini.c_str(), mode), 0);
    // The value differs for each mode, so each round has a change to write.
    PutSetting("Config", "User", "x" + std::to_string(mode));
    struct stat st;
    ASSERT_EQ(stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
}

TEST_F(SettingsTest, PutSettingAppendsMissingSectionAfterBlankLine) {
  // The file has no blank line at its end, so the rewrite puts one in front of the new section. A
  // newly appended section gets none after it, unlike a last section that is rewritten.
  UseIni("[Paths]\r\nKovalaPath=C:\\KV\r\n");
  PutSetting("User:bob", "Name", "Bob B");
  EXPECT_EQ(dir.Read("KOVALA.INI"),
            "[Paths]\r\nKovalaPath=C:\\KV\r\n\r\n[User:bob]\r\nName=Bob B\r\n");
  EXPECT_TRUE(dir.Exists("KOVALA.BAK"));
  PutNumber("User:bob", "Tabs", 4);
  EXPECT_EQ(GetNumber("User:bob", "Tabs", 0), 4);
}

TEST_F(SettingsTest, PutSettingAddsANewKeyBeforeTheBlankLineOfItsSection) {
  UseIni("[Config]\r\nUser=bob\r\n\r\n[Other]\r\nX=1\r\n");
  PutSetting("Config", "Site", "here");
  EXPECT_EQ(dir.Read("KOVALA.INI"), "[Config]\r\nUser=bob\r\nSite=here\r\n\r\n[Other]\r\nX=1\r\n");
}

TEST_F(SettingsTest, RewrittenLastSectionEndsWithOneBlankLine) {
  // The blank line at the end is added once: writing the same value again leaves the bytes as they
  // are, and a new key goes in above it.
  UseIni("[Paths]\r\nKovalaPath=C:\\KV\r\n\r\n[Config]\r\nUser=bob\r\n");
  PutSetting("Config", "User", "");
  const std::string want = "[Paths]\r\nKovalaPath=C:\\KV\r\n\r\n[Config]\r\nUser=\r\n\r\n";
  EXPECT_EQ(dir.Read("KOVALA.INI"), want);
  PutSetting("Config", "User", "");
  EXPECT_EQ(dir.Read("KOVALA.INI"), want);
  PutSetting("Config", "Site", "here");
  EXPECT_EQ(dir.Read("KOVALA.INI"),
            "[Paths]\r\nKovalaPath=C:\\KV\r\n\r\n[Config]\r\nUser=\r\nSite=here\r\n\r\n");
}

TEST_F(SettingsTest, PutSettingCopiesTheOtherSectionsLinesWhole) {
  // Lines of other programs' sections are not the mailer's to cut.
  std::string longLine = "Script=" + std::string(150, 's');
  UseIni("[Engine]\r\n" + longLine + "\r\n\r\n[Config]\r\nUser=bob\r\n\r\n[Modem]\r\n" + longLine +
         "\r\n");
  PutSetting("Config", "User", "alice");
  EXPECT_EQ(dir.Read("KOVALA.INI"), "[Engine]\r\n" + longLine +
                                        "\r\n\r\n[Config]\r\nUser=alice\r\n\r\n[Modem]\r\n" +
                                        longLine + "\r\n");
}

TEST_F(SettingsTest, PutSettingFindsTheSectionWhateverItsCaseAndBlanks) {
  // No blank line parts the section from its neighbours. The rewrite adds one on both sides and
  // writes the header in the caller's form, without the inner blanks.
  UseIni("[A]\r\nk=1\r\n[ config ]\r\nUser=bob\r\n[B]\r\nk=2\r\n");
  PutSetting("Config", "User", "");
  EXPECT_EQ(dir.Read("KOVALA.INI"), "[A]\r\nk=1\r\n\r\n[Config]\r\nUser=\r\n\r\n[B]\r\nk=2\r\n");
  EXPECT_EQ(dir.Read("KOVALA.BAK"), "[A]\r\nk=1\r\n[ config ]\r\nUser=bob\r\n[B]\r\nk=2\r\n");
}

TEST_F(SettingsTest, PaletteDefaultsWithoutColor00AndSharedKeys) {
  UseIni("[Settings]\nColor05=79\n");
  Palette p = LoadPalette();
  // Without Color00 the other colour keys are ignored: entry 6 keeps its default 14 though Color05
  // says 79.
  EXPECT_EQ(p.entry[6], 14);
  EXPECT_EQ(p.entry[9], 1);
  EXPECT_EQ(p.entry[36], 128);
  UseIni("[Settings]\nColor00=17\nColor22=7\nColor05=79\n");
  p = LoadPalette();
  EXPECT_EQ(p.entry[0], 17);
  EXPECT_EQ(p.entry[6], 79);
  // Color22 sets both entry 9 and entry 36, whose defaults differ (1 and 128).
  EXPECT_EQ(p.entry[9], 7);
  EXPECT_EQ(p.entry[36], 7);
  EXPECT_EQ(p.entry[38], 0x10);  // Color23 missing: each entry its own default
  EXPECT_EQ(p.entry[10], 0x70);
}

TEST_F(SettingsTest, UserSettingsDefaultsAndLimits) {
  UseIni(
      "[Paths]\nKovalaPath=K:/kv\nMail=c:/"
      "mail\n[Config]\nUser=bob\n[User:bob]\nTabs=12\nHighlights=\n");
  ASSERT_TRUE(LoadPaths());
  EXPECT_EQ(gState.user.tabs, 10);
  EXPECT_FALSE(gState.user.forceMarg);
  EXPECT_EQ(gState.user.rightMarg, 75);
  EXPECT_EQ(gState.user.highlights, "From:;To:;Subject:;");
  // Slashes in Mail become backslashes, while KovalaPath keeps its own, which is why the password
  // file is `K:/kv/password`.
  EXPECT_EQ(gState.paths.mail, "c:\\mail");
  EXPECT_EQ(gState.paths.passwordFile, "K:/kv/password");
  EXPECT_EQ(gState.mailboxPath, "c:\\mail\\bob");
  EXPECT_EQ(gState.userSection, "User:bob");
  EXPECT_TRUE(gState.config.logoutExit);
  EXPECT_EQ(gState.config.printerPort, "prn");
}

// RightMarg is an 8-bit setting that never wraps: 300 is 255 (not 44),
// 0 and below are 1.
TEST_F(SettingsTest, RightMarginIsHeldInEightBitsWithoutWrapping) {
  // 40000 gives 1 because the number is first read as a signed 16-bit value, -25536, and then held
  // to at least 1.
  struct Case {
    const char* text;
    int want;
  } cases[] = {{"300", 255}, {"256", 255}, {"255", 255}, {"75", 75},
               {"1", 1},     {"0", 1},     {"-5", 1},    {"40000", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    UseIni("[Paths]\nKovalaPath=K:/kv\n[Config]\nUser=bob\n[User:bob]\nRightMarg=" +
           std::string(c.text) + "\n");
    ASSERT_TRUE(LoadPaths());
    EXPECT_EQ(gState.user.rightMarg, c.want);
  }
  EXPECT_EQ(RightMarginOf(300), 255);
  EXPECT_EQ(RightMarginOf(0), 1);
}

TEST_F(SettingsTest, UserSettingsWithoutTheirKeys) {
  UseIni("[Paths]\nKovalaPath=K:/kv\nu_dir=K:/u\n[Config]\nUser=bob\n");
  ASSERT_TRUE(LoadPaths());
  EXPECT_EQ(gState.user.tabs, 3);
  EXPECT_EQ(gState.user.rightMarg, 75);
  EXPECT_EQ(gState.user.hideLines, "");
  EXPECT_EQ(gState.userAliasFile, "K:\\u\\bob\\alias");
  EXPECT_TRUE(gState.config.loginAlways);
  EXPECT_FALSE(gState.config.noPassword);
  EXPECT_FALSE(gState.config.addFormFeed);
}

TEST_F(SettingsTest, UserMailFileRules) {
  gState.paths.uDir = dir.path + "\\U";
  gState.userName = "bob";
  gState.userSection = "User:bob";
  std::filesystem::create_directories(dir / "U");
  UseIni("[User:bob]\nMsgFile=mine.txt\nSavFile=d:/mail/out\nSigFile=\\x\\sig\n");
  // OutFile has no setting, so the name falls to the user's own directory with `.ml` added, and
  // the call creates that directory: the set-up made only U.
  EXPECT_EQ(UserMailFile("outfile"), dir.path + "\\U\\bob\\outfile.ml");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "U/bob"));
  // A bare name is put in capitals under U itself, not under U\bob; a value with a drive or a
  // leading separator is returned as written.
  EXPECT_EQ(UserMailFile("msgfile"), dir.path + "\\U\\MINE.TXT");
  EXPECT_EQ(UserMailFile("savfile"), "d:/mail/out");
  EXPECT_EQ(UserMailFile("sigfile"), "\\x\\sig");
}

// Every write of the rewrite that fails leaves the old file, reports, and
// leaves no temporary file; the setting stays changed in memory.
TEST_F(SettingsTest, FailedRewriteLeavesTheOldFileAndReports) {
  const std::string old = "[Config]\r\nUser=bob\r\n";
  std::vector<std::string> reports;
  // The callback refers to the local `reports`, so it must be taken out again before the test
  // returns.
  SetSettingsWriteReport([&](const std::string& why) { reports.push_back(why); });
  // Write 1 is the new file, write 2 the copy that stands in for the backup
  // where no hard link can be made.
  struct Case {
    int failAt;
    bool backupByCopy;
    const char* report;
  } cases[] = {{1, false, "Cannot write the configuration file"},
               {1, true, "Cannot write the configuration file"},
               {2, true, "Cannot write the backup"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("write " + std::to_string(c.failAt) + (c.backupByCopy ? " with copy" : ""));
    UseIni(old);
    std::filesystem::remove_all(dir / "KOVALA.BAK");
    reports.clear();
    ArmWriteFault({.failAtWrite = c.failAt, .error = ENOSPC});
    if (c.backupByCopy) SetIniBackupByCopy(true);
    PutSetting("Config", "User", "alice");
    SetIniBackupByCopy(false);
    // Checked first: if the fault had not fired, the checks below would be looking at an
    // undisturbed rewrite.
    ASSERT_TRUE(WriteFaultFired());
    DisarmWriteFault();
    EXPECT_EQ(dir.Read("KOVALA.INI"), old);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind(c.report, 0), 0u) << reports[0];
    EXPECT_NE(reports[0].find("No space left on device"), std::string::npos) << reports[0];
    EXPECT_EQ(GetSetting("Config", "User", "", 50), "alice");
    // The INI must be alone here: a failed rewrite may leave neither a temporary file nor a
    // backup.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
      std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "KOVALA.INI") << name;
    }
  }
  // One write more than the rewrite needs: the fault never fires.
  UseIni(old);
  ArmWriteFault({.failAtWrite = 2, .error = ENOSPC});
  PutSetting("Config", "User", "alice");
  EXPECT_FALSE(WriteFaultFired());
  DisarmWriteFault();
  EXPECT_EQ(dir.Read("KOVALA.INI"), "[Config]\r\nUser=alice\r\n\r\n");
  SetSettingsWriteReport(nullptr);
}

TEST_F(SettingsTest, RewriteKeepsLongLinesAndLinesPastTheReadLimit) {
  // The read limits (99 characters, 255 lines) are for reading only.
  std::string longLine = "Long=" + std::string(300, 'l') + "\r\n";
  std::string lines;
  for (int i = 0; i < 300; ++i) lines += "L" + std::to_string(i) + "=v\r\n";
  UseIni("[Config]\r\n" + longLine + "User=bob\r\n\r\n[User:bob]\r\n" + lines +
         "\r\n[Z]\r\nz=1\r\n");
  // User sits behind the 305-character line, and Name must land behind L299, the 300th line of its
  // section, so both writes work past what a read would keep.
  PutSetting("Config", "User", "alice");
  PutSetting("User:bob", "Name", "Bob");
  EXPECT_EQ(dir.Read("KOVALA.INI"), "[Config]\r\n" + longLine + "User=alice\r\n\r\n[User:bob]\r\n" +
                                        lines + "Name=Bob\r\n\r\n[Z]\r\nz=1\r\n");
}

TEST_F(SettingsTest, UnchangedLinesKeepTheirOwnBytes) {
  // LF-only lines, a line with a trailing blank and a final line without an
  // end stay exactly as they were; only the changed line is new.
  UseIni("[Config]\nSite=here \nUser=bob\n[Other]\nX=1");
  // The section's header is written anew with CR LF, and so is the blank line that parts it from
  // [Other]; the Site line keeps its LF.
  PutSetting("Config", "User", "");
  EXPECT_EQ(dir.Read("KOVALA.INI"), "[Config]\r\nSite=here \nUser=\r\n\r\n[Other]\nX=1");
  // X=1 was the unfinished last line. It now has a line after it, so it gets an end.
  PutSetting("Other", "Y", "2");
  EXPECT_EQ(dir.Read("KOVALA.INI"),
            "[Config]\r\nSite=here \nUser=\r\n\r\n[Other]\r\nX=1\r\nY=2\r\n\r\n");
}

TEST_F(SettingsTest, EndOfFileMarkStaysLast) {
  UseIni("[Config]\r\nUser=bob\r\n\x1a");
  // The new section goes in before the 0x1A byte. The second write finds that section and gives it
  // the closing blank line, still ahead of the mark.
  PutSetting("User:bob", "Name", "Bob");
  EXPECT_EQ(dir.Read("KOVALA.INI"), "[Config]\r\nUser=bob\r\n\r\n[User:bob]\r\nName=Bob\r\n\x1a");
  PutSetting("User:bob", "Quote", ">");
  EXPECT_EQ(dir.Read("KOVALA.INI"),
            "[Config]\r\nUser=bob\r\n\r\n[User:bob]\r\nName=Bob\r\nQuote=>\r\n\r\n\x1a");
}

// A rewrite killed before its end leaves its temporary file; the next
// rewrite removes it (never the file of a writer that still runs).
TEST_F(SettingsTest, StaleTemporaryFilesOfAKilledRewriteAreRemoved) {
  UseIni("[Config]\r\nUser=bob\r\n");
  pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  // The child has to be collected: until then its process ID still belongs to it and would not
  // look free.
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  // The name carries the writer's process ID, which tells a leftover from a file in use. The
  // test's own parent plays the writer that still runs.
  std::string stale = ".~KOVALA.INI." + std::to_string(gone) + ".1";
  std::string live = ".~KOVALA.INI." + std::to_string(getppid()) + ".1";
  dir.Write(stale, "half");
  dir.Write(live, "being written");
  PutSetting("Config", "User", "alice");
  EXPECT_FALSE(dir.Exists(stale));
  EXPECT_TRUE(dir.Exists(live));
}

// Another program's change made after this one loaded the section is not
// undone by this one's write of a different key.
TEST_F(SettingsTest, RewriteReadsTheSectionAgainAndKeepsOtherWritersChanges) {
  UseIni("[User:bob]\r\nName=Bob\r\nQuote=>\r\n");
  EXPECT_EQ(GetSetting("User:bob", "Name", "", 128), "Bob");  // cached now
  // Written without registering the path again, so the section already loaded still says Bob.
  dir.Write("KOVALA.INI", "[User:bob]\r\nName=Robert\r\nQuote=>\r\n");
  PutSetting("User:bob", "Quote", ">>");
  EXPECT_EQ(dir.Read("KOVALA.INI"), "[User:bob]\r\nName=Robert\r\nQuote=>>\r\n\r\n");
  EXPECT_EQ(GetSetting("User:bob", "Name", "", 128), "Robert");
}

TEST_F(SettingsTest, ConcurrentWritersLoseNoChange) {
  UseIni("[Config]\r\nUser=bob\r\n");
  constexpr int kWriters = 4, kKeys = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // A child leaves by _exit, so it runs neither the rest of the tests nor the destructors of the
    // objects it holds as copies of the parent's, such as the scratch directory.
    if (pid == 0) {
      SetSettingsWriteReport([](const std::string& why) { fprintf(stderr, "%s\n", why.c_str()); });
      for (int k = 0; k < kKeys; ++k)
        PutSetting("Config", "W" + std::to_string(w) + "K" + std::to_string(k), "1");
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::string now = dir.Read("KOVALA.INI");
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeys; ++k) {
      // The equals sign keeps W0K1 from being found inside W0K10.
      std::string line = "W" + std::to_string(w) + "K" + std::to_string(k) + "=1\r\n";
      EXPECT_NE(now.find(line), std::string::npos) << line;
    }
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "KOVALA.INI" || name == "KOVALA.BAK") << name;
  }
}

}  // namespace
