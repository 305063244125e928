// The send path uses the user's own files (the signature, the out file for
// the saved copy) only where a file of the user's may lie: a hostile setting
// or a planted link is refused with a notice naming it, and no byte is read
// out of it or written into it.
#include <filesystem>

#include "config/session.h"
#include "mail_installation.h"
#include "send/send.h"

namespace {

namespace fs = std::filesystem;

class OwnFilesSend : public MailInstallationTest {
 protected:
  void SetUp() override {
    MailInstallationTest::SetUp();
    Write("mail/Ann", "\x01\x01\x01\nAnn's mail\n");
    Write("users/ann/secret", "Ann's secret\n");
    Write("spool/kill_not", "");
    Write("users/bob/x", "");
  }
  // Hostile places, as a setting or a link would name them.
  std::vector<std::string> Hostile() {
    return {Path("kovala/password"), Path("kovala/systems"),   Path("mail/Ann"),
            Path("spool/kill_not"),  Path("users/ann/secret"), Path("users/bob/../ann/secret")};
  }
};

TEST_F(OwnFilesSend, ASignatureFromAnotherUsersOrTheInstallationsFileIsNotAttached) {
  for (const std::string& path : Hostile()) {
    SetUser("SigFile", path);
    SetUser("SigSize", "0");
    notices.clear();
    std::string body = Write("work/body", "Hello\n");
    AttachSignature(body);
    EXPECT_EQ(Read(body), "Hello\n") << path;
    EXPECT_GE(NoticesWith("Refused"), 1) << path;
  }
}

// The signature is the user's own, but its "$rand=" line names a second
// file: that one is held to the same rule, or a signature line would mail
// out another user's mailbox.
TEST_F(OwnFilesSend, AQuoteFileFromAnotherUsersOrTheInstallationsFileAddsNothing) {
  for (const std::string& path : Hostile()) {
    for (const char* confirm : {"", "?"}) {
      Write("users/bob/signature", "-- Bob\n$rand=" + std::string(confirm) + path + "\nend\n");
      SetUser("SigFile", Path("users/bob/signature"));
      SetUser("SigSize", "0");
      notices.clear();
      std::string body = Write("work/body", "Hello\n");
      AttachSignature(body);
      std::string signedBody = Read(body);
      EXPECT_EQ(signedBody.substr(signedBody.size() - 11), "-- Bob\nend\n") << path;
      EXPECT_EQ(NoticesWith("Refused"), 1) << path;
    }
  }
}

TEST_F(OwnFilesSend, TheSavedCopyIsNotWrittenIntoAHostileOutFile) {
  std::string header = Write("work/header", "From: bob\nTo: Ann\n");
  std::string body = Write("work/body", "Root|pw|0|0|x|K:\\users\\root|\n");
  for (const std::string& path : Hostile()) {
    std::string before = Read(fs::canonical(path).string());
    SetUser("OutFile", path);
    notices.clear();
    SaveOutgoingCopy({.header = header, .body = body}, SavedBody::Whole, "");
    EXPECT_EQ(Read(fs::canonical(path).string()), before) << path;
    EXPECT_EQ(NoticesWith("Refused"), 1) << path;
  }
}

}  // namespace
