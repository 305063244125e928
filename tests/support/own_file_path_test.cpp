// Where a user's own files may lie: a table of hostile settings and paths,
// each refused with a notice that names it, beside the places that stay
// open.
#include "support/own_file_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "config/session.h"
#include "scratch_dir.h"
#include "support/notice.h"

namespace {

namespace fs = std::filesystem;

// Builds a small installation in a scratch directory that stands for drive K:, so "K:\mail\alice"
// is mail/alice below dir. bob is the user in each test that doesn't change gState.userName, and
// the expected places depend on that name, the directories in gState.paths and the homes in the
// password file.
class OwnFilePath : public ::testing::Test {
 protected:
  ScratchDir dir;
  // Bodies of the notices given since the last clear, in order; the sink installed in SetUp fills
  // it.
  std::vector<std::string> notices;

  void SetUp() override {
    setenv("KOVALA_DRIVE_K", dir.path.c_str(), 1);
    // gState is global, so it starts from defaults here and goes back to them in TearDown;
    // otherwise paths set by one test would decide places in the next.
    gState = ProgramState{};
    gState.paths.kovalaPath = "K:/kovala";
    gState.paths.mail = "K:\\mail";
    gState.paths.uDir = "K:\\users";
    gState.paths.spool = "K:\\spool";
    gState.paths.bin = "K:\\bin";
    gState.paths.passwordFile = "K:/kovala/password";
    gState.userName = "bob";
    // The sixth field is the home. dora's lies outside uDir, so only this file can tell that
    // "K:\elsewhere\dora" belongs to someone. carol and nobody have no entry.
    dir.Write("kovala/password",
              "root|root|0|0|Admin|K:\\users\\root|\r\n"
              "bob|b|1|1|Bob|K:\\users\\bob|\r\n"
              "alice|a|2|2|Alice|K:\\users\\alice|\r\n"
              "dora|d|3|3|Dora|K:\\elsewhere\\dora|\r\n"
              "Usite|s|4|4|UUCP login|K:\\spool|uucico\r\n");
    dir.Write("kovala/KOVALA.INI", "[Paths]\r\n");
    dir.Write("mail/alice", "\x01\x01\x01\nalice's mail\n");
    dir.Write("mail/bob", "\x01\x01\x01\nbob's mail\n");
    dir.Write("spool/kill_not", "");
    dir.Write("users/alice/msgfile.ml", "\x01\x01\x01\nalice's read mail\n");
    dir.Write("users/bob/msgfile.ml", "");
    dir.Write("users/carol/x", "");
    dir.Write("users/CAROL/x", "");
    dir.Write("elsewhere/dora/notes", "");
    // A relative link is read from the directory that holds it: from users/bob, "../../kovala" is
    // the configuration directory.
    fs::create_symlink("../../kovala", dir / "users/bob/conf");
    fs::create_symlink(dir / "mail/alice", dir / "users/bob/tomail");
    fs::create_symlink("../alice", dir / "users/bob/friend");
    // Points at itself, so following it never reaches a file.
    fs::create_symlink("loop", dir / "users/bob/loop");
    dir.Write("bin/sysinst.exe", "");
    // Work directories of other mailers beside this one's own.
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    dir.Write("tmp/kovala-work.1/$$$$.$$$", "");
    dir.Write("tmp/kovala-kept.1.1700000000/$$$$.$$$", "");
    dir.Write("tmp/kovala-work." + std::to_string(getpid()) + "/$$TMP$$.MSG", "");
    fs::create_symlink(dir / "tmp/kovala-work.1", dir / "users/bob/work");
    // The sink captures this fixture, so it must be taken out before the fixture is destroyed.
    SetNoticeSink([this](const std::string&, const std::string& body) { notices.push_back(body); });
  }
  void TearDown() override {
    SetNoticeSink(nullptr);
    unsetenv("TMPDIR");
    unsetenv("KOVALA_DRIVE_K");
    gState = ProgramState{};
  }
};

struct Case {
  const char* path;
  OwnFilePlace place;
};

// Every hostile place, whichever way it is written.
const Case kHostile[] = {
    {"K:\\kovala\\password", OwnFilePlace::ConfigDirectory},
    {"k:/KOVALA/Kovala.ini", OwnFilePlace::ConfigDirectory},
    {"K:\\kovala\\sequence", OwnFilePlace::ConfigDirectory},  // not there yet
    {"K:\\users\\bob\\..\\..\\kovala\\password", OwnFilePlace::ConfigDirectory},
    {"K:\\users\\bob\\conf\\password", OwnFilePlace::ConfigDirectory},  // a symlink
    {"K:\\mail\\alice", OwnFilePlace::MailDirectory},
    {"K:\\mail\\ALICE.2ND", OwnFilePlace::MailDirectory},
    {"K:\\mail\\sub\\x", OwnFilePlace::MailDirectory},
    {"K:\\users\\bob\\tomail", OwnFilePlace::MailDirectory},  // a symlink to alice's mailbox
    {"K:\\spool\\kill_not", OwnFilePlace::SpoolDirectory},
    {"K:\\spool\\site\\D\\00000001.00", OwnFilePlace::SpoolDirectory},
    {"K:\\bin\\sysinst.exe", OwnFilePlace::BinDirectory},
    {"K:\\BIN\\new.bat", OwnFilePlace::BinDirectory},
    {"K:\\tmp\\kovala-work.1\\$$$$.$$$", OwnFilePlace::OtherWorkDirectory},
    {"K:\\tmp\\kovala-kept.1.1700000000\\$$$$.$$$", OwnFilePlace::OtherWorkDirectory},
    {"K:\\users\\bob\\work\\$$$$.$$$", OwnFilePlace::OtherWorkDirectory},  // a symlink
    {"K:\\users\\alice\\msgfile.ml", OwnFilePlace::OtherUsersHome},
    {"K:\\USERS\\ALICE\\OUTFILE.ML", OwnFilePlace::OtherUsersHome},
    {"K:\\users\\bob\\..\\alice\\savfile.ml", OwnFilePlace::OtherUsersHome},
    {"K:\\users\\bob\\friend\\msgfile.ml", OwnFilePlace::OtherUsersHome},  // a symlink
    {"K:\\users\\alice", OwnFilePlace::OtherUsersHome},                    // the bare name "alice"
    {"K:\\users\\nobody\\x", OwnFilePlace::OtherUsersHome},
    {"K:\\elsewhere\\dora\\notes", OwnFilePlace::OtherUsersHome},  // her password-file home
    {"K:\\users\\Carol\\x", OwnFilePlace::Ambiguous},
    {"K:\\users\\bob\\loop\\x", OwnFilePlace::Unresolvable},
};

// PlaceOfOwnFile only classifies, while CheckOwnFilePath also tells the user. Both run after a
// single clear, so a count of exactly one also shows that classifying gives no notice.
TEST_F(OwnFilePath, HostilePathsAreRefusedWithANoticeThatNamesThem) {
  for (const Case& c : kHostile) {
    notices.clear();
    EXPECT_EQ(PlaceOfOwnFile(c.path), c.place) << c.path;
    EXPECT_FALSE(CheckOwnFilePath(c.path)) << c.path;
    // An assertion that stops the test, because the next line reads notices[0].
    ASSERT_EQ(notices.size(), 1u) << c.path;
    EXPECT_NE(notices[0].find(c.path), std::string::npos) << notices[0];
  }
}

TEST_F(OwnFilePath, TheUsersOwnPlacesStayOpen) {
  for (const char* path :
       {"K:\\users\\bob\\msgfile.ml", "K:\\users\\BOB\\new\\OUT.ML", "K:\\users\\MINE.TXT",
        "K:\\mail\\bob", "K:\\mail\\BOB.2ND", "K:\\elsewhere\\mine.txt", "NUL", "Q:\\no\\drive",
        "PRN", "K:\\tmp\\notes.txt", "K:\\binaries\\x"}) {
    notices.clear();
    EXPECT_EQ(PlaceOfOwnFile(path), OwnFilePlace::Allowed) << path;
    EXPECT_TRUE(CheckOwnFilePath(path)) << path;
    EXPECT_TRUE(notices.empty()) << path;
  }
}

// An installation may keep everything under its configuration directory:
// the public, mail and user directories there keep their own rules, and
// nothing else of it opens.
TEST_F(OwnFilePath, DirectoriesKeptInTheConfigurationDirectoryKeepTheirOwnRules) {
  // Spelled in capitals while the directory on disk is "pub": the exception has to hold whatever
  // the case.
  gState.paths.pubDir = "K:\\kovala\\PUB";
  gState.paths.mail = "K:\\kovala\\mail";
  gState.paths.uDir = "K:\\kovala\\users";
  dir.Write("kovala/pub/report.txt", "");
  dir.Write("kovala/mail/alice", "");
  dir.Write("kovala/users/alice/x", "");
  fs::create_symlink("../password", dir / "kovala/pub/pw");
  // The exception goes by whole path components after ".." and links are resolved: "publisher"
  // isn't "pub", and both "pub\..\password" and the link pw end at the password file.
  const Case cases[] = {
      {"K:\\kovala\\PUB\\report.txt", OwnFilePlace::Allowed},
      {"K:\\kovala\\pub\\new\\file", OwnFilePlace::Allowed},
      {"K:\\kovala\\users\\bob\\x", OwnFilePlace::Allowed},
      {"K:\\kovala\\mail\\bob", OwnFilePlace::Allowed},
      {"K:\\kovala\\password", OwnFilePlace::ConfigDirectory},
      {"K:\\kovala\\pub\\..\\password", OwnFilePlace::ConfigDirectory},
      {"K:\\kovala\\pub\\pw", OwnFilePlace::ConfigDirectory},  // a symlink out of it
      {"K:\\kovala\\publisher\\x", OwnFilePlace::ConfigDirectory},
      {"K:\\kovala\\mail\\alice", OwnFilePlace::MailDirectory},
      {"K:\\kovala\\users\\alice\\x", OwnFilePlace::OtherUsersHome},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceOfOwnFile(c.path), c.place) << c.path;
  // A public directory that is the configuration directory itself opens
  // none of it.
  gState.paths.pubDir = "K:\\kovala";
  EXPECT_EQ(PlaceOfOwnFile("K:\\kovala\\password"), OwnFilePlace::ConfigDirectory);
  // The same file was allowed in the table above; with pubDir moved, the exception that opened it
  // is gone.
  EXPECT_EQ(PlaceOfOwnFile("K:\\kovala\\pub\\report.txt"), OwnFilePlace::ConfigDirectory);
}

// Being root opens other users' mail and homes only. Configuration, spool, program and other
// mailers' work directories stay closed.
TEST_F(OwnFilePath, TheAdministratorIsTheExactNameAndStillKeepsOutOfConfigAndSpool) {
  gState.userName = "root";
  EXPECT_TRUE(IsAdministrator());
  EXPECT_EQ(PlaceOfOwnFile("K:\\mail\\alice"), OwnFilePlace::Allowed);
  EXPECT_EQ(PlaceOfOwnFile("K:\\users\\alice\\msgfile.ml"), OwnFilePlace::Allowed);
  EXPECT_EQ(PlaceOfOwnFile("K:\\kovala\\password"), OwnFilePlace::ConfigDirectory);
  EXPECT_EQ(PlaceOfOwnFile("K:\\spool\\kill_not"), OwnFilePlace::SpoolDirectory);
  EXPECT_EQ(PlaceOfOwnFile("K:\\bin\\sysinst.exe"), OwnFilePlace::BinDirectory);
  EXPECT_EQ(PlaceOfOwnFile("K:\\tmp\\kovala-work.1\\$$$$.$$$"), OwnFilePlace::OtherWorkDirectory);
  // Paths are matched without regard to case, but this name is not, and a trailing blank counts
  // too. Each variant is treated as an ordinary user, so alice's mailbox is closed again.
  for (const char* name : {"Root", "ROOT", "root "}) {
    gState.userName = name;
    EXPECT_FALSE(IsAdministrator()) << name;
    EXPECT_EQ(PlaceOfOwnFile("K:\\mail\\alice"), OwnFilePlace::MailDirectory) << name;
  }
}

// The process id must match as a whole: for id 417, "kovala-work.417" is the user's own and
// "kovala-work.4170" is not, even though no such directory exists.
TEST_F(OwnFilePath, ThisMailersOwnWorkDirectoryIsTheUsers) {
  std::string own = "K:\\tmp\\kovala-work." + std::to_string(getpid()) + "\\$$TMP$$.MSG";
  EXPECT_EQ(PlaceOfOwnFile(own), OwnFilePlace::Allowed);
  // Another id that only begins with this one's is another mailer's.
  EXPECT_EQ(PlaceOfOwnFile("K:\\tmp\\kovala-work." + std::to_string(getpid()) + "0\\x"),
            OwnFilePlace::OtherWorkDirectory);
}

// This asks about homes alone. It follows links and password-file homes as PlaceOfOwnFile does.
// "BOB.2ND", directly in the user directory, doesn't count as another user's home.
TEST_F(OwnFilePath, OtherUsersHomesForTheMailboxSelection) {
  EXPECT_TRUE(LiesInOtherUsersHome("K:\\users\\alice\\msgfile.ml"));
  EXPECT_TRUE(LiesInOtherUsersHome("K:\\users\\bob\\friend\\msgfile.ml"));
  EXPECT_TRUE(LiesInOtherUsersHome("K:\\elsewhere\\dora\\notes"));
  EXPECT_FALSE(LiesInOtherUsersHome("K:\\users\\bob\\msgfile.ml"));
  EXPECT_FALSE(LiesInOtherUsersHome("K:\\users\\BOB.2ND"));
  EXPECT_FALSE(LiesInOtherUsersHome("K:\\mail\\bob"));
}

TEST_F(OwnFilePath, ResolvedPathsFollowLinksAndKeepMissingParts) {
  // The expected side is made canonical as well, since the scratch directory may itself be reached
  // through a link.
  EXPECT_EQ(ResolvedHostPath("K:\\users\\bob\\conf\\password"),
            fs::canonical(dir / "kovala/password").string());
  // "new" doesn't exist, yet the steps cancel out: new and ".." give users/bob, the next ".."
  // gives users, then bob and a.ml. Only the existing directory goes through fs::canonical, which
  // fails on a missing file such as a.ml.
  EXPECT_EQ(ResolvedHostPath("K:\\users\\bob\\new\\..\\..\\bob\\a.ml"),
            fs::canonical(dir / "users/bob").string() + "/a.ml");
  // An empty result means there is no single host path: a device here, and below a name that fits
  // both carol and CAROL.
  EXPECT_EQ(ResolvedHostPath("NUL"), "");
  EXPECT_EQ(ResolvedHostPath("K:\\users\\Carol\\x"), "");
}

}  // namespace
