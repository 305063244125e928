// The recipient list of the remote "C rmail" line.
#include "config/settings.h"
#include "spool/spool.h"
#include "spool_test_support.h"

namespace {

class RmailRecipientsTest : public SpoolTest {};

struct RmailCase {
  const char* mailflags;  // nullptr: the key is missing (default 1)
  const char* part;
  const char* dest;
  const char* line;
};

TEST_F(RmailRecipientsTest, FollowsMailflagsAndDropsTheDestinationPrefix) {
  const RmailCase cases[] = {
      {"0", "bar!joe sue@xdom", "bar", "joe xdom!sue"},
      {"1", "bar!joe sue@xdom", "bar", "joe sue@xdom"},
      {nullptr, "bar!joe sue@xdom", "bar", "joe sue@xdom"},
      {"0", "bar!joe", "BAR", "joe"},
      {"1", "Bar!bar!joe", "bar", "bar!joe"},  // the prefix goes once
      {"1", "barx!joe", "bar", "barx!joe"},
      {"0", "ann,bob\tcid", "bar", "ann bob cid"},
      // The blank that follows a converted address stays before the next one.
      {"0", "sue@xdom bar!joe", "bar", "xdom!sue  joe"},
      {"2", "sue@xdom", "bar", "xdom!sue"},  // bit 0 clear
      {"1", "", "bar", ""},
  };
  for (const RmailCase& c : cases) {
    ResetSpool();
    SetConfig("Mailflags", c.mailflags ? c.mailflags : "");
    if (!c.mailflags) {
      // An empty value reads as 0; drop the key instead.
      WriteFile("KOVALA.INI", "[Config]\r\n");
      RegisterConfigFile(HostRoot() + "/KOVALA.INI");
    }
    EXPECT_EQ(RmailRecipients(c.part, c.dest), c.line)
        << c.part << " / " << (c.mailflags ? c.mailflags : "-");
  }
}

TEST(RmailAddressTest, OnlyPlainAddressesAreSafe) {
  for (const char* good :
       {"joe", "joe@x.dom", "host!joe", "a%b@c", "j.o-e_1+x@y", "x=y", "a!b%c@d"})
    EXPECT_TRUE(IsSafeRmailAddress(good)) << good;
  for (const char* bad : {"",
                          "-f",
                          "a b",
                          "a\tb",
                          "a;b",
                          "a&b",
                          "a|b",
                          "a<b",
                          "a>b",
                          "a`b",
                          "a$b",
                          "a(b",
                          "a)b",
                          "a'b",
                          "a\"b",
                          "a\\b",
                          "a*b",
                          "a?b",
                          "a[b",
                          "a#b",   // a comment to a shell-based rmail
                          "~joe",  // a home directory
                          "a^b",   // the old Bourne pipe
                          "a\rb",
                          "a\nb",
                          "a\x1b"
                          "b",
                          "a\x7f"})
    EXPECT_FALSE(IsSafeRmailAddress(bad)) << bad;
  EXPECT_FALSE(IsSafeRmailAddress(std::string("a\0b", 3)));
}

}  // namespace
