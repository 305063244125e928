// The viewer's walk over a message: rows shown, digest parts, uuencoded
// content and PGP blocks found, bad bytes made harmless.
#include "reader/message_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/tool_settings.h"
#include "mailbox/header_fields.h"
#include "mailbox/outgoing_header.h"
#include "reader/content_detect.h"

namespace {

// The highlight list holds field names between semicolons, and the separator is the same row of
// dashes that the digest tests put into their messages.
ViewerSettings Settings() {
  ViewerSettings s;
  s.filter.highlights = ";From:;To:;Subject:;";
  s.digestSeparator = "------------------------------";
  return s;
}

// Each row is copied into a string of its own, so one comparison checks the text, the order and
// the number of rows together.
std::vector<std::string> Rows(const MessageLayout& l) {
  std::vector<std::string> rows;
  for (size_t r = 0; r < l.rows.size(); ++r) rows.emplace_back(l.RowText(r));
  return rows;
}

// The text is laid out as if it began at byte 1000, so an offset in the findings that forgot this
// start would show up. A literal passed as text is gone when the caller reads the rows, so the
// layout must not point into it.
MessageLayout Lay(const std::string& text, const ViewerSettings& s = Settings()) {
  MessageLayout l;
  LayOutMessageText(text, 1000, s, l);
  return l;
}

}  // namespace

TEST(MessageLayout, StopsAtTheNextSeparatorAndExpandsTabs) {
  // The line of three \x01 bytes ends the walk: it is neither shown nor counted, and "From: next"
  // belongs to the following message.
  MessageLayout l = Lay("From: a\r\nSubject: s\n\n\tbody\n\x01\x01\x01\nFrom: next\n");
  EXPECT_EQ(Rows(l), (std::vector<std::string>{"From: a", "Subject: s", "", "   body"}));
  EXPECT_EQ(l.findings.lineCount, 4u);
}

TEST(MessageLayout, HiddenLinesAreNotRowsAndHighlightsMarkFieldNames) {
  ViewerSettings s = Settings();
  // Hiding a field takes its indented continuation with it, so "  y" must vanish along with
  // "Received: x".
  s.filter.hideLines = "Received:;";
  MessageLayout l = Lay("Received: x\n  y\nFrom: joe\nX-Y: z\n\nSubject: test\nplain\n", s);
  EXPECT_EQ(Rows(l),
            (std::vector<std::string>{"From: joe", "X-Y: z", "", "Subject: test", "plain"}));
  // The highlight is the length of the field name with its colon: "From:" gives 5, "Subject:"
  // gives 8, and a name not in the list gives 0.
  EXPECT_EQ(l.rows[0].highlight, 5u);
  EXPECT_EQ(l.rows[1].highlight, 0u);
  EXPECT_EQ(l.rows[3].highlight, 8u);   // a body line is coloured like the field
  EXPECT_EQ(l.findings.lineCount, 7u);  // the first pass counts hidden lines too
}

TEST(MessageLayout, HideAllColoursNothing) {
  ViewerSettings s = Settings();
  s.filter.hideLines = "x;";
  s.filter.hideAll = true;
  MessageLayout l = Lay("From: joe\nDate: d\n\nSubject: b\n", s);
  // Date: goes but the Subject: line stays, because it comes after the blank line and hiding stops
  // with the header.
  EXPECT_EQ(Rows(l), (std::vector<std::string>{"From: joe", "", "Subject: b"}));
  for (const MessageRow& r : l.rows) EXPECT_EQ(r.highlight, 0u);
}

TEST(MessageLayout, ForceMargBreaksRowsAndLocateFollowsThem) {
  ViewerSettings s = Settings();
  s.forceMarg = true;
  s.rightMarg = 75;
  std::string longLine(100, 'q');
  MessageLayout l = Lay("From: a\n\n" + longLine + "\nend\n", s);
  ASSERT_EQ(l.rows.size(), 5u);
  // With this margin a row holds 55 characters, so the 100 q's become 55 and 45, and the line
  // count takes both pieces.
  EXPECT_EQ(l.RowText(2), std::string(55, 'q'));
  EXPECT_EQ(l.RowText(3), std::string(45, 'q'));
  EXPECT_EQ(l.findings.lineCount, 5u);
  size_t row = 0, col = 0;
  ASSERT_TRUE(l.Locate(2, 60, row, col));
  EXPECT_EQ(row, 3u);
  EXPECT_EQ(col, 5u);
  ASSERT_TRUE(l.Locate(3, 1, row, col));
  EXPECT_EQ(row, 4u);
  EXPECT_FALSE(l.Locate(4, 0, row, col));
  EXPECT_EQ(l.width, 55u);
}

TEST(MessageLayout, LongLinesComeInPiecesOf254) {
  std::string megabyte(1 << 20, 'm');
  MessageLayout l = Lay("From: a\n\n" + megabyte + "\n");
  // The line end counts towards the pieces: 1048577 bytes at 254 each, rounded up, make 4129 rows,
  // plus two for the header line and the blank.
  EXPECT_EQ(l.rows.size(), 2 + (megabyte.size() + 1 + 253) / 254);
  EXPECT_EQ(l.width, 254u);
}

// A line that fills its last piece exactly leaves no row for its line end:
// 254 characters and LF, 253 and CR LF (the CR ends the first piece), 254
// and CR LF, a line of two pieces and its LF. In the header such a line
// does not end the header: the hidden field after it stays hidden and the
// Subject after it is parsed.
TEST(MessageLayout, ALineEndAfterAFullPieceIsNoRowOfItsOwn) {
  ViewerSettings s = Settings();
  s.filter.hideLines = "Received:;";
  // "References: " is 12 characters, so 242 more make a header line of exactly 254.
  const std::string r(242, 'r'), a(254, 'a'), c(253, 'c'), e(254, 'e'), f(508, 'f');
  const std::string refs = "References: " + r;
  MessageLayout l;
  ParsedHeader header;
  LayOutMessageText("From: a@b\n" + refs + "\nReceived: x\nSubject: s\n\n" + a + "\n" + c + "\r\n" +
                        e + "\r\n" + f + "\nend\n",
                    1000, s, l, &header);
  EXPECT_EQ(Rows(l), (std::vector<std::string>{"From: a@b", refs, "Subject: s", "", a, c, e,
                                               f.substr(0, 254), f.substr(254), "end"}));
  // Eleven counts the hidden line and both pieces of f, while lineRows has one entry for each line
  // of the text, hidden or broken, hence ten.
  EXPECT_EQ(l.findings.lineCount, 11u);
  EXPECT_EQ(l.lineRows.size(), 10u);
  EXPECT_EQ(header.subject, "s");
  size_t row = 0, col = 0;
  ASSERT_TRUE(l.Locate(9, 0, row, col));
  EXPECT_EQ(l.RowText(row), "end");
}

TEST(MessageLayout, BadBytesStayInTheirRowAndNulShowsAsADot) {
  // The length is given because the text holds a NUL, at which a plain literal would be cut off: 9
  // bytes of header and blank line, then 10 of body.
  std::string text = std::string("From: a\n\nx\x1b[2Jy\0z\x07\n", 19);
  MessageLayout l = Lay(text);
  ASSERT_EQ(l.rows.size(), 3u);
  // The NUL becomes \xFA, the raised dot of the DOS code page, so the row does not end there and
  // the z after it is kept.
  EXPECT_EQ(l.RowText(2), std::string("x\x1b[2Jy\xFAz", 8));  // the bell at the end is trimmed
}

// The begin line needs a lower-case word and a mode of exactly three digits; the file name may be
// absent.
TEST(ContentDetect, BeginAndSectionRules) {
  EXPECT_TRUE(IsBeginLine("begin 644 file.zip\n"));
  EXPECT_TRUE(IsBeginLine("begin 644\n"));
  EXPECT_FALSE(IsBeginLine("begin 64 file\n"));
  EXPECT_FALSE(IsBeginLine("Begin 644 file\n"));
  EXPECT_FALSE(IsBeginLine("begin 6444 file\n"));
  EXPECT_TRUE(IsSectionLine("section 2 of 3 of file x.zip  < uuencode >"));
  EXPECT_FALSE(IsSectionLine("section 0 of 3 of file x.zip  < uuencode >"));
  EXPECT_FALSE(IsSectionLine("section 2 of 3 of File x.zip  < uuencode >"));
  EXPECT_FALSE(IsSectionLine("Section 2 of 3 of file x.zip  < uuencode >"));
  // The number only has to be other than zero. Two hundred digits fit no integer type, so the
  // answer must not depend on a conversion that overflows.
  EXPECT_TRUE(IsSectionLine("section   " + std::string(200, '9') + " code file"));
  EXPECT_FALSE(IsSectionLine("section " + std::string(200, '0') + " code file"));
  EXPECT_TRUE(StartsPgpBlock("-----BEGIN PGP MESSAGE-----", kDefaultDecryptBeg));
  // The marker must start in the first column; one leading blank is enough to refuse it.
  EXPECT_FALSE(StartsPgpBlock(" -----BEGIN PGP", kDefaultDecryptBeg));
}

TEST(MessageLayout, LaterSectionReplacesTheEncodedLineButBeginDoesNot) {
  MessageLayout a = Lay("From: a\n\nbegin 644 one.zip\nbegin 644 two.zip\n");
  EXPECT_TRUE(a.findings.encoded);
  // The first begin line is kept, with its line end, and the second does not replace it.
  EXPECT_EQ(a.findings.encodedStartLine, "begin 644 one.zip\n");
  MessageLayout b =
      Lay("From: a\n\nsection 1 of 2 of file x  < uuencode >\nbegin 644 x\n"
          "section 2 of 2 of file x  < uuencode >\n");
  // Here the begin line between the two sections changes nothing, but the second section line
  // takes the place of the first.
  EXPECT_EQ(b.findings.encodedStartLine, "section 2 of 2 of file x  < uuencode >\n");
  MessageLayout c = Lay("From: a\n\nsection 0 of 2 of file x  < uuencode >\n");
  EXPECT_FALSE(c.findings.encoded);
  EXPECT_FALSE(c.findings.pgp);
  MessageLayout d = Lay("From: a\n\n-----BEGIN PGP MESSAGE-----\n");
  EXPECT_TRUE(d.findings.pgp);
}

TEST(MessageLayout, DigestPartsWithSubjectsAndOffsets) {
  std::string sep = "------------------------------\n";
  std::string text = "From: d\n\nintro\n" + sep + "From: x\nSubject: " + std::string(70, 's') +
                     "\n\nbody\n" + sep + "From: y\n\nno subject here\n" + sep +
                     "Subject:   second  \n" + sep;
  MessageLayout l = Lay(text);
  // Four separators give two entries: the second part has no subject, and nothing follows the last
  // separator.
  ASSERT_EQ(l.findings.digests.size(), 2u);
  // A subject is cut to 55 characters, so 70 s's become 55.
  EXPECT_EQ(l.findings.digests[0].subject, std::string(55, 's'));
  // The offset is that of the first byte after the separator line, counted from the 1000 passed
  // in.
  EXPECT_EQ(l.findings.digests[0].offset, 1000 + text.find(sep) + sep.size());
  // The part without a Subject: line gets no entry; the next part keeps its
  // own position.
  EXPECT_EQ(l.findings.digests[1].subject, "second");
  size_t third = text.find("Subject:   second");
  EXPECT_EQ(l.findings.digests[1].offset, 1000 + third);
}

TEST(MessageLayout, SeparatorAsLastLineYieldsNoEntry) {
  MessageLayout l = Lay("From: d\n\nintro\n------------------------------");
  // The separator still gets its row, the fourth, even without a line end, but no part follows it
  // to be listed.
  EXPECT_TRUE(l.findings.digests.empty());
  EXPECT_EQ(l.rows.size(), 4u);
}

TEST(MessageLayout, DigestLookupSkipsMarkersWhileLookingForASubject) {
  std::string sep = "------------------------------\n";
  // The search for a subject reads on from the separator and uses up the begin and PGP lines, so
  // neither is noted as content.
  MessageLayout l = Lay("From: d\n\n" + sep + "begin 644 x.zip\n-----BEGIN PGP\nSubject: s\n");
  EXPECT_FALSE(l.findings.encoded);
  EXPECT_FALSE(l.findings.pgp);
  ASSERT_EQ(l.findings.digests.size(), 1u);
}

TEST(MessageLayout, HiddenHeaderLinesStillReachTheHeaderParser) {
  ViewerSettings s = Settings();
  s.filter.hideLines = "Reply-To:;Cc:;";
  ParsedHeader h;
  h.bcc = "left over";  // the parse starts afresh
  MessageLayout l;
  // Hiding affects the rows only; the parser is given each header line before it is dropped.
  LayOutMessageText("From: joe@x\nReply-To: list@y\nCc: a@b,\n  c@d\nSubject: s\n\nbody\n", 0, s, l,
                    &h);
  EXPECT_EQ(Rows(l), (std::vector<std::string>{"From: joe@x", "Subject: s", "", "body"}));
  EXPECT_EQ(h.replyTo, "list@y");
  // The folded line is joined to the first without its leading blanks.
  EXPECT_EQ(h.cc, "a@b,c@d");
  EXPECT_EQ(h.from, "joe@x");
  EXPECT_EQ(h.subject, "s");
  EXPECT_EQ(h.bcc, "");
}
