// A part of a digest read back from the mailbox: the rows the digest window
// shows, where the part ends, and the author a reply to it goes to.
#include "reader/digest_part.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "mailbox/message_ref.h"
#include "platform/dos_file.h"
#include "reader_fixture.h"

namespace {

const std::string kSep = "------------------------------";

class DigestPartTest : public ReaderFixture {
 protected:
  // The mailbox `bytes`; the reference to its first message with the part
  // that starts after the first occurrence of `from` (a separator line).
  MessageRef PartAfter(const std::string& bytes, const std::string& from = kSep + "\n") {
    Load(bytes);
    MessageRef ref;
    EXPECT_TRUE(MessageRefAt(0, ref));
    size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos);
    ref.part = MessagePart{at + from.size(), UINT64_MAX};
    return ref;
  }

  struct Laid {
    std::vector<std::string> rows;
    MessagePart copied;
    size_t width = 0;
  };
  Laid Lay(const MessageRef& ref) {
    Laid l;
    FdHolder fd(DosOpenFd(mbox, O_RDONLY));
    MessageLayout layout;
    EXPECT_TRUE(LayOutDigestPart(fd.fd, ref.part->start, UINT64_MAX, kSep, 3, layout, l.copied));
    for (size_t r = 0; r < layout.rows.size(); ++r) l.rows.emplace_back(layout.RowText(r));
    l.width = layout.width;
    return l;
  }
};

}  // namespace

// The last part of a digest ends at the next message's separator line, not
// at the end of the file; a part in the middle ends before the next
// digest separator. A copy of a part starts at its header, past the blank
// lines after the separator.
TEST_F(DigestPartTest, APartEndsAtTheNextSeparatorOrTheNextMessage) {
  const std::string digest =
      Msg("From: list@x\nSubject: Digest", kSep + "\n\nFrom: a@x\nSubject: one\n\nfirst\n" + kSep +
                                               "\n\nFrom: b@x\nSubject: two\n\nlast\n");
  const std::string next = Msg("From: c@x\nSubject: after", "not part of it\n");
  MessageRef middle = PartAfter(digest + next);
  Laid m = Lay(middle);
  EXPECT_EQ(m.rows, (std::vector<std::string>{"", "From: a@x", "Subject: one", "", "first"}));
  EXPECT_EQ(m.copied.start, middle.part->start + 1);
  EXPECT_EQ(m.copied.end, digest.find(kSep, middle.part->start));

  MessageRef last = PartAfter(digest + next, "first\n" + kSep + "\n");
  Laid l = Lay(last);
  EXPECT_EQ(l.rows, (std::vector<std::string>{"", "From: b@x", "Subject: two", "", "last"}));
  EXPECT_EQ(l.copied.start, last.part->start + 1);
  EXPECT_EQ(l.copied.end, digest.size());
}

// Lines show as they stand, without their CR LF, tabs expanded, in pieces
// of 127 characters; nothing of the header is hidden.
TEST_F(DigestPartTest, RowsHoldNoLineEndsAndLongLinesComeInPieces) {
  std::string longLine(200, 'x');
  MessageRef ref = PartAfter(
      Msg("From: list@x\nSubject: D",
          kSep + "\r\n\r\nReceived: r\r\nSubject: s\r\n\r\n\ta\tb\r\n" + longLine + "\r\n"),
      kSep + "\r\n");
  Laid l = Lay(ref);
  EXPECT_EQ(l.rows, (std::vector<std::string>{"", "Received: r", "Subject: s", "", "   a  b",
                                              std::string(127, 'x'), std::string(73, 'x')}));
  EXPECT_EQ(l.width, 127u);
}

// A line that fills its last piece exactly leaves no empty row for its
// line end: 127 characters and LF, 126 and CR LF, a line of two scanner
// pieces (254 characters) and its LF.
TEST_F(DigestPartTest, ALineEndAfterAFullPieceIsNoRowOfItsOwn) {
  const std::string a(127, 'a'), c(126, 'c'), e(254, 'e');
  MessageRef ref =
      PartAfter(Msg("From: list@x\nSubject: D",
                    kSep + "\n\nSubject: s\n\n" + a + "\n" + c + "\r\n" + e + "\nend\n\n"));
  Laid l = Lay(ref);
  EXPECT_EQ(l.rows, (std::vector<std::string>{"", "Subject: s", "", a, c, e.substr(0, 127),
                                              e.substr(127), "end", ""}));
}

// DigestAuthor takes the From: and Subject: lines of the part's own header
// only, each at the start of a line.
TEST_F(DigestPartTest, TheAuthorComesFromThePartsOwnHeader) {
  struct Case {
    std::string part;  // what follows the separator
    bool taken;
    std::string from, subject;
  } cases[] = {
      {"\nDate: d\nFrom: Kari <kari@nordhub.example>\nSubject: Re: tabs\n\nbody\n", true,
       "kari@nordhub.example", "Re: tabs"},
      // Header lines right after the separator, and a subject without a blank.
      {"From: jim@oak.example\nSubject:x\n\ntext\n", true, "jim@oak.example", "x"},
      // A line that only holds "From:" is no From: line.
      {"\nQuoted From: someone@else\nFrom: real@x\nSubject: s\n\n", true, "real@x", "s"},
      // The part's Reply-To does not take the author's place.
      {"\nFrom: a@x\nReply-To: list@x\nSubject: s\n\n", true, "a@x", "s"},
      // From: only in the text: the part's header has none.
      {"\nDate: d\nSubject: s\n\nFrom: quoted@x\n", false, "", "s"},
      // Two From: lines and no Subject: line.
      {"\nFrom: a@x\nFrom: b@x\n\n", false, "", ""},
  };
  for (const Case& c : cases) {
    MessageRef ref = PartAfter(Msg("From: list@x\nSubject: Digest", kSep + "\n" + c.part + kSep +
                                                                        "\n\nFrom: z@x\nSubject: "
                                                                        "next\n\n"));
    ParsedHeader author;
    EXPECT_EQ(DigestAuthor(ref, author), c.taken) << c.part;
    if (!c.from.empty()) {
      EXPECT_EQ(author.from, c.from) << c.part;
    }
    if (c.taken) {
      EXPECT_EQ(author.subject, c.subject) << c.part;
    }
    EXPECT_TRUE(author.replyTo.empty()) << c.part;
  }
  EXPECT_TRUE(notices.empty());
}

TEST_F(DigestPartTest, AMailboxThatCannotBeOpenedIsSaid) {
  MessageRef ref = PartAfter(Msg("From: list@x\nSubject: D", kSep + "\nFrom: a@x\nSubject: s\n"));
  ASSERT_EQ(unlink(mbox.c_str()), 0);
  ParsedHeader author;
  EXPECT_FALSE(DigestAuthor(ref, author));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body, "Can't open: " + mbox + " as mailbox");
}
