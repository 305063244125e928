// The From lines of a job's header as the perms file and the per-system
// settings ask for one system.
#include <filesystem>

#include "config/session.h"
#include "mail_installation.h"
#include "send/send.h"
#include "support/work_files.h"

namespace {

constexpr const char* kHeader =
    "From bob@my.dom Thu, 24 Dec 26 09:30 UTC\n"
    "To: joe@bar\n"
    "Subject: Hi\n"
    "Date: Thu, 24 Dec 26 09:30 UTC\n"
    "From: bob@my.dom   (Bob)\n"
    "Reply-To: bob@MY.DOM\n"
    "Message-ID: <0001.1.2@my.dom>\n";

class FromRewriteTest : public MailInstallationTest {
 protected:
  void SetUp() override {
    MailInstallationTest::SetUp();
    header = Write("work/header", kHeader);
  }
  std::string header;
};

TEST_F(FromRewriteTest, MyNameAndMyDomainOfTheSystemsSection) {
  gState.config.site = "mysite";
  Write("kovala/perms",
        "MACHINE=hub LOGNAME=uhub\n"
        "MYNAME=other\n"
        "\n"
        "Machine=bar MYDOMAIN=x\n"
        "  MYNAME=barname\n"
        "  MYDOMAIN=bar.dom\n"
        "\n"
        "Machine=barbaz\n"
        "MYNAME=wrong\n"
        "\n");
  Write("kovala/alias", "");
  std::string out = RewriteFromLines(header, "bar");
  ASSERT_EQ(out, WorkFilePath(kFromRewriteWorkFile));
  // From lines only; the domain replaced in any case, Reply-To untouched.
  EXPECT_EQ(Read(out),
            "From bob@bar.dom Thu, 24 Dec 26 09:30 UTC\n"
            "To: joe@bar\n"
            "Subject: Hi\n"
            "Date: Thu, 24 Dec 26 09:30 UTC\n"
            "From: bob@bar.dom   (Bob)\n"
            "Reply-To: bob@MY.DOM\n"
            "Message-ID: <0001.1.2@my.dom>\n");
  // The header as written stays for the others.
  EXPECT_EQ(Read(header), kHeader);
  EXPECT_EQ(RewriteFromLines(header, "ham"), header);
}

TEST_F(FromRewriteTest, MyNameReplacesTheSiteName) {
  Write("kovala/perms", "Machine=hub\nMYNAME=gate\n\n");
  Write("work/h2", "From mysite!bob date\nFrom: bob@mysite.my.dom\n");
  std::string out = RewriteFromLines(Path("work/h2"), "hub");
  EXPECT_EQ(Read(out), "From gate!bob date\nFrom: bob@gate.my.dom\n");
}

TEST_F(FromRewriteTest, TheSectionsOfThePermsFile) {
  const struct {
    const char* perms;
    const char* from;  // the rewritten envelope line
  } cases[] = {
      {"Machine=hub\nMYNAME=gate\n\n", "From gate!bob date\n"},
      // The Machine= line itself may carry the values.
      {"Machine=hub MYNAME=gate\n\n", "From gate!bob date\n"},
      {"LOGNAME=x Machine=HUB MYNAME=gate MYDOMAIN=z\n", "From gate!bob date\n"},
      // An empty line ends the section; a longer name is another system.
      {"Machine=hub\n\nMYNAME=gate\n", "From mysite!bob date\n"},
      {"Machine=hubby MYNAME=gate\nMYNAME=other\n", "From mysite!bob date\n"},
      // A later section for the system replaces the earlier value.
      {"Machine=hub MYNAME=one\n\nMachine=hub\nMYNAME=two\n", "From two!bob date\n"},
  };
  Write("work/h2", "From mysite!bob date\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.perms);
    Write("kovala/perms", c.perms);
    EXPECT_EQ(Read(RewriteFromLines(Path("work/h2"), "hub")), c.from);
  }
}

TEST_F(FromRewriteTest, RfcFlagWritesTheSiteUserFromLine) {
  Write("kovala/hub.cf", "rfc=N\n");
  SetUser("Name", "Bob Tester");
  std::string out = RewriteFromLines(header, "hub");
  std::string text = Read(out);
  EXPECT_NE(text.find("\nFrom: mysite!bob (Bob Tester)\n"), std::string::npos);
  EXPECT_EQ(text.find("From bob@my.dom Thu"), 0u);  // the envelope line stays
  SetUser("Name", "");
  EXPECT_NE(Read(RewriteFromLines(header, "hub")).find("\nFrom: mysite!bob\n"), std::string::npos);
  // A name never brings an address of its own into the line.
  SetUser("Name", "Admin <root@kovala.example>");
  EXPECT_NE(
      Read(RewriteFromLines(header, "hub")).find("\nFrom: mysite!bob (Admin rootkovala.example)\n"),
      std::string::npos);
}

TEST_F(FromRewriteTest, MissingPermsFileLeavesTheHeader) {
  std::filesystem::remove(Path("kovala/perms"));
  EXPECT_EQ(RewriteFromLines(header, "bar"), header);
  EXPECT_EQ(NoticesWith("Can't open permissions file!"), 1);
}

}  // namespace
