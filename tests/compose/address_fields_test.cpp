// The address fields of the header dialog and the header edit window:
// display names reduced to their addresses before blanks become commas, and
// the address check of each element of a field.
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
      // A quoted local part belongs to the address, its blank with it.
      {"\"joe smith\"@host", "\"joe smith\"@host"},
      {"\"Joe\" <\"j s\"@host>, bob", "\"j s\"@host,,bob"},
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
      {"staff", AddressCheck::Passed, "root,bob"},  // the system file after it
      {"nobody", AddressCheck::Failed, "nobody"},
  };
  for (const auto& c : cases) {
    std::string field = c.field;
    EXPECT_EQ(CheckAddress(field), c.result) << c.field;
    EXPECT_EQ(field, c.after) << c.field;
  }
  EXPECT_EQ(NoticesWith("Local user 'nobody' not found"), 1);
  EXPECT_EQ(ToneLog().size(), 1u);
}

// Each element of a field, as the dialog's Okay leaves it after the
// blank-to-comma step, is checked on its own: good recipients written
// together pass, and a bad one among them is refused by its own name, the
// field left as it was.
TEST_F(AddressFieldsTest, EachElementOfAFieldIsCheckedAndARefusalNamesIt) {
  Write("kovala/password", Read(Path("kovala/password")) + "guest|g|103|103|Guest|/home/guest|\n");
  Write("users/bob/alias", "team ann,joe@bar\r\nkp   kari@far.dom Kari Key\r\n");
  const std::string everyone = Write("kovala/everyone.lst", "root\nalice\n");
  Write("users/ann/friends.lst", "x@far.dom\n");
  Write("kovala/alias", "staff    root,bob\neveryone    " + everyone + "\nlost    " +
                            Path("kovala/lost.lst") + "\n");
  const std::string own = Write("users/bob/friends.lst", "ann\n");
  const std::string blank = "a blank inside an address, which the rmail line\nwould take for two";
  const struct {
    std::string typed;
    std::string after;   // the field after a check that passed
    std::string notice;  // the one notice of a refusal
  } cases[] = {
      {"alice guest", "alice,guest", ""},
      {"alice,guest", "alice,guest", ""},
      {"alice, guest", "alice,guest", ""},
      {"team kp", "ann,joe@bar,kari@far.dom", ""},  // two aliases, expanded in place
      {"staff everyone", "root,bob," + everyone, ""},
      {"bar!joe bob@my.dom x@far.dom", "bar!joe,bob@my.dom,x@far.dom", ""},
      {own + " alice", own + ",alice", ""},
      {"nosuchuser staff alice kari@nordhub.example.net", "", "Local user 'nosuchuser' not found"},
      {"alice nobody@my.dom", "", "Local user 'nobody@my.dom' not found"},
      {"alice user@", "", "Address refused: `user@'\nno host name after '@'"},
      {"@host", "", "Address refused: `@host'\nno user name before '@'"},
      {"!foo", "", "Address refused: `!foo'\nno system name before '!'"},
      {"nohost!", "", "Address refused: `nohost!'\nno user name after '!'"},
      {"@", "", "Address refused: `@'\nno user name before '@'"},
      {"\"joe smith\"@nordhub.example.net", "",
       "Address refused: `\"joe smith\"@nordhub.example.net'\n" + blank},
      {"x;y@bar", "", "Address refused: `x;y@bar'\nnot safe for the remote rmail"},
      {"alice lost", "", "Mail list 'lost' not found"},  // named by its alias
      {"alice " + Path("users/ann/friends.lst"), "", "Refused: " + Path("users/ann/friends.lst")},
  };
  for (const auto& c : cases) {
    notices.clear();
    ClearToneLog();
    const std::string separated = CommaSeparate(c.typed);
    std::string field = separated;
    const bool refused = !c.notice.empty();
    EXPECT_EQ(CheckAddress(field), refused ? AddressCheck::Failed : AddressCheck::Passed)
        << c.typed;
    EXPECT_EQ(field, refused ? separated : c.after) << c.typed;
    ASSERT_EQ(notices.size(), refused ? 1u : 0u) << c.typed;
    EXPECT_EQ(ToneLog().size(), refused ? 1u : 0u) << c.typed;
    if (refused) {
      EXPECT_NE(notices[0].body.find(c.notice), std::string::npos) << notices[0].body;
    }
  }
}

// The header dialog and the header edit window accept a header alike:
// blanks become commas in the address lists, To and Subject must be there,
// and the first field that fails the check is the one they return.
TEST_F(AddressFieldsTest, AcceptingAHeaderChecksItsFieldsInOrder) {
  OutgoingHeader h;
  h.to = "kari@nordhub.example.net jim@oakbox.example.org";
  h.subject = "Plans";
  h.cc = "guest alice";
  EXPECT_EQ(AcceptHeaderFields(h), &OutgoingHeader::cc);  // guest is nobody here
  EXPECT_EQ(h.to, "kari@nordhub.example.net,jim@oakbox.example.org");
  EXPECT_EQ(NoticesWith("Local user 'guest' not found"), 1);
  h.cc = "alice";
  h.replyTo = "bob@";
  EXPECT_EQ(AcceptHeaderFields(h), &OutgoingHeader::replyTo);
  h.replyTo = "bob@my.dom";
  EXPECT_EQ(AcceptHeaderFields(h), nullptr);
  h.subject.clear();
  ClearToneLog();
  EXPECT_EQ(AcceptHeaderFields(h), &OutgoingHeader::subject);
  EXPECT_EQ(ToneLog().size(), 1u);
  h.subject = "Plans";
  h.to = "  ";  // blanks become commas, and no recipient is left
  EXPECT_EQ(AcceptHeaderFields(h), &OutgoingHeader::to);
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
