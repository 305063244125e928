// The shell's own dialogs and boxes on the memory screen.
#include "shell/mailer_run.h"
#include "support/notice.h"

namespace {

std::string Backspaces(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "<BS>";
  return s;
}

class ShellDialogs : public MailerRun {
 protected:
  void SetUp() override {
    MailerRun::SetUp();
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n",
             "\r\n[User:bob]\r\nName=Bob Tester\r\nOrganization=Lab\r\n");
  }
};

TEST_F(ShellDialogs, ConfigureKeepsANameClearedToBlankAndStoresTheShownMargin) {
  // The proposed signature file does not exist: the field is cleared too.
  EXPECT_EQ(Run("<A-m>c<F11><End>" + Backspaces(20) + "<Tab><Tab><End>" + Backspaces(80) +
                "<Enter><F10>x"),
            0);
  EXPECT_TRUE(Shot(0, "Mail Configuration"));
  EXPECT_TRUE(Shot(0, "Bob Tester"));
  EXPECT_TRUE(Shot(0, "78"));
  std::string ini = Ini();
  EXPECT_NE(ini.find("Name=Bob Tester\r\n"), std::string::npos);
  EXPECT_NE(ini.find("RightMarg=78\r\n"), std::string::npos);
  EXPECT_NE(ini.find("UseSig=0\r\n"), std::string::npos);
  EXPECT_NE(ini.find("SaveOut=1\r\n"), std::string::npos);
  EXPECT_NE(ini.find("Quote=>>\r\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "users/bob"));  // UserMailFile made it
}

TEST_F(ShellDialogs, ConfigureStoresANameWithoutTheMarksOfAnAddress) {
  EXPECT_EQ(Run("<A-m>c<End>" + Backspaces(20) + "Admin <root@kovala.example><Tab><Tab><End>" +
                Backspaces(80) + "<Enter><F10>x"),
            0);
  EXPECT_NE(Ini().find("Name=Admin rootkovala.example\r\n"), std::string::npos) << Ini();
}

TEST_F(ShellDialogs, ConfigureRefusesAMissingSignatureFile) {
  dir.Write("users/bob/sig.txt", "-- Bob\n");
  extraSetup = [] {};
  // Focus the signature field by Tab from the name (Name, Organization, Signature).
  std::string keys = "<A-m>c<Tab><Tab><End>" + Backspaces(80) +
                     "K:\\users\\bob\\nosig<Enter><F11><Enter>" + "<End>" + Backspaces(40) +
                     "K:\\users\\bob\\sig.txt<Enter><F10>x";
  ClearToneLog();
  EXPECT_EQ(Run(keys), 0);
  EXPECT_TRUE(Shot(0, "Cannot Find Signature File"));
  ASSERT_FALSE(ToneLog().empty());
  EXPECT_EQ(ToneLog()[0].divisor, 1500u);
  EXPECT_NE(Ini().find("SigFile=K:\\users\\bob\\sig.txt\r\n"), std::string::npos);
}

// A file name that would reach the installation's files or another user's
// is refused when typed (and again when used): nothing is stored.
TEST_F(ShellDialogs, ConfigureRefusesFilesOutsideTheUsersOwnPlaces) {
  dir.Write("users/alice/sig", "alice's signature");
  dir.Write("mail/alice", "");
  // The signature field, typed: the password file exists, so only the
  // placement rule stands in the way.
  for (const char* typed : {"K:\\kovala\\password", "K:\\users\\alice\\sig",
                            "K:\\users\\bob\\..\\..\\kovala\\password"}) {
    shots.clear();
    std::string before = Ini();
    EXPECT_EQ(
        Run("<A-m>c<Tab><Tab><End>" + Backspaces(80) + typed + "<Enter><F11><Enter><Esc><F10>x"),
        0);
    EXPECT_TRUE(Shot(0, "Refused")) << typed;
    EXPECT_TRUE(Shot(0, typed)) << typed;
    EXPECT_EQ(Ini(), before) << typed;
    EXPECT_FALSE(dir.Exists("kovala/KOVALA.BAK")) << typed;
  }
  // The other file fields, as a setting already holds them.
  for (const char* key : {"MsgFile", "OutFile", "SavFile"}) {
    shots.clear();
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n",
             std::string("\r\n[User:bob]\r\n") + key + "=K:\\mail\\alice\r\n");
    std::string before = Ini();
    EXPECT_EQ(Run("<A-m>c<Enter><F11><Enter><Esc><F10>x"), 0);
    EXPECT_TRUE(Shot(0, "K:\\mail\\alice")) << key;
    EXPECT_TRUE(Shot(0, "lies in the mail directory")) << key;
    EXPECT_EQ(Ini(), before) << key;
  }
  EXPECT_EQ(dir.Read("kovala/password"), kPasswords);
  EXPECT_EQ(dir.Read("mail/alice"), "");
}

TEST_F(ShellDialogs, OptionsWriteTheListsUnderTheirKeys) {
  EXPECT_EQ(Run("<A-m>p<F11>Received:;<Tab>From:;<Enter><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Mail Options"));
  std::string ini = Ini();
  EXPECT_NE(ini.find("HideLines=Received:;\r\n"), std::string::npos);
  EXPECT_NE(ini.find("HighLights=From:;\r\n"), std::string::npos);
  EXPECT_NE(ini.find("HideAll=0\r\n"), std::string::npos);
  EXPECT_NE(ini.find("ForceMarg=0\r\n"), std::string::npos);
}

TEST_F(ShellDialogs, StatusCountsMessagesAndFileSizes) {
  dir.Write("users/bob/outfile.ml", std::string(5000, 'x'));
  EXPECT_EQ(Run("<A-h>s<F11><Enter><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Kovala System Status"));
  EXPECT_TRUE(Shot(0, "   1"));
  EXPECT_TRUE(Shot(0, "   5K"));
}

TEST_F(ShellDialogs, MiscInformationBoxOpensOnceAndShowsTheScreen) {
  EXPECT_EQ(Run("<F12><F12><F11><Esc><F11><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Misc. Information")) << (shots.empty() ? "" : shots[0].substr(0, 600));
  EXPECT_TRUE(Shot(0, "Screen #100"));
  EXPECT_FALSE(Shot(1, "Misc. Information"));
}

TEST_F(ShellDialogs, CancelWritesNothing) {
  EXPECT_EQ(Run("<A-m>c<Tab>x<Esc><A-m>p<Tab>x<Esc><F10>x"), 0);
  EXPECT_FALSE(dir.Exists("kovala/KOVALA.BAK"));
}

TEST_F(ShellDialogs, TheMainWindowIsGreyedWhileADialogRunsAndRestoredAfter) {
  std::vector<int> seen;  // the attribute of an empty list row at each F9
  extraSetup = [&] { BindKey(kKeyF9, [&] { seen.push_back(ScreenAttr(22, 2)); }); };
  EXPECT_EQ(Run("<F9><A-m>p<F9><Esc><F9><A-h>a<F9><Enter><F9><F10>x"), 0);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], 0x1F);  // palette 0 with 1
  EXPECT_EQ(seen[1], 0x17);  // grey on the base background
  EXPECT_EQ(seen[2], 0x1F);
  EXPECT_EQ(seen[3], 0x17);
  EXPECT_EQ(seen[4], 0x1F);
}

TEST_F(ShellDialogs, EngineWarningOnlyAfterQueuedWork) {
  extraSetup = [] { BindKey(kKeyF9, [] { gState.spoolWork = 1; }); };
  EXPECT_EQ(Run("<F9><F10>x<F11><Enter>"), 0);
  EXPECT_TRUE(Shot(0, "communications engine is not currently running"));
  // The notes of the end, caught as they are given: the note comes with
  // queued work only.
  for (bool queued : {true, false}) {
    SCOPED_TRACE(queued ? "work queued" : "nothing queued");
    std::vector<std::string> notes;
    SetNoticeSink([&](const std::string&, const std::string& body) { notes.push_back(body); });
    extraSetup = [] { BindKey(kKeyF9, [] { gState.spoolWork = 1; }); };
    EXPECT_EQ(Run(queued ? "<F9><F10>x" : "<F10>x"), 0);
    SetNoticeSink(nullptr);
    if (queued) {
      ASSERT_EQ(notes.size(), 1u);
      EXPECT_NE(notes[0].find("communications engine is not currently running"), std::string::npos);
    } else {
      EXPECT_TRUE(notes.empty());
    }
  }
}

}  // namespace
