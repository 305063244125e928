// Address resolution: aliases and mail lists, local and remote recipients,
// routing through the systems and domain files, per-system rewriting, the
// queue of remote recipients per system.
#include <unistd.h>

#include "config/session.h"
#include "spool/spool.h"
#include "spool_test_support.h"

namespace {

// Resolves recipient lists and checks the places a recipient can end up: the local-delivery
// callback, the queue entry of a system, or a notice that refuses or reports it. The ResolveTest
// fixture writes the systems, domain and alias files before each test, and a test that needs other
// routes overwrites or removes one of them before it resolves. RouteTest reuses the fixture to
// call the lookups directly, with tables of file contents and expected results. Deliveries and
// notices accumulate during a test, so a test that checks notices twice clears them in between.
constexpr const char* kSystems =
    "bar 0 ACU 5551234\n"
    "#gw is down\n"
    "hub x\n"
    "gw x\n"
    "feed x\n"
    "mysite x\n"
    "foobar x\n"
    "foo x\n"
    "con x\n";
// The position of the "*" line matters: "bigsite" stands before the default and is matched against
// the whole name, ".zz" stands after it and is reached only through a shorter tail of the name.
constexpr const char* kDomain =
    "bigsite hub\n"
    "* feed\n"
    ".zz gw\n";

class ResolveTest : public SpoolTest {
 protected:
  void SetUp() override {
    SpoolTest::SetUp();
    WriteFile("kovala/systems", kSystems);
    WriteFile("kovala/domain", kDomain);
    WriteFile("kovala/alias",
              "team   \ta@bar,b@bar\n"
              "Boss    joe\n"
              "loop    team\n"
              "spaced    a@bar, b@bar ,  joe\n"
              "no gap here\n");
    // The logins local delivery knows; mail-list lines must name one of them.
    WriteFile("kovala/password", "joe|x|\nann|x|\nbob|x|\nteam|x|\n");
    deliver = [this](const std::string& address) { delivered.push_back(address); };
  }
  void Resolve(const std::string& list) { resolved = ResolveRecipients(list, deliver); }
  const std::vector<std::string>& Delivered() const { return delivered; }
  using Queue = std::vector<std::pair<std::string, std::string>>;
  Queue Queued() const {
    Queue out;
    for (const SystemQueueEntry& e : resolved.systems) out.push_back({e.system, e.recipients});
    return out;
  }
  std::vector<std::string> NoticeBodies() const {
    std::vector<std::string> out;
    for (const CapturedNotice& n : notices) out.push_back(n.body);
    return out;
  }
  LocalDelivery deliver;
  std::vector<std::string> delivered;
  ResolvedRecipients resolved;
};

TEST_F(ResolveTest, BareNamesAndTheOwnDomainInTheSameCaseAreLocal) {
  Resolve("joe,ann@my.dom,cid@MY.DOM");
  EXPECT_EQ(Delivered(), (std::vector<std::string>{"joe", "ann@my.dom"}));
  // MY.DOM is another host: the domain file's default carries it.
  EXPECT_EQ(Queued(), (Queue{{"feed", "cid@MY.DOM"}}));
  EXPECT_TRUE(notices.empty());
}

TEST_F(ResolveTest, BangAddressesAreRoutedByTheirFirstHost) {
  // "mysite" also has a line in the systems file, yet nothing is queued for it: being the local
  // site comes first. Only one host is taken off, so mysite!bar!cid is delivered to "bar!cid" and
  // not sent on to bar.
  Resolve("bar!joe,mysite!ann,mysite!bar!cid");
  EXPECT_EQ(Queued(), (Queue{{"bar", "bar!joe"}}));
  // The local site: delivered to what follows its first '!'.
  EXPECT_EQ(Delivered(), (std::vector<std::string>{"ann", "bar!cid"}));
  EXPECT_TRUE(notices.empty());
}

TEST_F(ResolveTest, ThreeRecipientsForOneSystemShareItsEntryInOrder) {
  // The systems file is searched without case, so BAR is routable. Queue entries are matched by
  // exact spelling, so d@BAR gets an entry of its own instead of joining bar.
  Resolve("a@bar,b@hub,c@bar,d@BAR");
  EXPECT_EQ(Queued(), (Queue{{"bar", "a@bar c@bar"}, {"hub", "b@hub"}, {"BAR", "d@BAR"}}));
}

TEST_F(ResolveTest, SystemsAreMatchedByTheirWholeName) {
  // "foo" is the beginning of "foobar", which is queued first. A comparison that stopped at the
  // shorter name would add y@foo to the wrong entry.
  Resolve("x@foobar,y@foo,z@foobar");
  EXPECT_EQ(Queued(), (Queue{{"foobar", "x@foobar z@foobar"}, {"foo", "y@foo"}}));
}

TEST_F(ResolveTest, EmptyElementsAreSkipped) {
  Resolve("a@bar,,b@bar,");
  EXPECT_EQ(Queued(), (Queue{{"bar", "a@bar b@bar"}}));
  EXPECT_TRUE(notices.empty());
}

TEST_F(ResolveTest, AMailListAsTheLastElementAddsItsAddresses) {
  // The empty line and the trailing blanks must leave no trace in the queue. "boss" is an alias,
  // so it arrives as the local user joe.
  std::string list = WriteFile("lists/friends", "c@bar\n\nd@bar  \nboss\n");
  Resolve("a@bar," + list);
  EXPECT_EQ(Queued(), (Queue{{"bar", "a@bar c@bar d@bar"}}));
  EXPECT_EQ(Delivered(), (std::vector<std::string>{"joe"}));  // each line looked up once
  EXPECT_TRUE(notices.empty());
}

TEST_F(ResolveTest, AliasesAreSubstitutedOnce) {
  Resolve("team,BOSS,loop");
  EXPECT_EQ(Queued(), (Queue{{"bar", "a@bar b@bar"}}));
  // "loop" expands to "team", which is not looked up again.
  EXPECT_EQ(Delivered(), (std::vector<std::string>{"joe", "team"}));
}

// The files are kept in memory between lookups, but an edit is seen by the
// next lookup, even one that keeps the file's size.
TEST_F(ResolveTest, AnEditedAliasFileIsReadAgain) {
  std::string name = "Boss";
  LookupAlias(name);
  EXPECT_EQ(name, "joe");
  WriteFile("kovala/alias", "Boss    sue\nfirst    x\nfirst    y\n");
  // LookupAlias replaces its argument with the alias text, so the name has to be set again before
  // each lookup.
  name = "boss";
  LookupAlias(name);
  EXPECT_EQ(name, "sue");
  name = "FIRST";  // the first line of a name wins
  LookupAlias(name);
  EXPECT_EQ(name, "x");
  WriteFile("kovala/systems", "newsys Any\n");
  EXPECT_TRUE(FindSystem("newsys"));
  EXPECT_FALSE(FindSystem("bar"));
}

// Blanks around the elements of a list, an alias line or a mail-list line
// are layout: every element arrives. A blank inside an address is not.
TEST_F(ResolveTest, BlanksAroundElementsAreDroppedInsideAreRefused) {
  std::string list = WriteFile("lists/spaced", "  c@bar\n\t d@bar \n");
  Resolve(" spaced , e@bar ,\t" + list + " , f @bar");
  EXPECT_EQ(Queued(), (Queue{{"bar", "a@bar b@bar e@bar c@bar d@bar"}}));
  EXPECT_EQ(Delivered(), (std::vector<std::string>{"joe"}));
  EXPECT_EQ(NoticeBodies(), (std::vector<std::string>{
                                "Address refused: `f @bar'\na blank inside an address, which the "
                                "rmail line\nwould take for two"}));
}

// An address form with a part missing is refused as the header dialog
// refuses it, never queued nor routed; a list line is named by its number.
TEST_F(ResolveTest, AddressesWithAPartMissingAreRefused) {
  std::string list = WriteFile("lists/broken", "c@bar\nd@\n");
  Resolve("user@,@bar,!foo,bar!,@,ok@bar," + list);
  EXPECT_EQ(Queued(), (Queue{{"bar", "ok@bar c@bar"}}));
  EXPECT_TRUE(Delivered().empty());
  EXPECT_EQ(NoticeBodies(),
            (std::vector<std::string>{
                "Address refused: `user@'\nno host name after '@'",
                "Address refused: `@bar'\nno user name before '@'",
                "Address refused: `!foo'\nno system name before '!'",
                "Address refused: `bar!'\nno user name after '!'",
                "Address refused: `@'\nno user name before '@'",
                "Address refused: line 2 of mail list " + list + "\nno host name after '@'"}));
  EXPECT_EQ(resolved.refused.size(), 6u);
}

TEST_F(ResolveTest, AMissingAliasFileIsReportedForEveryElement) {
  unlink((KovalaDir() + "/alias").c_str());
  Resolve("joe,ann");
  // The lookup is done per element, so two elements give two equal notices. A failed lookup leaves
  // the name as it was, and both are still delivered.
  const std::string text = "Alias File: " + gState.paths.aliasFile + "\nNot Found";
  EXPECT_EQ(NoticeBodies(), (std::vector<std::string>{text, text}));
  EXPECT_EQ(Delivered(), (std::vector<std::string>{"joe", "ann"}));
}

TEST_F(ResolveTest, AMissingMailListStaysOnlyAsTheFirstElement) {
  const std::string missing = HostRoot() + "/lists/none";
  Resolve(missing);
  // Its name is then an element of its own, and no user name.
  EXPECT_EQ(NoticeBodies(), (std::vector<std::string>{"Address refused: `" + missing +
                                                      "'\nnot a local user name"}));
  EXPECT_TRUE(delivered.empty());
  notices.clear();
  // After the first element, a path that can't be opened disappears without a notice and the rest
  // of the list goes on.
  Resolve("a@bar," + missing);
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(Queued(), (Queue{{"bar", "a@bar"}}));
}

TEST_F(ResolveTest, MailListsStopAtAliasBufLen) {
  SetConfig("AliasBufLen", "20");
  // The size is read when the buffer is first used, so a buffer left from earlier use would keep
  // its old size and ignore the 20.
  ReleaseExpandedRecipients();
  std::string eight = WriteFile("lists/eight", "12345678\nmore\n");
  std::string nine = WriteFile("lists/nine", "123456789\n");
  // "abcdefghi," is 10 characters; 10 + 8 + 2 is 20, which still fits.
  ExpandAliases("abcdefghi," + eight);
  EXPECT_EQ(ExpandedRecipients(), "abcdefghi,12345678,");
  ASSERT_EQ(notices.size(), 1u);  // "more" no longer fits
  EXPECT_EQ(notices[0].body, "Mail list addresses exceed 20 bytes");
  notices.clear();
  // One character more than before: 10 + 9 + 2 is 21, over the limit, so the address is left out
  // whole and not cut short.
  ExpandAliases("abcdefghi," + nine);
  EXPECT_EQ(ExpandedRecipients(), "abcdefghi,");
  EXPECT_EQ(NoticeBodies(), (std::vector<std::string>{"Mail list addresses exceed 20 bytes"}));
}

// The lines a full buffer left out reach nobody: the resolution names them
// as refused (the send keeps the message for them and says so).
TEST_F(ResolveTest, MailListLinesPastAliasBufLenAreRefusedByTheirNumbers) {
  SetConfig("AliasBufLen", "20");
  ReleaseExpandedRecipients();
  std::string list = WriteFile("lists/l", "a@bar\nb@bar\n\nc@bar\nd@bar\n\n");
  Resolve("x@bar," + list);
  EXPECT_EQ(Queued(), (Queue{{"bar", "x@bar a@bar b@bar"}}));
  EXPECT_EQ(resolved.refused, std::vector<std::string>{"lines 4 to 5 of mail list " + list});
  notices.clear();
  std::string one = WriteFile("lists/one", "a@bar\nb@bar\nc@bar\nd@bar\n");
  Resolve("xyzxyzxyz@bar," + one);
  EXPECT_EQ(resolved.refused, std::vector<std::string>{"lines 1 to 4 of mail list " + one});
  // A list that fits refuses nothing.
  ReleaseExpandedRecipients();
  SetConfig("AliasBufLen", "1024");
  Resolve(list);
  EXPECT_TRUE(resolved.refused.empty());
}

TEST_F(ResolveTest, AliasBufLenIsReadWhenTheBufferIsFirstUsed) {
  std::string list = WriteFile("lists/l", "123456789\n");
  ExpandAliases(list);
  SetConfig("AliasBufLen", "5");  // read once: no effect until released
  // The list needs 9 + 2 bytes, far more than 5, so the absence of a notice shows that the first
  // size still holds. The result holds the address once: each call starts a new expansion instead
  // of adding to the last one.
  ExpandAliases(list);
  EXPECT_EQ(ExpandedRecipients(), "123456789,");
  EXPECT_TRUE(notices.empty());
}

TEST_F(ResolveTest, ADotlessHostIsLookedUpWithUucpAppended) {
  WriteFile("kovala/domain", ".uucp gw\n");
  // "zed" is searched as zed.UUCP and matches the key ".uucp" without regard to case. The queued
  // address keeps the host as the sender wrote it.
  Resolve("joe@zed");
  EXPECT_EQ(Queued(), (Queue{{"gw", "joe@zed"}}));
}

TEST_F(ResolveTest, AnUnroutableHostIsReportedAndDropped) {
  WriteFile("kovala/domain", "bigsite hub\n");
  Resolve("joe@zed,ann@far.away,c@bar");
  EXPECT_EQ(NoticeBodies(),
            (std::vector<std::string>{
                "System: `zed.UUCP'\nnot found in routing\nNo connection to domain",
                "System: `far.away'\nnot found in routing\nNo connection to domain"}));
  EXPECT_EQ(Queued(), (Queue{{"bar", "c@bar"}}));
  EXPECT_EQ(resolved.refused, (std::vector<std::string>{"joe@zed", "ann@far.away"}));
  EXPECT_FALSE(resolved.domainFileBroken);
}

TEST_F(ResolveTest, AMissingSystemsFileIsReportedAtEveryLookup) {
  unlink((KovalaDir() + "/systems").c_str());
  Resolve("c@bar");
  // Only the first notice is compared, because their number depends on how many lookups one
  // recipient takes.
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices[0].body, "Can't open system file!");
  EXPECT_TRUE(Queued().empty());
}

TEST_F(ResolveTest, ASystemNameThatCannotBeADirectoryIsRefused) {
  Resolve("u@con,v@bar");
  EXPECT_EQ(NoticeBodies(), (std::vector<std::string>{"System name refused: `con'"}));
  EXPECT_EQ(Queued(), (Queue{{"bar", "v@bar"}}));
  EXPECT_EQ(resolved.refused, std::vector<std::string>{"u@con"});
}

TEST_F(ResolveTest, RecipientsUnsafeForRmailAreRefusedOthersGoOn) {
  Resolve(
      "good@bar,x;y@bar,`id`@bar,-f@bar,a\x1b"
      "b@bar,last@bar");
  EXPECT_EQ(Queued(), (Queue{{"bar", "good@bar last@bar"}}));
  EXPECT_EQ(NoticeBodies(), (std::vector<std::string>{
                                "Address refused: `x;y@bar'\nnot safe for the remote rmail",
                                "Address refused: ``id`@bar'\nnot safe for the remote rmail",
                                "Address refused: `-f@bar'\nnot safe for the remote rmail",
                                "Address refused: `a^[b@bar'\nnot safe for the remote rmail"}));
  EXPECT_EQ(resolved.refused.size(), 4u);
}

TEST_F(ResolveTest, LocalNamesThatLeadOutOfTheMailDirectoryAreRefused) {
  // The first element names no mail list that exists, so it stays as itself.
  Resolve("../../etc/passwd@my.dom,..@my.dom,ok,a b,t\tx,ann@my.dom");
  EXPECT_EQ(Delivered(), (std::vector<std::string>{"ok", "ann@my.dom"}));
  EXPECT_EQ(NoticeBodies(), (std::vector<std::string>{
                                "Address refused: `../../etc/passwd@my.dom'\nnot a local user name",
                                "Address refused: `..@my.dom'\nnot a local user name",
                                "Address refused: `a b'\nnot a local user name",
                                "Address refused: `t^Ix'\nnot a local user name"}));
  EXPECT_EQ(resolved.refused,
            (std::vector<std::string>{"../../etc/passwd@my.dom", "..@my.dom", "a b", "t\tx"}));
}

// A broken domain file stops the resolution at the element that met it: the
// ones before are delivered or queued, that one and the rest come back
// unresolved, and ending the program is left to the caller.
TEST_F(ResolveTest, ABrokenDomainFileStopsTheResolution) {
  WriteFile("kovala/domain", "bigsite hub\n \t \n* feed\n");
  Resolve("a@bar,joe,x@far.away,ann,b@bar");
  EXPECT_EQ(Delivered(), std::vector<std::string>{"joe"});
  EXPECT_EQ(Queued(), (Queue{{"bar", "a@bar"}}));
  EXPECT_TRUE(resolved.domainFileBroken);
  EXPECT_EQ(resolved.unresolved, (std::vector<std::string>{"x@far.away", "ann", "b@bar"}));
  EXPECT_EQ(NoticeBodies(), (std::vector<std::string>{"Error in domain file!"}));
  EXPECT_TRUE(exits.empty());
}

TEST_F(ResolveTest, TheSettingsRuleRewritesForItsSystem) {
  // %0 is the text before the key "@" and %1 the text after it, so user@x becomes x!user.
  // "bar!ann" has no "@" and stays as it is, and sue@hub is untouched because the rule belongs to
  // bar alone.
  WriteFile("kovala/bar.cf", "@=%1!%0\n");
  // The host "x" has no dot, so it is searched as x.UUCP, which this key matches.
  WriteFile("kovala/domain", "x.uucp bar\n");
  Resolve("user@x,joe@bar,bar!ann,sue@hub");
  EXPECT_EQ(Queued(), (Queue{{"bar", "x!user bar!joe bar!ann"}, {"hub", "sue@hub"}}));
}

TEST_F(ResolveTest, TheStripTextIsRemovedFromTheRewrittenAddress) {
  WriteFile("kovala/bar.cf", "!!.UUCP\n@=%1!%0\n");
  WriteFile("kovala/domain", ".uucp bar\n");
  Resolve("user@foo.UUCP");
  EXPECT_EQ(Queued(), (Queue{{"bar", "foo!user"}}));
}

// A mail list the user names is a file of the user's own: the password
// file, another user's mailbox or home and the spool tree are refused with
// a notice naming the path, and nothing of them is read into the list.
TEST_F(ResolveTest, MailListsTheUserNamesMustBeTheUsersOwnFiles) {
  gState.paths.mail = HostRoot() + "/mail";
  gState.paths.uDir = HostRoot() + "/users";
  WriteFile("kovala/password", "bob|bob-secret|\nalice|alice-secret|1|1|A|" + HostRoot() +
                                   "/home/alice|\nUhub|hub-secret|\n");
  WriteFile("mail/alice", "\x01\x01\x01\nFrom: kari@far\n\nalice's letter\n");
  WriteFile("users/alice/list", "alice-list@bar\n");
  WriteFile("home/alice/list", "alice-home@bar\n");
  WriteFile("spool/bar/D/x", "queued@bar\n");
  WriteFile("lists/mine", "mine@bar\n");
  const std::string hostile[] = {KovalaDir() + "/password",
                                 HostRoot() + "/mail/alice",
                                 HostRoot() + "/users/alice/list",
                                 HostRoot() + "/home/alice/list",
                                 HostRoot() + "/spool/bar/D/x",
                                 HostRoot() + "/lists/../kovala/password",
                                 HostRoot() + "/users/bob/../alice/list"};
  for (const std::string& list : hostile) {
    SCOPED_TRACE(list);
    notices.clear();
    delivered.clear();
    Resolve("c@bar," + list + "," + HostRoot() + "/lists/mine");
    EXPECT_EQ(Queued(), (Queue{{"bar", "c@bar mine@bar"}}));
    EXPECT_TRUE(delivered.empty());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].body.find("Refused: " + list + "\n"), std::string::npos)
        << notices[0].body;
    for (const char* secret : {"secret", "letter", "alice-", "queued"})
      EXPECT_EQ(notices[0].body.find(secret), std::string::npos) << notices[0].body;
  }
}

// The lists the system alias file names are open to everyone, wherever they
// lie. A line that cannot be sent to is reported by the list's name (the
// alias) and the line's number: the user may not be allowed to read it.
TEST_F(ResolveTest, ARefusedListLineIsShownByItsNumberNeverItsText) {
  WriteFile("kovala/friends.lst",
            "c@bar\n"
            "root|secret|0|0|x|\n"  // 2: not a login
            "x;y@bar\n"             // 3: not safe for rmail
            "\n"
            "boss\n"     // 5: an alias of a login
            "far@zed\n"  // 6: not routable
                + std::string(130, 'l') +
                "\n"                 // 7: one line, read in two pieces
                "mysite!nobody\n");  // 8: the own site, no login
  WriteFile("kovala/alias", "friends    " + KovalaDir() + "/friends.lst\nBoss    joe\n");
  WriteFile("kovala/domain", "bigsite hub\n");
  Resolve("friends,d@bar");
  EXPECT_EQ(Queued(), (Queue{{"bar", "c@bar d@bar"}}));
  EXPECT_EQ(Delivered(), (std::vector<std::string>{"joe"}));
  EXPECT_EQ(
      NoticeBodies(),
      (std::vector<std::string>{
          "Address refused: line 2 of mail list friends\nnot a local user name",
          "Address refused: line 3 of mail list friends\nnot safe for the remote rmail",
          "System: line 6 of mail list friends\nnot found in routing\nNo connection to domain",
          "Address refused: line 7 of mail list friends\nnot a local user name",
          "Address refused: line 7 of mail list friends\nnot a local user name",
          "Address refused: line 8 of mail list friends\nnot a local user name"}));
  // The header dialog hands the alias over expanded, as the list's path: it
  // is the same list, named by its alias.
  notices.clear();
  Resolve(KovalaDir() + "/FRIENDS.LST");
  EXPECT_EQ(Queued(), (Queue{{"bar", "c@bar"}}));
  ASSERT_EQ(notices.size(), 6u);
  EXPECT_EQ(notices[0].body, "Address refused: line 2 of mail list friends\nnot a local user name");
  // A list the user typed is named by its path.
  notices.clear();
  std::string mine = WriteFile("lists/mine", "ok@bar\nbad user\n");
  Resolve(mine);
  EXPECT_EQ(NoticeBodies(), (std::vector<std::string>{"Address refused: line 2 of mail list " +
                                                      mine + "\nnot a local user name"}));
}

// --- routing -------------------------------------------------------------

class RouteTest : public ResolveTest {};

struct RouteCase {
  const char* domainFile;
  const char* name;
  const char* system;  // nullptr: no route
};

TEST_F(RouteTest, DomainPassesTryShorterTailsAfterTheDefault) {
  const RouteCase cases[] = {
      {kDomain, "cs.foo.zz", "gw"},                       // second pass: .foo.zz
      {kDomain, "www.bigsite.com", "hub"},                // before "*": whole name
      {kDomain, "other.org", "feed"},                     // the default
      {kDomain, "BIGSITE.COM", "hub"},                    // keys compared without case
      {"* feed\nbigsite hub\n", "bigsite.com", "feed"},   // never tried on the whole name
      {"* feed\nbigsite hub\n", "x.bigsite.com", "hub"},  // but on the tail .bigsite.com
      {"a.b.c.d gw\n* feed\n.c.d hub\n", "x.a.b.c.d", "gw"},
      {"* feed\n.c.d hub\n", "x.a.b.c.d", "hub"},  // third pass
      {"x.org nosuch\n", "a.x.org", nullptr},      // not in the systems file
      {"\n.zz gw\n", "a.zz", nullptr},             // an empty line ends the table
      {" .zz gw\n", "a.zz", nullptr},              // indented lines never match
      {".zz\n", "a.zz", nullptr},                  // no system named
      {".zz gw", "a.zz", "gw"},                    // last line without line feed
  };
  for (const RouteCase& c : cases) {
    WriteFile("kovala/domain", c.domainFile);
    std::string system;
    bool routed = RouteDomain(c.name, system) == HostRoute::Routed;
    EXPECT_EQ(routed, c.system != nullptr) << c.domainFile << " / " << c.name;
    if (routed && c.system) {
      EXPECT_EQ(system, c.system) << c.name;
    }
  }
  EXPECT_TRUE(notices.empty());
}

TEST_F(RouteTest, ALineOfBlanksInTheDomainFileIsReportedAsBroken) {
  WriteFile("kovala/domain", "bigsite hub\n \t \n* feed\n");
  std::string system;
  EXPECT_EQ(RouteHost("x.org", system), HostRoute::DomainFileBroken);
  EXPECT_EQ(NoticeBodies(), (std::vector<std::string>{"Error in domain file!"}));
  EXPECT_TRUE(exits.empty());  // the send path ends the program, after keeping the message
}

TEST_F(RouteTest, AMissingDomainFileOnlyFailsTheRoute) {
  unlink((KovalaDir() + "/domain").c_str());
  std::string system;
  EXPECT_EQ(RouteDomain("x.org", system), HostRoute::NotRouted);
  EXPECT_TRUE(notices.empty());
}

TEST_F(RouteTest, FindSystemComparesTheFirstWordWithoutCase) {
  EXPECT_TRUE(FindSystem("BAR"));
  EXPECT_TRUE(FindSystem("hub"));
  EXPECT_FALSE(FindSystem("ba"));
  // "#gw" is the first word of a line in the systems file, but lines beginning with "#" don't
  // count as systems.
  EXPECT_FALSE(FindSystem("#gw"));
  EXPECT_FALSE(FindSystem(""));
  // "0" is the second word of bar's line, and only the first word is a name.
  EXPECT_FALSE(FindSystem("0"));
}

TEST_F(RouteTest, RouteHostKeepsTheHostsSpelling) {
  std::string system;
  ASSERT_EQ(RouteHost("Hub", system), HostRoute::Routed);
  EXPECT_EQ(system, "Hub");
}

// --- per-system settings and rewriting -----------------------------------

struct SettingsCase {
  const char* file;
  const char* rule;
  const char* strip;
  // Becomes true for a value such as N or no, and stays false for Y or when the file has no such
  // line.
  bool rfc;
};

TEST_F(RouteTest, SystemSettingsReadsRuleStripAndRfc) {
  // A rule ends at the first blank, so the word "comment" after it is not part of it.
  const SettingsCase cases[] = {
      {"@=%1!%0\n", "@=%1!%0", "", false},
      {"!!.UUCP\n@=%1!%0 comment\nrfc=N\n", "@=%1!%0", ".UUCP", true},
      {"RFC=no\n", "", "", true},
      {"rfc=Y\n", "", "", false},
      {"@=%1!%0\n%=%0@%1\n!!a\n!!b\n", "%=%0@%1", "b", false},  // the later one counts
      {"# just a comment\n\n", "", "", false},
  };
  for (const SettingsCase& c : cases) {
    WriteFile("kovala/bar.cf", c.file);
    SystemSettingsResult s = SystemSettings("bar");
    EXPECT_EQ(s.rewriteRule, c.rule) << c.file;
    EXPECT_EQ(s.stripText, c.strip) << c.file;
    EXPECT_EQ(s.rfc, c.rfc) << c.file;
  }
  // hub has no settings file, which means empty settings and not a failure.
  SystemSettingsResult none = SystemSettings("hub");
  EXPECT_TRUE(none.rewriteRule.empty() && none.stripText.empty() && !none.rfc);
}

TEST_F(RouteTest, SystemSettingsNeverLeavesTheConfigurationDirectory) {
  // Written one level above the configuration directory, exactly where "../escape" would lead, and
  // with a valid rule in it. An empty result therefore means that the file was not read, not that
  // it was missing.
  WriteFile("escape.cf", "@=%1!%0\n");
  SystemSettingsResult s = SystemSettings("../escape");
  EXPECT_TRUE(s.rewriteRule.empty());
}

struct RewriteCase {
  const char* address;
  const char* rule;
  const char* strip;
  const char* result;
};

TEST(RewriteAddressTest, FillsThePlaceholdersWithTheParts) {
  // %1, %x and %y all stand for the part after the key, so "%x%y%0" gives "hh" and leaves the
  // third placeholder as text. A lone "%" at the end of a rule is kept. Without the key in the
  // address the strip text isn't applied either, which is why "joe" survives the strip text "joe".
  const RewriteCase cases[] = {
      {"user@host.dom", "@=%1!%0", "", "host.dom!user"},
      {"user@x", "@=%1!%0", "", "x!user"},
      {"user@foo.UUCP", "@=%1!%0", ".UUCP", "foo!user"},
      {"user@foo.uucp", "@=%1!%0", ".UUCP", "foo!user"},  // strip without case
      {"joe", "@=%1!%0", "joe", "joe"},                   // no key: left alone
      {"a%b", "%=%0@%1", "", "a@b"},
      {"u@h", "@=%1.gw", "", "h.gw"},     // one placeholder
      {"u@h", "@=%x%y%0", "", "hh%0"},    // only two are filled
      {"u@h@i", "@=%0!%1", "", "u!h@i"},  // split at the first key
      {"u@h", "@=gw!%0%", "", "gw!u%"},
      {"u@h", "", "", "u@h"},
  };
  for (const RewriteCase& c : cases)
    EXPECT_EQ(RewriteAddress(c.address, c.rule, c.strip), c.result) << c.address << " " << c.rule;
}

}  // namespace
