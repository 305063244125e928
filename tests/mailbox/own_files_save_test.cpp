// The mailbox save writes the read and second files only where a file of
// the user's own may lie: a hostile MsgFile setting or a planted link keeps
// the read messages in the mailbox, and no byte reaches the target.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "mailbox_test_support.h"

namespace {

namespace fs = std::filesystem;

class OwnFilesSave : public MailboxTest {
 protected:
  void SetUp() override {
    MailboxTest::SetUp();
    gState.paths.kovalaPath = dir + "/kovala";
    gState.paths.spool = dir + "/spool";
    gState.paths.passwordFile = dir + "/kovala/password";
    fs::create_directories(dir + "/kovala");
    fs::create_directories(dir + "/spool");
    fs::create_directories(userDir + "/alice");
    fs::create_directories(userDir + "/carol");
    fs::create_directories(userDir + "/CAROL");
    WriteFileBytes(
        dir + "/kovala/password",
        "bob|b|1|1|Bob|" + userDir + "/bob|\r\nalice|a|2|2|Alice|" + userDir + "/alice|\r\n");
    WriteFileBytes(mailDir + "/alice", Msg("Subject: for alice"));
    WriteFileBytes(dir + "/spool/kill_not", "");
    WriteFileBytes(userDir + "/alice/msgfile.ml", Msg("Subject: alice read this"));
    fs::create_symlink(dir + "/kovala/password", userDir + "/bob/link");
  }

  // Every file of the installation but bob's mailbox and its backup.
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      std::string p = e.path().string();
      if (p.rfind(mbox, 0) == 0 || p == tracePath || !e.is_regular_file()) continue;
      files[p] = ReadFileBytes(p);
    }
    return files;
  }
};

TEST_F(OwnFilesSave, AHostileReadFileKeepsTheReadMessagesInTheMailbox) {
  const std::string hostile[] = {
      dir + "/kovala/password", dir + "/kovala/KOVALA.INI",    mailDir + "/alice",
      dir + "/spool/kill_not",  userDir + "/alice/msgfile.ml", userDir + "/bob/../alice/x",
      userDir + "/bob/link",    userDir + "/Carol/x",          dir + "/spool/new/file",
  };
  for (const std::string& path : hostile) {
    WriteIni("[User:bob]\nMsgFile=" + path + "\n");
    std::string old = "";
    for (int i = 1; i <= 2; ++i)
      old += Msg("Subject: m" + std::to_string(i), "Root|pw|0|0|x|K:\\users\\root|\r\n");
    WriteFileBytes(mbox, old);
    ReadMailbox(false);
    ASSERT_EQ(IndexCount(), 2u);
    IndexSetStatusAt(0, kStatusFresh | kStatusRead);
    auto before = Snapshot();
    notices.clear();
    ASSERT_TRUE(SaveMailbox()) << path;
    EXPECT_EQ(Snapshot(), before) << path;
    EXPECT_NE(ReadFileBytes(mbox).find("Subject: m1"), std::string::npos) << path;
    std::string upper = path;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(Noticed(upper)) << path;
    EXPECT_TRUE(Noticed("Refused")) << path;
  }
}

// The second file comes from the mailbox's name; a link planted under that
// name in the user's own directory leads nowhere either.
TEST_F(OwnFilesSave, ALinkedSecondFileKeepsTheMovedMessagesInTheMailbox) {
  std::string own = userDir + "/bob/box";
  fs::create_symlink(mailDir + "/alice", userDir + "/bob/box.2nd");
  WriteFileBytes(own, Msg("Subject: m1") + Msg("Subject: m2"));
  gState.mailboxPath = own;
  ReadMailbox(false);
  ASSERT_EQ(IndexCount(), 2u);
  IndexSetStatusAt(1, kStatusFresh | kStatusMoved);
  ASSERT_TRUE(SaveMailbox());
  EXPECT_EQ(ReadFileBytes(mailDir + "/alice"), Msg("Subject: for alice"));
  EXPECT_NE(ReadFileBytes(own).find("Subject: m2"), std::string::npos);
  EXPECT_TRUE(Noticed("box.2nd"));
  EXPECT_TRUE(Noticed("mail directory"));
}

}  // namespace
