/*
 * Writes small password files and checks how logins, local users and home directories are looked
 * up in them. A line is one account with its fields split at bars: name first, password second,
 * home directory sixth. HomeDirectory takes the name from gState.userName, the other lookups take
 * it as an argument.
 */
#include "mailbox_test_support.h"

namespace {

class PasswordTest : public MailboxTest {
 protected:
  void Password(const std::string& text) { WriteFileBytes(gState.paths.passwordFile, text); }
};

TEST_F(PasswordTest, LoginComparesNameAndPasswordExactly) {
  Password(
      "||x|y\r\nalice|pw1|1|1|Alice|/home/alice|sh\r\n"
      "bob|secret|999|999|Bob B|/home/bob|uucico\r\nnopw\r\n");
  EXPECT_EQ(CheckLogin("bob", "secret", false), LoginCheck::Accepted);
  EXPECT_EQ(CheckLogin("Bob", "secret", false), LoginCheck::Rejected);
  EXPECT_EQ(CheckLogin("bob", "Secret", false), LoginCheck::Rejected);
  EXPECT_EQ(CheckLogin("bob", "secre", false), LoginCheck::Rejected);
  EXPECT_EQ(CheckLogin("nopw", "", false), LoginCheck::Rejected);  // no second field
  // With true as the last argument an account without a password field is accepted, but the name
  // must still be listed, as carol shows below.
  EXPECT_EQ(CheckLogin("nopw", "NoPassword", true), LoginCheck::Accepted);
  EXPECT_EQ(CheckLogin("", "x", false),
            LoginCheck::Rejected);  // an empty first field counts for nothing
  EXPECT_EQ(CheckLogin("carol", "NoPassword", true), LoginCheck::Rejected);
  EXPECT_TRUE(notices.empty());
}

TEST_F(PasswordTest, LocalUsersIgnoreCaseAndHomeIsTheSixthField) {
  Password("bob|secret|999|999|Bob B|/home/bob|uucico\nshort|pw\n");
  EXPECT_TRUE(IsLocalUser("BOB"));
  EXPECT_TRUE(IsLocalUser("bob"));
  EXPECT_FALSE(IsLocalUser("bo"));
  EXPECT_FALSE(IsLocalUser(""));
  EXPECT_EQ(HomeDirectory(), "/home/bob");
  gState.userName = "short";
  // This line has two fields, so there is no sixth and the home is empty.
  EXPECT_EQ(HomeDirectory(), "");
  // The last line of the user gives the home.
  Password("bob|secret|999|999|Bob B|/home/bob|\nbob|other|9|9|Bob|/home/bob2|\n");
  gState.userName = "bob";
  EXPECT_EQ(HomeDirectory(), "/home/bob2");
}

TEST_F(PasswordTest, MissingFileIsReported) {
  EXPECT_FALSE(IsLocalUser("bob"));
  EXPECT_EQ(CheckLogin("bob", "x", false), LoginCheck::NoPasswordFile);
  EXPECT_EQ(HomeDirectory(), "");
  // Each of the three lookups gives its own notice, while a plain rejected login gives none.
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[0].body, "Cannot open Password File");
  EXPECT_EQ(notices[0].title, "Error Notice");
}

TEST_F(PasswordTest, FieldsSplitAtEveryBar) {
  // The line end is cut off first, so the last bar leaves one empty field behind it.
  EXPECT_EQ(SplitPasswordFields("a||c|\r\n"), (std::vector<std::string>{"a", "", "c", ""}));
  EXPECT_EQ(SplitPasswordFields("a"), (std::vector<std::string>{"a"}));
}

TEST_F(PasswordTest, TheTailOfALongLineIsNeverAnAccount) {
  // The first 13 characters and 114 c's put mallory at offset 127. A reader taking pieces of 127
  // characters would see "mallory|x" at the start of a piece and take it for an account.
  std::string line = "alice|pw|1|1|" + std::string(114, 'c') + "mallory|x|1|1\n";
  // The line has 141 characters. Were the piece size to reach that, the line would no longer be
  // split and the test would prove nothing.
  ASSERT_GT(line.size(), kPasswordLinePiece);
  Password(line);
  EXPECT_EQ(CheckLogin("mallory", "x", false), LoginCheck::Rejected);
  EXPECT_FALSE(IsLocalUser("mallory"));
}

TEST_F(PasswordTest, TenThousandLinesAndOddLines) {
  std::string text;
  for (int i = 0; i < 10000; ++i)
    text += "user" + std::to_string(i) + "|pw" + std::to_string(i) + "\r\n";
  text += "|||||||\n\n|\nlast|pw";  // empty fields, missing fields, no final line end
  Password(text);
  EXPECT_EQ(CheckLogin("user9999", "pw9999", false), LoginCheck::Accepted);
  // This account comes after the odd lines, so they do not end the scan.
  EXPECT_EQ(CheckLogin("last", "pw", false), LoginCheck::Accepted);
  EXPECT_TRUE(IsLocalUser("USER5000"));
}

}  // namespace
