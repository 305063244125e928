// The header dialog's address fields: display names reduced to their
// addresses before blanks become commas, and the address check in its order.
#include <filesystem>

#include "compose/compose.h"
#include "compose_fixture.h"
#include "platform/speaker.h"

namespace {

class AddressFieldsTest : public ComposeTest {};

TEST_F(AddressFieldsTest, DisplayNamesBecomeTheirAddressBeforeBlanksBecomeCommas) {
  const struct {
    const char* field;
    const char* expected;
  } cases[] = {
      {"Ann Other <ann@host>", "ann@host"},
      {"\"Ann Other\" <ann@host>", "ann@host"},
      {"ann@host (Ann Other)", "ann@host"},
      {"Ann Other <ann@host>, joe@bar (Joe Bar)", "ann@host,joe@bar"},
      {"bob alice", "bob,alice"},
      {"bob  alice", "bob,,alice"},  // empty elements are skipped when sending
      {"bob,alice", "bob,alice"},
      {"joe@bar", "joe@bar"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CommaSeparate(c.field), c.expected) << c.field;
}

TEST_F(AddressFieldsTest, CheckPassesRemoteLocalAndAliasKeysInThatOrder) {
  Write("users/bob/alias",
        "team ann,joe@bar\r\nann   ann@far.dom\r\nkp   kari@far.dom Kari Key\r\n");
  Write("kovala/alias", "staff  root,bob\n");
  const struct {
    const char* field;
    AddressCheck result;
    const char* after;
  } cases[] = {
      {"", AddressCheck::Passed, ""},
      {"joe@bar", AddressCheck::Passed, "joe@bar"},
      {"bar!joe", AddressCheck::Passed, "bar!joe"},
      {"ANN", AddressCheck::Passed, "ANN"},           // a login, without regard to case
      {"TEAM", AddressCheck::Passed, "ann,joe@bar"},  // personal alias: its address
      // The encryption id after the address is no recipient: with the blank
      // gone it would be glued onto the address.
      {"kp", AddressCheck::Passed, "kari@far.dom"},
      {"staff", AddressCheck::Passed, " root,bob\n"},  // the system file after it
      {"nobody", AddressCheck::Failed, "nobody"},
      {"bob,ann", AddressCheck::Failed, "bob,ann"},  // one field is one string
  };
  for (const auto& c : cases) {
    std::string field = c.field;
    EXPECT_EQ(CheckAddress(field), c.result) << c.field;
    EXPECT_EQ(field, c.after) << c.field;
  }
  EXPECT_EQ(NoticesWith("Local user 'nobody' not found"), 1);
  EXPECT_EQ(NoticesWith("Local user 'bob,ann' not found"), 1);
  EXPECT_EQ(ToneLog().size(), 2u);
}

TEST_F(AddressFieldsTest, ALongAliasLineExpandsToItsEndAndItsTailIsNoKey) {
  // An address list far longer than a line piece of 127 characters, made
  // so that "tail x@y" starts right where the third piece ends (offset 381).
  std::string list;
  for (int i = 0; list.size() < 340; ++i) list += "user" + std::to_string(i) + "@hub,";
  list += std::string(374 - 4 - list.size(), 'z') + "@hub";
  ASSERT_EQ(std::string("crowd ").size() + list.size() + 1, 381u);
  Write("users/bob/alias", "crowd " + list + " tail x@y\n");
  std::string field = "crowd";
  EXPECT_EQ(CheckAddress(field), AddressCheck::Passed);
  EXPECT_EQ(field, list);  // what follows the blank is the entry's encryption id
  field = "tail";
  EXPECT_EQ(CheckAddress(field), AddressCheck::Failed);
}

TEST_F(AddressFieldsTest, LocalUserFailsWithoutPasswordFile) {
  std::filesystem::remove(Path("kovala/password"));
  std::string field = "bob";
  EXPECT_EQ(CheckAddress(field), AddressCheck::Failed);
  EXPECT_EQ(NoticesWith("Cannot open Password File"), 1);
  EXPECT_EQ(NoticesWith("Local user 'bob' not found"), 1);
}

}  // namespace
