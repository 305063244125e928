// The outgoing header of a reply of each kind and of a forward, prepared
// from the header of the message answered.
#include "compose/compose.h"
#include "compose_fixture.h"
#include "mailbox/header_fields.h"

namespace {

class PrepareHeaderTest : public ComposeTest {
 protected:
  void SetUp() override {
    ComposeTest::SetUp();
    answered.to = "Ann Other <ann@far.dom>,bob";
    answered.from = "alice@wonder.example";
    answered.subject = "Plans";
    answered.cc = "joe@bar (Joe)";
    answered.bcc = "sue@hub";
    answered.returnReceiptTo = "alice@wonder.example";
    answered.replyTo = "list@wonder.example";
    answered.messageId = "<42@wonder.example>";
  }
  const OutgoingHeader& Prepare(OutgoingKind kind) {
    PrepareOutgoingHeader(kind, answered);
    return gOutgoingHeader;
  }
  ParsedHeader answered;
};

TEST_F(PrepareHeaderTest, SubjectPrefixesAreAddedUnlessPresentInAnyCase) {
  struct Case {
    OutgoingKind kind;
    std::string subject, want;
  } cases[] = {
      {OutgoingKind::Reply, "Plans", "Re:Plans"},
      {OutgoingKind::Reply, "re: Plans", "re: Plans"},
      {OutgoingKind::ReplyAll, "RE:Plans", "RE:Plans"},
      {OutgoingKind::ReplyFrom, "Re Plans", "Re:Re Plans"},
      {OutgoingKind::Reply, "", "Re:"},
      {OutgoingKind::Forward, "Plans", "Forward:Plans"},
      {OutgoingKind::Forward, "FORWARD: Plans", "FORWARD: Plans"},
      {OutgoingKind::Forward, "Fwd: Plans", "Forward:Fwd: Plans"},
      {OutgoingKind::Forward, "Re: Plans", "Forward:Re: Plans"},
  };
  for (const Case& c : cases) {
    answered.subject = c.subject;
    EXPECT_EQ(Prepare(c.kind).subject, c.want) << c.subject;
  }
  // Still a header buffer's worth at most.
  answered.subject = std::string(600, 's');
  EXPECT_EQ(Prepare(OutgoingKind::Reply).subject.size(), kHeaderBufferSize - 1);
}

TEST_F(PrepareHeaderTest, EachKindAddressesItsRecipientsAndTitlesTheDialog) {
  struct Case {
    OutgoingKind kind;
    std::string title, to, cc, bcc;
  } cases[] = {
      {OutgoingKind::Reply, "Reply to Mail Message", "list@wonder.example", "", "sue@hub"},
      {OutgoingKind::ReplyFrom, "Reply-From to Mail Message", "alice@wonder.example", "",
       "sue@hub"},
      // The message's To and Cc recipients, the user's own address kept.
      {OutgoingKind::ReplyAll, "Reply-All to Mail Message", "list@wonder.example",
       "ann@far.dom,bob,joe@bar", "sue@hub"},
      {OutgoingKind::Forward, "Forward Mail Message", "", "", ""},
  };
  for (const Case& c : cases) {
    const OutgoingHeader& h = Prepare(c.kind);
    EXPECT_EQ(h.title, c.title);
    EXPECT_EQ(h.to, c.to) << c.title;
    EXPECT_EQ(h.cc, c.cc) << c.title;
    EXPECT_EQ(h.bcc, c.bcc) << c.title;
    // What the answered message carried comes back with every kind.
    EXPECT_EQ(h.inReplyTo, "<42@wonder.example>") << c.title;
    EXPECT_EQ(h.returnReceiptTo, "alice@wonder.example") << c.title;
    // The user's own lines, never the message's.
    EXPECT_EQ(h.from, "bob@my.dom") << c.title;
    EXPECT_EQ(h.replyTo, "bob@my.dom") << c.title;
    EXPECT_EQ(h.mailerLine, "X-Mailer:  Kovala/uucp Version 1.27");
  }
  // Without a Reply-To a reply goes to the sender.
  answered.replyTo.clear();
  EXPECT_EQ(Prepare(OutgoingKind::Reply).to, "alice@wonder.example");
  // Reply-all without To recipients starts its list with the Cc; a Cc that
  // begins with a blank is left out.
  answered.to.clear();
  EXPECT_EQ(Prepare(OutgoingKind::ReplyAll).cc, "joe@bar");
  answered.to = "ann@far.dom";
  answered.cc = " joe@bar";
  EXPECT_EQ(Prepare(OutgoingKind::ReplyAll).cc, "ann@far.dom");
}

TEST_F(PrepareHeaderTest, TheUsersNameReplytoAndOrganizationGoIntoEveryKind) {
  SetUser("Name", "Bob Tester");
  SetUser("Replyto", "bob@elsewhere");
  Set("User:dfltuser", "Organization", "Site Org");
  for (OutgoingKind kind : {OutgoingKind::NewMessage, OutgoingKind::Reply, OutgoingKind::Forward}) {
    const OutgoingHeader& h = Prepare(kind);
    EXPECT_EQ(h.from, "bob@my.dom   (Bob Tester)");
    EXPECT_EQ(h.replyTo, "bob@elsewhere");
    EXPECT_EQ(h.organization, "Site Org");
  }
  SetUser("Organization", "Own Org");
  EXPECT_EQ(Prepare(OutgoingKind::Reply).organization, "Own Org");
}

TEST_F(PrepareHeaderTest, ANewMessageTakesNothingOfAnEarlierOne) {
  Prepare(OutgoingKind::Reply);
  const OutgoingHeader& h = Prepare(OutgoingKind::NewMessage);
  EXPECT_EQ(h.title, "Send Mail Header");
  for (const std::string* field :
       {&h.to, &h.subject, &h.cc, &h.bcc, &h.returnReceiptTo, &h.inReplyTo, &h.fromLine})
    EXPECT_TRUE(field->empty()) << *field;
  EXPECT_EQ(h.organization, " ");  // set in neither section
}

}  // namespace
