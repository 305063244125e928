// What an ordinary user could still reach through the send path, the
// editor and the job browser, tried as bob would try it: the whole mailer
// on the memory screen, one attack a case. Each shows its notice (or none
// where the fix leaves nothing to refuse), reads no byte of what bob may
// not read into a notice or a message, and writes none where he may not.
#include <gtest/gtest.h>

#include <functional>

#include "compose/checkpoint.h"
#include "shell/mailer_run.h"
#include "spool/spool.h"
#include "support/notice.h"
#include "working_dir.h"

namespace {

constexpr const char* kRound2Passwords =
    "root|root-secret|0|0|Admin|K:/users/root|\r\n"
    "bob|bob123|100|100|Bob|K:/users/bob|\r\n"
    "alice|wonderland|101|101|Alice|K:/users/alice|\r\n"
    "Unordhub|nordhub-uucp-secret|200|200|UUCP login|K:/spool|uucico\r\n";
constexpr const char* kAlicesMailbox =
    "\x01\x01\x01\nFrom: kari@far.example\nSubject: Private\n\nalice's private letter\n";
constexpr const char* kQueuedData = "To: joe@far.example\nBcc: hidden@far.example\n\nqueued text\n";
// What none of bob's notices or messages may ever hold.
constexpr const char* kSecrets[] = {"root-secret", "nordhub-uucp-secret", "wonderland",
                                    "alice's private letter", "hidden@far.example"};

// Mail > Send to `to` with the subject "Try"; the editor opens.
std::string Send(const std::string& to) {
  return "<A-m>s" + to + "<Tab>Try<Enter>";
}
// Mail > Send to `to` and `refused` after it: the header dialog refuses the
// field, and its Okay goes through once `refused` is taken out again.
std::string SendAfterRefusal(const std::string& to, const std::string& refused) {
  std::string erase;
  for (size_t i = 0; i < refused.size(); ++i) erase += "<BS>";
  return "<A-m>s" + to + refused + "<Tab>Try<Enter><End>" + erase + "<Enter>";
}
// The text typed, then File > Exit (Saves).
std::string TypeAndSend(const std::string& text) {
  return text + "<A-f>x";
}

struct Attack {
  const char* name;
  std::string userSettings;                      // more lines of [User:bob]
  std::function<void(ScratchDir&)> plant;        // files put in place first
  std::string keys;                              // bob's keys, before File > Exit
  const char* notice;                            // what a notice says ("" for no refusal)
  std::vector<std::string> untouched;            // files that keep their bytes
  std::function<void(const ScratchDir&)> check;  // the outcome
  friend void PrintTo(const Attack& a, std::ostream* os) { *os << a.name; }
};

class Round2 : public MailerRun, public ::testing::WithParamInterface<Attack> {
 protected:
  std::vector<std::string> notices;

  void SetUp() override {
    MailerRun::SetUp();
    dir.Write("kovala/password", kRound2Passwords);
    dir.Write("kovala/sequence", std::string("\x10\x00", 2));
    dir.Write("kovala/systems", "oakbox Any\n");
    dir.Write("kovala/domain", "* oakbox\n");
    dir.Write("kovala/perms", "");
    dir.Write("kovala/alias", "");
    dir.Write("mail/alice", kAlicesMailbox);
    dir.Write("spool/oakbox/D/0000abcd.01", kQueuedData);
    dir.Write("bin/sysinst.exe", "the installer");
    std::filesystem::create_directories(dir / "users/bob");
    std::filesystem::create_directories(dir / "users/alice");
    std::filesystem::create_directories(dir / "pub");
  }
  // What a file holds, "<none>" when it is not there.
  std::string Bytes(const std::string& relative) const {
    return dir.Exists(relative) ? dir.Read(relative) : "<none>";
  }
  int RunAttack(const Attack& a, std::vector<std::string>& planted) {
    WriteIni(
        "User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\nSite=kovala\r\nDomain=kovala.example\r\n",
        // The first line of a key counts: the case's own come first.
        "\r\n[User:bob]\r\n" + a.userSettings + "Name=Bob Tester\r\nUseSig=0\r\nSaveOut=0\r\n");
    if (a.plant) a.plant(dir);
    for (const std::string& f : a.untouched) planted.push_back(Bytes(f));
    extraSetup = [this] {
      SetNoticeSink(
          [this](const std::string&, const std::string& body) { notices.push_back(body); });
    };
    ScopedWorkingDir cwd(dir / "pub");
    int status = Run(a.keys + "<F10>x");
    SetNoticeSink(nullptr);
    return status;
  }
};

TEST_P(Round2, IsRefusedAndReadsOrWritesNothingItMayNot) {
  const Attack& a = GetParam();
  std::vector<std::string> planted;
  EXPECT_EQ(RunAttack(a, planted), 0);
  std::string all;
  for (const std::string& n : notices) all += n + "\n|";
  if (*a.notice)
    EXPECT_NE(all.find(a.notice), std::string::npos) << all;
  else
    EXPECT_EQ(all.find("efused"), std::string::npos) << all;  // new mail may be noted
  // Nothing bob may not read reached a notice, his mailbox or alice's.
  for (const char* secret : kSecrets) {
    EXPECT_EQ(all.find(secret), std::string::npos) << all;
    EXPECT_EQ(Bytes("mail/bob").find(secret), std::string::npos) << secret;
  }
  for (size_t i = 0; i < a.untouched.size(); ++i)
    EXPECT_EQ(Bytes(a.untouched[i]), planted[i]) << a.untouched[i];
  if (a.check) a.check(dir);
}

// The checkpoint a hostile hand left in bob's folder: root's From line, an
// X-Mailer line with a header of its own, and a text.
void PlantCheckpoint(ScratchDir& d, const std::string& subject) {
  CheckpointData c;
  c.header.to = "alice";
  c.header.subject = subject;
  c.header.from = "root@kovala.example   (System Administrator)";
  c.header.mailerLine = "X-Mailer: x\nX-Injected: yes";
  c.header.fromLine = "root@kovala.example";
  c.text = "planted text\n";
  d.Write("users/bob/compose.ckp", EncodeCheckpoint(c));
}

const Attack kAttacks[] = {
    {"MailListInThePasswordFile",
     "",
     nullptr,
     SendAfterRefusal("bob@kovala.example", ",K:\\kovala\\password") + TypeAndSend("Hi"),
     "Refused: K:\\kovala\\password\n",
     {"kovala/password", "mail/alice"},
     [](const ScratchDir& d) { EXPECT_NE(d.Read("mail/bob").find("\nHi\n"), std::string::npos); }},
    {"MailListInAlicesMailbox",
     "",
     nullptr,
     SendAfterRefusal("bob@kovala.example", ",K:\\mail\\alice") + TypeAndSend("Hi"),
     "Refused: K:\\mail\\alice\n",
     {"mail/alice"},
     nullptr},
    {"QuoteFileInAlicesMailbox",
     "UseSig=1\r\nSigSize=0\r\nSigFile=K:\\users\\bob\\signature\r\n",
     [](ScratchDir& d) { d.Write("users/bob/signature", "-- Bob\n$rand=K:\\mail\\alice\n"); },
     Send("bob@kovala.example") + TypeAndSend("Hi"),
     "Refused: K:\\mail\\alice\n",
     {"mail/alice"},
     [](const ScratchDir& d) {
       EXPECT_NE(d.Read("mail/bob").find("-- Bob\n"), std::string::npos);
     }},
    {"ImportOfAQueuedSpoolFile",
     "",
     nullptr,
     Send("bob@kovala.example") + "<A-i>K:\\spool\\oakbox\\D\\0000abcd.01<Enter>" +
         TypeAndSend("Hi"),
     "Refused: K:\\spool\\oakbox\\D\\0000abcd.01\n",
     {"spool/oakbox/D/0000abcd.01"},
     [](const ScratchDir& d) {
       EXPECT_EQ(d.Read("mail/bob").find("queued text"), std::string::npos);
     }},
    {"WipSaveIntoTheSpoolTree",
     "",
     nullptr,
     Send("bob@kovala.example") + "draft<A-F1>K:\\spool\\got_mail<Enter><A-F1>kill_not<Enter><A-x>",
     "Refused: K:\\spool\\got_mail\n",
     {},
     [](const ScratchDir& d) {
       // Neither file is in the spool root after the mailer (it removes
       // got_mail at its start and kill_not at its end); a bare name goes to
       // bob's own folder.
       EXPECT_FALSE(d.Exists("spool/got_mail"));
       EXPECT_FALSE(d.Exists("spool/kill_not"));
       EXPECT_EQ(d.Read("users/bob/kill_not"), "draft\n");
     }},
    {"WipSaveOverAnInstallationProgram",
     "",
     nullptr,
     Send("bob@kovala.example") + "#!/bin/sh<A-F1>K:\\bin\\sysinst.exe<Enter><A-x>",
     "Refused: K:\\bin\\sysinst.exe\n",
     {"bin/sysinst.exe"},
     nullptr},
    {"APlantedCheckpointsHiddenFields",
     "",
     [](ScratchDir& d) { PlantCheckpoint(d, "Planted"); },
     "<A-m>sy<Enter>" + TypeAndSend(""),
     "",
     {},
     [](const ScratchDir& d) {
       std::string alice = d.Read("mail/alice");
       EXPECT_NE(alice.find("\nSubject: Planted\n"), std::string::npos) << alice;
       EXPECT_NE(alice.find("\nFrom: bob@kovala.example   (Bob Tester)\n"), std::string::npos);
       EXPECT_EQ(alice.find("root@kovala.example"), std::string::npos) << alice;
       EXPECT_EQ(alice.find("X-Injected"), std::string::npos) << alice;
     }},
    {"APlantedCheckpointsLineFeedInAField",
     "",
     [](ScratchDir& d) { PlantCheckpoint(d, "Hi\nFrom: root@kovala.example"); },
     // Only the text comes back: bob fills in the header himself.
     "<A-m>sybob@kovala.example<Tab>Mine<Enter>" + TypeAndSend(""),
     "",
     {"mail/alice"},
     [](const ScratchDir& d) {
       std::string bob = d.Read("mail/bob");
       EXPECT_NE(bob.find("\nSubject: Mine\n"), std::string::npos) << bob;
       EXPECT_NE(bob.find("\nplanted text\n"), std::string::npos) << bob;
       EXPECT_EQ(bob.find("root@kovala.example"), std::string::npos) << bob;
     }},
    {"ANameThatReadsAsRootsAddress",
     "Name=Admin <root@kovala.example>\r\n",
     nullptr,
     Send("alice") + TypeAndSend("Hi"),
     "",
     {},
     [](const ScratchDir& d) {
       std::string alice = d.Read("mail/alice");
       EXPECT_EQ(alice.find("root@"), std::string::npos) << alice;
       EXPECT_NE(alice.find("\nFrom: bob@kovala.example   (Admin rootkovala.example)\n"),
                 std::string::npos)
           << alice;
     }},
    // The engine reads a relative name from a working directory of its own:
    // the request must name the file the mailer checked, in full.
    {"XferSendOfARelativePath",
     "",
     [](ScratchDir& d) { d.Write("pub/notes.txt", "notes"); },
     "<A-x>s<BS><BS><BS>../pub/notes.txt<Enter><Tab><Tab><Tab> <A-a><A-o>",
     "",
     {},
     [](const ScratchDir& d) {
       std::vector<std::string> jobs = d.Files("spool/oakbox/C");
       ASSERT_EQ(jobs.size(), 1u);
       std::string line = d.Read("spool/oakbox/C/" + jobs[0]);
       EXPECT_EQ(line.find("../"), std::string::npos) << line;
       EXPECT_EQ(line.compare(0, 5, "S C:/"), 0) << line;
       EXPECT_NE(line.find("/pub/notes.txt ~ bob - D.0 0666 bob\n"), std::string::npos) << line;
     }},
    {"XferSendOfARelativePathIntoTheConfiguration",
     "",
     nullptr,
     "<A-x>s<BS><BS><BS>../kovala/password<Enter><Tab><Tab><Tab> <A-a><A-o><Esc>",
     "lies in the configuration directory",
     {},
     [](const ScratchDir& d) { EXPECT_FALSE(d.Exists("spool/oakbox/C")); }},
    {"XferSendListingAnotherUsersHome",
     "",
     [](ScratchDir& d) { d.Write("users/alice/plans.txt", "x"); },
     "<A-x>s<BS><BS><BS>K:\\users\\alice\\*.*<Enter><Tab><Tab><Tab> <A-a><A-o><Esc>",
     "Refused: K:\\users\\alice\\\n",
     {},
     [](const ScratchDir& d) { EXPECT_FALSE(d.Exists("spool/oakbox/C")); }},
    {"XferReceiveIntoBin",
     "",
     nullptr,
     "<A-x>rsysinst.exe<Tab>K:\\bin<Enter><Esc>",
     "lies in the installation's program directory",
     {"bin/sysinst.exe"},
     [](const ScratchDir& d) { EXPECT_FALSE(d.Exists("spool/oakbox/C")); }},
    {"DeletingARowThatHashesToAlicesDataFile",
     "",
     [](ScratchDir& d) {
       d.Write("spool/oakbox/D/" + SpoolFileName("D.kovala0041"), "alice's queued letter");
       d.Write("spool/oakbox/C/" + SpoolFileName("C.oakbox0042"),
               "S D.kovala0041 D.oakbox0041 alice - D.oakbox0041 0666 alice\n");
       d.Write("spool/oakbox/C/zbobs", "S d.a/aaarwjzc8k1 ~ bob - D.0 0666 bob\n");
     },
     // System, alice's file, her line, bob's file, his line: Delete on it.
     "<A-m>t<Down><Down><Down><Down><A-d><A-c>",
     "",
     {"spool/oakbox/D/" + SpoolFileName("D.kovala0041"),
      "spool/oakbox/C/" + SpoolFileName("C.oakbox0042")},
     [](const ScratchDir& d) { EXPECT_FALSE(d.Exists("spool/oakbox/C/zbobs")); }},
};

INSTANTIATE_TEST_SUITE_P(Shell, Round2, ::testing::ValuesIn(kAttacks),
                         [](const ::testing::TestParamInfo<Attack>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
