// A message copied out as text in the five styles, read again by its
// reference; and the status mark set on the record a command started from.
#include "mailbox_test_support.h"
#include "resources/catalogue.h"

namespace {

class CopyMessageTextTest : public MailboxTest {
 protected:
  // Reads the mailbox and copies message i (0-based) in the style.
  std::string Copy(uint32_t i, CopyStyle style, CopyOutcome want = CopyOutcome::Copied) {
    MessageRef ref;
    EXPECT_TRUE(MessageRefAt(i, ref));
    return CopyRef(ref, style, want);
  }
  std::string CopyRef(const MessageRef& ref, CopyStyle style,
                      CopyOutcome want = CopyOutcome::Copied) {
    std::string out;
    EXPECT_EQ(CopyMessageText(ref, style,
                              [&](std::string_view b) {
                                out.append(b);
                                return true;
                              }),
              want);
    return out;
  }
  void Mailbox(const std::string& bytes) {
    WriteFileBytes(mbox, bytes);
    ReadMailbox(false);
  }
  void Quote(const std::string& prefix) { WriteIni("[User:bob]\nQuote=" + prefix + "\n"); }
};

const std::string kHeader =
    "From alice Mon Dec 21 10:00:00 2026\nFrom: Alice <alice@wonder.example>\nTo: bob\n"
    "Subject: Hi";
const std::string kBody = "From the start,\n> quoted\nbye\n";

TEST_F(CopyMessageTextTest, EachStyleWritesTheMessageAsItsCommandsNeedIt) {
  Mailbox(Msg(kHeader, kBody) + Msg("From: next@x\nSubject: two", "second\n"));
  ASSERT_EQ(IndexCount(), 2u);
  const std::string whole = kHeader + "\n\n" + kBody;
  Quote(">");
  struct Case {
    CopyStyle style;
    std::string want;
  } cases[] = {
      // Every line beginning with "From" is escaped, the header's too.
      {CopyStyle::Forward,
       ">From alice Mon Dec 21 10:00:00 2026\n>From: Alice <alice@wonder.example>\nTo: bob\n"
       "Subject: Hi\n\n>From the start,\n> quoted\nbye\n\n\n"},
      {CopyStyle::Quoted,
       ">From alice Mon Dec 21 10:00:00 2026\n>From: Alice <alice@wonder.example>\n>To: bob\n"
       ">Subject: Hi\n>\n>From the start,\n>> quoted\n>bye\n\n\n"},
      {CopyStyle::Attributed,
       "Alice <alice@wonder.example> said:\n\n>From the start,\n>> quoted\n>bye\n\n\n"},
      {CopyStyle::Plain,
       ">From alice Mon Dec 21 10:00:00 2026\r\n>From: Alice <alice@wonder.example>\r\n"
       "To: bob\r\nSubject: Hi\r\n\r\n>From the start,\r\n> quoted\r\nbye\r\n\r\n\r\n"},
      // Nothing escaped: the record as the mailbox holds it.
      {CopyStyle::Mailbox, "\x01\x01\x01\n" + whole + "\n\n"},
      {CopyStyle::AsRead, whole},
  };
  for (const Case& c : cases) EXPECT_EQ(Copy(0, c.style), c.want) << int(c.style);
  EXPECT_EQ(Copy(1, CopyStyle::Forward), ">From: next@x\nSubject: two\n\nsecond\n\n\n");
}

// The attribution, the header's end and the quoting take the prefix as it
// is: ">>" (the configuration dialog's default) and "> " quote the whole
// text as ">" does.
TEST_F(CopyMessageTextTest, AttributedStyleWorksForAPrefixOfAnyLength) {
  Mailbox(Msg(kHeader, kBody));
  for (std::string prefix : {">", ">>", "> ", "|||||||||"}) {
    Quote(prefix);
    EXPECT_EQ(Copy(0, CopyStyle::Attributed), "Alice <alice@wonder.example> said:\n\n" + prefix +
                                                  "From the start,\n" + prefix + "> quoted\n" +
                                                  prefix + "bye\n\n\n")
        << prefix;
  }
  // At most nine characters of the setting are taken.
  Quote("1234567890");
  EXPECT_EQ(QuotePrefix(), "123456789");
  // No setting: the catalogue's prefix.
  WriteIni("");
  EXPECT_EQ(QuotePrefix(), MessageCatalogue(kMsgDefaultQuote));
}

TEST_F(CopyMessageTextTest, AttributedHeaderEndsAtItsBlankLine) {
  Quote("> ");
  // A blank line of blanks and a folded From: field; a header without a
  // "From:" line keeps its text, without attribution.
  Mailbox(Msg("From: alice@x (Alice\n  Liddell)\nSubject: a", "text\nFrom: quoted@y\n") +
          "\x01\x01\x01\nSubject: none\n \t\nbody only\n");
  EXPECT_EQ(Copy(0, CopyStyle::Attributed),
            "alice@x (Alice said:\n\n> text\n> From: quoted@y\n\n\n");
  EXPECT_EQ(Copy(1, CopyStyle::Attributed), "> body only\n\n\n");
}

TEST_F(CopyMessageTextTest, CrLfMailKeepsOneCarriageReturnInPlainStyle) {
  Mailbox("\x01\x01\x01\r\nFrom: a@x\r\nSubject: s\r\n\r\nline\r\nlast without end");
  ASSERT_EQ(IndexCount(), 1u);
  EXPECT_EQ(Copy(0, CopyStyle::Plain),
            ">From: a@x\r\nSubject: s\r\n\r\nline\r\nlast without end\r\n\r\n");
  EXPECT_EQ(Copy(0, CopyStyle::Forward),
            ">From: a@x\r\nSubject: s\r\n\r\nline\r\nlast without end\n\n");
}

TEST_F(CopyMessageTextTest, ALongLineIsOneLineAndAPieceOfCtrlAEndsTheMessage) {
  Quote(">");
  const std::string longLine(600, 'x');
  // The mailbox reader ends a message at any 254-byte piece that begins
  // with Ctrl-A; the copy ends there too.
  const std::string split = std::string(254, 'y') + "\x01\x01\x01\nFrom: hidden@x\n";
  Mailbox(Msg("From: a@x", longLine + "\n" + split));
  EXPECT_EQ(Copy(0, CopyStyle::Quoted),
            ">From: a@x\n>\n>" + longLine + "\n>" + std::string(254, 'y') + "\n\n");
}

TEST_F(CopyMessageTextTest, APartStopsBeforeTheNextSeparatorOrTheNextMessage) {
  const std::string sep = MessageCatalogue(kMsgDigestSeparator);
  const std::string first = "Subject: one\n\nFrom the first\n";
  const std::string last = "Subject: two\n\nsecond\n";
  const std::string digest =
      Msg("From: list@x\nSubject: Digest", "intro\n" + sep + "\n" + first + sep + "\n" + last);
  Mailbox(digest + Msg("From: other@y", "not in the part\n"));
  ASSERT_EQ(IndexCount(), 2u);
  MessageRef ref;
  ASSERT_TRUE(MessageRefAt(0, ref));
  const uint64_t firstAt = digest.find(first), lastAt = digest.find(last);
  // The parts as the digest window names them; the last part's end is the
  // end of the file, the next message's separator stops it.
  ref.part = MessagePart{firstAt, UINT64_MAX};
  EXPECT_EQ(CopyRef(ref, CopyStyle::Forward), "Subject: one\n\n>From the first\n\n\n");
  ref.part = MessagePart{lastAt, UINT64_MAX};
  EXPECT_EQ(CopyRef(ref, CopyStyle::Forward), last + "\n\n");
  ref.part = MessagePart{firstAt, firstAt + 14};
  EXPECT_EQ(CopyRef(ref, CopyStyle::Forward), "Subject: one\n\n\n\n");
}

TEST_F(CopyMessageTextTest, AMailboxThatChangedOrWentIsNotCopied) {
  Mailbox(Msg("From: a@x"));
  MessageRef ref;
  ASSERT_TRUE(MessageRefAt(0, ref));
  WriteFileBytes(mbox + ".new", Msg("From: intruder@x"));
  ASSERT_EQ(rename((mbox + ".new").c_str(), mbox.c_str()), 0);
  EXPECT_EQ(CopyRef(ref, CopyStyle::Forward, CopyOutcome::Changed), "");
  EXPECT_TRUE(Noticed("has changed since it was read"));
  notices.clear();
  ASSERT_EQ(unlink(mbox.c_str()), 0);
  EXPECT_EQ(CopyRef(ref, CopyStyle::Forward, CopyOutcome::Unopenable), "");
  EXPECT_TRUE(notices.empty());
}

TEST_F(CopyMessageTextTest, ASinkThatRefusesStopsTheCopy) {
  Mailbox(Msg("From: a@x", std::string(300000, 'z') + "\n"));
  MessageRef ref;
  ASSERT_TRUE(MessageRefAt(0, ref));
  int calls = 0;
  EXPECT_EQ(CopyMessageText(ref, CopyStyle::Forward,
                            [&](std::string_view) {
                              ++calls;
                              return false;
                            }),
            CopyOutcome::WriteFailed);
  EXPECT_EQ(calls, 1);
}

// The mark goes on the record the command started from, wherever the
// index cursor is; a mailbox read again since gets no mark.
TEST_F(CopyMessageTextTest, StatusMarkGoesOnTheRecordTheCommandStartedFrom) {
  Mailbox(Msg("Subject: one") + Msg("Subject: two"));
  std::vector<uint32_t> redrawn;
  gMailboxListHooks.redrawMarks = [&](uint32_t i) { redrawn.push_back(i); };
  MessageRef ref;
  ASSERT_TRUE(MessageRefAt(1, ref));
  IndexSeek(0);
  EXPECT_TRUE(SetMessageStatus(ref, kStatusReplied, true));
  EXPECT_TRUE(SetMessageStatus(ref, kStatusForwarded, true));
  EXPECT_TRUE(SetMessageStatus(ref, kStatusReplied, false));
  EXPECT_EQ(IndexRecordAt(1)->status, kStatusFresh | kStatusForwarded);
  EXPECT_EQ(IndexRecordAt(0)->status, kStatusFresh);
  EXPECT_EQ(redrawn, (std::vector<uint32_t>{1, 1, 1}));

  Mailbox(Msg("Subject: other") + Msg("Subject: new"));
  EXPECT_FALSE(SetMessageStatus(ref, kStatusReplied, true));
  EXPECT_TRUE(Noticed("has changed since it was read"));
  EXPECT_EQ(IndexRecordAt(1)->status, kStatusFresh);
}

}  // namespace
