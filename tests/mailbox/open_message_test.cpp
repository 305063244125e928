// A message read again by its reference: OpenMessage reads nothing from a
// file that is no longer the mailbox the message was indexed from.
#include <unistd.h>

#include <cstdio>

#include "mailbox/mailbox_file.h"
#include "mailbox_test_support.h"

namespace {

class OpenMessageTest : public MailboxTest {
 protected:
  void SetUp() override {
    MailboxTest::SetUp();
    first = Msg("From: a@x\nSubject: one");
    second = Msg("From: b@y\nSubject: two", "l1\nl2\n");
    WriteFileBytes(mbox, first + second);
    ReadMailbox(false);
    ASSERT_EQ(IndexCount(), 2u);
  }
  // What the opened message holds from its start to the end of the file.
  static std::string Rest(const OpenedMessage& m) {
    std::string bytes;
    char buf[256];
    ssize_t n;
    while ((n = read(m.file.fd, buf, sizeof buf)) > 0) bytes.append(buf, size_t(n));
    return bytes;
  }
  std::string first, second;
};

TEST_F(OpenMessageTest, OpensAtTheMessageOrThePartAndFollowsAppendedMail) {
  MessageRef ref;
  ASSERT_TRUE(MessageRefAt(1, ref));
  EXPECT_EQ(ref.indexPosition, 1u);
  EXPECT_EQ(ref.record.number, 2u);
  EXPECT_EQ(ref.mailbox.path, mbox);
  // Mail that arrived since the read leaves the message where it was.
  AppendFileBytes(mbox, Msg("Subject: three"));
  OpenedMessage m = OpenMessage(ref);
  ASSERT_TRUE(m);
  EXPECT_EQ(m.start, first.size() + 4);
  EXPECT_EQ(m.end, UINT64_MAX);
  EXPECT_EQ(Rest(m), second.substr(4) + Msg("Subject: three"));

  ref.part = MessagePart{first.size() + 4 + 19, first.size() + 4 + 30};
  m = OpenMessage(ref);
  ASSERT_TRUE(m);
  EXPECT_EQ(m.start, ref.part->start);
  EXPECT_EQ(m.end, ref.part->end);
  EXPECT_EQ(Rest(m).substr(0, 11), "two\n\nl1\nl2\n");
  EXPECT_TRUE(notices.empty());
}

TEST_F(OpenMessageTest, AFileThatIsNoLongerTheIndexedOneIsRefused) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> change;
    OpenRefusal refusal;
  };
  const std::string bytes = first + second;
  const Case cases[] = {
      {"replaced",
       [&](const std::string& path) {
         WriteFileBytes(path + ".new", bytes);
         std::rename((path + ".new").c_str(), path.c_str());
       },
       OpenRefusal::Changed},
      {"cut short", [&](const std::string& path) { WriteFileBytes(path, first); },
       OpenRefusal::Changed},
      {"removed", [](const std::string& path) { std::remove(path.c_str()); },
       OpenRefusal::Unopenable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(mbox, bytes);
    ReadMailbox(false);
    MessageRef ref;
    ASSERT_TRUE(MessageRefAt(0, ref));
    notices.clear();
    c.change(mbox);
    OpenedMessage m = OpenMessage(ref);
    EXPECT_FALSE(m);
    EXPECT_EQ(m.refusal, c.refusal);
    // Only a change is said here; a file that is gone each command reports
    // in its own words.
    size_t said = c.refusal == OpenRefusal::Changed ? 1 : 0;
    ASSERT_EQ(notices.size(), said);
    if (said) {
      EXPECT_TRUE(Noticed("The mailbox file has changed since it was read."));
    }
  }
}

TEST_F(OpenMessageTest, SameMailboxIsTheSameFileNoShorter) {
  MailboxIdentity indexed = gMailboxFile.identity;
  struct Case {
    const char* what;
    void (*change)(MailboxIdentity&);
    bool same;
  };
  const Case cases[] = {
      {"unchanged", [](MailboxIdentity&) {}, true},
      {"longer", [](MailboxIdentity& id) { id.size += 100; }, true},
      {"newer", [](MailboxIdentity& id) { id.modified.tv_sec += 60; }, true},
      {"shorter", [](MailboxIdentity& id) { id.size -= 1; }, false},
      {"other inode", [](MailboxIdentity& id) { id.ino += 1; }, false},
      {"other device", [](MailboxIdentity& id) { id.dev += 1; }, false},
      {"other path", [](MailboxIdentity& id) { id.path += ".2nd"; }, false},
  };
  for (const Case& c : cases) {
    MailboxIdentity now = indexed;
    c.change(now);
    EXPECT_EQ(SameMailbox(indexed, now), c.same) << c.what;
    EXPECT_EQ(StillIndexedMailbox(now), c.same) << c.what;
  }
}

TEST_F(OpenMessageTest, TheIndexHoldsAMessageOnlyWhereItWasFound) {
  MessageRef ref;
  ASSERT_TRUE(MessageRefAt(1, ref));
  EXPECT_TRUE(IndexHoldsMessage(ref));
  AppendFileBytes(mbox, Msg("Subject: three"));
  ReadMailbox(true);
  EXPECT_TRUE(IndexHoldsMessage(ref));
  // Read anew with a message put in front: position 1 is another message.
  WriteFileBytes(mbox, Msg("Subject: zero") + first + second);
  ReadMailbox(false);
  EXPECT_FALSE(IndexHoldsMessage(ref));
  // The whole mailbox opened for a walk over it, checked the same way.
  OpenRefusal why = OpenRefusal::Unopenable;
  EXPECT_GE(OpenIndexedMailbox(&why).fd, 0);
  EXPECT_EQ(why, OpenRefusal::None);
  WriteFileBytes(mbox, first);
  EXPECT_LT(OpenIndexedMailbox(&why).fd, 0);
  EXPECT_EQ(why, OpenRefusal::Changed);
  // A save leaves no index that describes a file: nothing can be named.
  gMailboxFile.valid = false;
  EXPECT_FALSE(MessageRefAt(0, ref));
}

// The line end left over by a header line that filled its piece is no
// blank line: the fields after it are parsed.
TEST_F(OpenMessageTest, AHeaderLineFillingItsPieceDoesNotEndTheParse) {
  WriteFileBytes(mbox, Msg("References: " + std::string(242, 'r') +
                           "\nSubject: after\nFrom: a@x\nMessage-Id: <9@x>"));
  ReadMailbox(false);
  MessageRef ref;
  ASSERT_TRUE(MessageRefAt(0, ref));
  ParsedHeader h;
  ASSERT_TRUE(ParseMessageHeader(ref, h));
  EXPECT_EQ(h.subject, "after");
  EXPECT_EQ(h.from, "a@x");
  EXPECT_EQ(h.messageId, "<9@x>");
}

TEST_F(OpenMessageTest, TheHeaderOfAMessageOrOfAPartIsParsedAgainFromTheFile) {
  const std::string digest = Msg("From: list@x\nSubject: Digest\nDate: 12 Dec 94 10:20:30",
                                 "-----\nFrom: jd@hosta\nSubject: part one\n \t\n"
                                 "From: text@line\nbody\n");
  WriteFileBytes(mbox, first + digest);
  ReadMailbox(false);
  MessageRef ref;
  ASSERT_TRUE(MessageRefAt(1, ref));
  ParsedHeader h;
  h.bcc = "left over";
  ASSERT_TRUE(ParseMessageHeader(ref, h));
  EXPECT_EQ(h.from, "list@x");
  EXPECT_EQ(h.subject, "Digest");
  EXPECT_EQ(h.date.day, 12);
  EXPECT_EQ(h.bcc, "");
  // A part's own header, which ends at its line of blanks: the text after
  // it is no header.
  uint64_t part = first.size() + digest.find("From: jd");
  ref.part = MessagePart{part, first.size() + digest.size()};
  ASSERT_TRUE(ParseMessageHeader(ref, h));
  EXPECT_EQ(h.from, "jd@hosta");
  EXPECT_EQ(h.subject, "part one");
  EXPECT_FALSE(h.date.known);
  // Nothing is taken from a mailbox that is no longer the one read.
  WriteFileBytes(mbox, first);
  OpenRefusal why = OpenRefusal::None;
  EXPECT_FALSE(ParseMessageHeader(ref, h, &why));
  EXPECT_EQ(why, OpenRefusal::Changed);
  EXPECT_EQ(h.from, "");
}

}  // namespace
