// The search core: hits with their lines and columns, both scopes, the 100th
// match, case and header choices, hidden lines, the flags it leaves.
#include "reader/mailbox_search.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/cores.h"
#include "reader/message_layout.h"
#include "reader/text_search.h"
#include "reader_fixture.h"

namespace {

class SearchTest : public ReaderFixture {
 protected:
  SearchLineRules rules;

  void SetUp() override {
    // Has to run first: it resets gState, sets the tab width to 3 and empties the index.
    ReaderFixture::SetUp();
    // Given with the leading ';' in place, since a field is looked up as ';From:;' with both
    // delimiters.
    rules.filter.highlights = ";From:;To:;Subject:;";
  }

  SearchResult Full(const std::string& text, bool exact = false, bool header = false) {
    SearchRequest r;
    r.text = text;
    r.caseSensitive = exact;
    r.searchHeader = header;
    r.scope = SearchScope::Mailbox;
    SearchResult result;
    int fd = open(mbox.c_str(), O_RDONLY);
    // Leaves the file position at the end, so the search cannot rely on where the descriptor
    // stands and has to choose its own read positions.
    off_t len = lseek(fd, 0, SEEK_END);
    SearchWholeMailbox(fd, uint64_t(len), r, rules, result);
    close(fd);
    return result;
  }

  SearchResult One(uint32_t index, const std::string& text, bool header = false) {
    SearchRequest r;
    r.text = text;
    r.searchHeader = header;
    r.scope = SearchScope::Message;
    SearchResult result;
    int fd = open(mbox.c_str(), O_RDONLY);
    const IndexEntry* rec = IndexRecordAt(index);
    SearchMessageLines(fd, rec->offset, UINT64_MAX, rec->number, r, rules, result);
    close(fd);
    return result;
  }

  // The index must hold a record i, as the pointer is used without a check.
  uint8_t Status(uint32_t i) { return IndexRecordAt(i)->status; }
  uint8_t Hits(uint32_t i) { return IndexRecordAt(i)->hits; }
};

// Restarts one past the start of each match instead of past its end, so overlapping matches are
// reported: 'aa' in 'aaa' gives 0 and 1.
std::vector<size_t> AllMatches(const std::string& hay, const std::string& needle, bool exact) {
  NeedleFinder f;
  f.Prepare(needle, exact);
  std::vector<size_t> out;
  for (size_t at = f.Find(hay.data(), hay.size()); at != std::string::npos;
       at = f.Find(hay.data(), hay.size(), at + 1))
    out.push_back(at);
  return out;
}

}  // namespace

TEST(TextSearch, OverlappingMatchesAndCase) {
  EXPECT_EQ(AllMatches("ababab", "ab", true), (std::vector<size_t>{0, 2, 4}));
  EXPECT_EQ(AllMatches("aaa", "aa", true), (std::vector<size_t>{0, 1}));
  EXPECT_EQ(AllMatches("the subject", "SUBJECT", false), (std::vector<size_t>{4}));
  EXPECT_TRUE(AllMatches("the subject", "SUBJECT", true).empty());
  EXPECT_EQ(AllMatches("x-Z-z", "-z", false), (std::vector<size_t>{1, 3}));
  EXPECT_TRUE(AllMatches("ab", "abc", true).empty());
}

TEST(TextSearch, LongHaystacksWithMatchesAtEveryPosition) {
  // Matches at the ends of the 64- and 16-byte steps of the scan.
  for (size_t len : {1u, 15u, 16u, 17u, 63u, 64u, 65u, 200u}) {
    // Comparing the whole list also proves that no position is reported twice or wrongly. With the
    // match in the last place, the restart begins at hay.size() and has to come back with npos.
    for (size_t at = 0; at < len; ++at) {
      std::string hay(len, '.');
      hay[at] = 'Q';
      EXPECT_EQ(AllMatches(hay, "q", false), std::vector<size_t>{at}) << len << " " << at;
      EXPECT_EQ(AllMatches(hay, "Q", true), std::vector<size_t>{at});
    }
  }
}

TEST_F(SearchTest, HitsCarryMessageLineAndColumnAndFlagsFollow) {
  Load(Msg("From: a\nSubject: one", "no\nababab here\n") + Msg("From: b\nSubject: two") +
       Msg("From: c\nSubject: three", "x\n\n\tab\n"));
  // Message 0 gives three hits in 'ababab' at columns 0, 2 and 4; message 2 gives one. Message 1
  // has none and must stay unmarked between them.
  SearchResult r = Full("ab");
  ASSERT_EQ(r.hitCount, 4u);
  EXPECT_EQ(r.messagesWithHits, 2u);
  EXPECT_EQ(r.hits[0].message, 0u);
  EXPECT_EQ(r.hits[0].line, 4u);  // From, Subject, blank, "no", here
  EXPECT_EQ(r.hits[2].column, 4u);
  EXPECT_EQ(r.hits[3].message, 2u);
  EXPECT_EQ(r.hits[3].line, 5u);
  EXPECT_EQ(r.hits[3].column, 3u);  // after the tab's expansion
  EXPECT_TRUE(Status(0) & kStatusShown);
  EXPECT_FALSE(Status(1) & kStatusShown);
  EXPECT_TRUE(Status(2) & kStatusShown);  // the last message like any other
  EXPECT_EQ(Hits(0), 3);
  EXPECT_EQ(Hits(1), 0);
  EXPECT_EQ(Hits(2), 1);
}

TEST_F(SearchTest, CaseAndHeaderChoices) {
  // With the header left out, just 'say hello' can match. With it, 'Subject: Hello' is the second
  // match, and the one that is left when case counts and the text is 'Hello'.
  Load(Msg("From: a\nSubject: Hello", "nothing\n") + Msg("From: b", "say hello\n"));
  EXPECT_EQ(Full("HELLO").hitCount, 1u);
  EXPECT_EQ(Full("HELLO", false, true).hitCount, 2u);
  EXPECT_EQ(Full("HELLO", true, true).hitCount, 0u);
  EXPECT_EQ(Full("Hello", true, true).hitCount, 1u);
}

TEST_F(SearchTest, HiddenHeaderLinesAreNeverSearchedNorCounted) {
  rules.filter.hideLines = "Received:;";
  // The continuation line is hidden along with its field, so two of the three occurrences drop
  // out, and the line count starts at From:.
  Load(Msg("Received: from secret\n  by secret\nFrom: a", "secret\n"));
  SearchResult r = Full("secret", false, true);
  ASSERT_EQ(r.hitCount, 1u);
  EXPECT_EQ(r.hits[0].line, 2u);  // From, blank, the body line
}

TEST_F(SearchTest, SpaceInTheTextFindsExpandedTabs) {
  // The tab stands at column 1 and fills up to column 3, which makes the searched line 'x  y' with
  // two spaces.
  Load(Msg("From: a", "x\ty\n"));
  SearchResult r = Full("x  y");
  ASSERT_EQ(r.hitCount, 1u);
  EXPECT_EQ(r.hits[0].column, 0u);
}

TEST_F(SearchTest, HundredthMatchStopsKeeping99) {
  std::string mailbox;
  for (int i = 0; i < 15; ++i)
    mailbox += Msg("From: m" + std::to_string(i), std::string(10, 'z') + "\n");
  Load(mailbox);  // 150 occurrences of "z", 10 per message
  // Messages 0 to 8 supply 90 hits and message 9 another 9; its tenth 'z' is the 100th match,
  // which ends the search without being stored.
  SearchResult r = Full("z");
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.hits.size(), 99u);
  EXPECT_EQ(r.hitCount, 99u);
  EXPECT_EQ(r.messagesWithHits, 10u);
  EXPECT_EQ(Hits(9), 9);  // stopped there: its stored hits only
  EXPECT_TRUE(Status(9) & kStatusShown);
  // Messages after the stop are not reached, so they get neither flag nor count.
  EXPECT_FALSE(Status(10) & kStatusShown);
  EXPECT_EQ(Hits(14), 0);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].body.find("Maximium Find Count of 100"), std::string::npos);
  EXPECT_NE(notices[0].body.find("Search has been stopped!"), std::string::npos);
  ASSERT_FALSE(ToneLog().empty());
  EXPECT_EQ(ToneLog().back().divisor, kToneLimit);
  EXPECT_EQ(ToneLog().back().ticks, 2u);
}

TEST_F(SearchTest, OneMessageScopeUsesTheNumberAndLeavesFlags) {
  Load(Msg("From: a", "abc\n") + Msg("From: abc", "x abc abc\n"));
  SearchResult r = One(1, "abc", true);
  ASSERT_EQ(r.hitCount, 3u);
  EXPECT_EQ(r.hits[0].message, 2u);
  EXPECT_EQ(r.hits[0].line, 0u);  // the first header line is searched too
  EXPECT_EQ(r.hits[1].line, 2u);
  EXPECT_EQ(r.hits[2].column, 6u);
  // A search in one message must not disturb the marks in the index, not even for the message that
  // has the hits.
  EXPECT_EQ(Status(0), kStatusFresh);
  EXPECT_EQ(Status(1), kStatusFresh);
}

TEST_F(SearchTest, ExtraSeparatorsAndUnindexedTextBelongToNoMessage) {
  // A closing separator after each message, and a message without a header
  // end that the reader did not enter.
  Load(Msg("From: a", "one\n") + "\x01\x01\x01\n" + "From: broken\nfind me\n" +
       Msg("From: b", "find me\n"));
  // The text without a blank line after its header got no record. Its 'find me' must not be
  // credited to the message before or after it.
  ASSERT_EQ(IndexCount(), 2u);
  SearchResult r = Full("find me");
  ASSERT_EQ(r.hitCount, 1u);
  EXPECT_EQ(r.hits[0].message, 1u);
  EXPECT_FALSE(Status(0) & kStatusShown);
}

TEST_F(SearchTest, MatchesAcrossScanBlocksAreFound) {
  // A message body larger than the scan block, the text at its very end.
  std::string body(9u << 20, 'a');
  // Makes lines of 80 characters plus a line feed, short enough not to be cut into pieces. The
  // last line is 36 letters followed by 'needle'.
  for (size_t i = 80; i < body.size(); i += 81) body[i] = '\n';
  body += "needle\n";
  Load(Msg("From: a", "x\n") + Msg("From: b", body));
  SearchResult r = Full("needle");
  ASSERT_EQ(r.hitCount, 1u);
  EXPECT_EQ(r.hits[0].message, 1u);
}

TEST_F(SearchTest, SearchTextOf255Characters) {
  std::string text(255, 'k');
  Load(Msg("From: a", text + "\n"));
  EXPECT_EQ(Full(text).hitCount, 0u);  // lines come in pieces of 254
  // The first piece holds 254 characters, so 200 of them fit at 254 - 200 + 1 = 55 positions; the
  // second piece holds the one left over.
  EXPECT_EQ(Full(text.substr(0, 200)).hitCount, 55u);
}

TEST_F(SearchTest, EveryHitLandsOnItsTextInTheViewersRows) {
  rules.filter.hideLines = "Received:;";
  std::string body;
  for (int i = 0; i < 400; ++i) {
    body += "line " + std::to_string(i) + (i % 7 == 0 ? "\tnee\tdle\r\n" : "\n");
    // 'needle' starts at character 301 here, inside the second piece of 254, so this line checks
    // that both sides cut long lines at the same places.
    if (i % 50 == 3) body += std::string(300, 'w') + " needle " + std::string(250, 'v') + "\n";
    if (i % 90 == 5) body += "\tthe needle, a Needle\n";
  }
  std::string header = "Received: by x\n  needle in hiding\nFrom: needle@x\nSubject: s";
  Load(Msg(header, body));
  SearchResult r = Full("needle", false, true);
  // Without this the loop below could pass with hardly a hit to check. The text yields 19: 8 from
  // the long lines, 10 from the lines with two, 1 from From:.
  ASSERT_GT(r.hitCount, 10u);
  ViewerSettings vs;
  vs.filter = rules.filter;
  // Must equal the width the search expands with, or the columns after a tab would differ.
  vs.tabs = 3;
  std::string bytes = dir.Read("bob");
  MessageLayout layout;
  // The view runs to the end of the file; the layout itself stops at the next separator.
  LayOutMessageText(std::string_view(bytes).substr(IndexRecordAt(0)->offset),
                    IndexRecordAt(0)->offset, vs, layout);
  for (const HitRecord& h : r.hits) {
    size_t row = 0, col = 0;
    ASSERT_TRUE(layout.Locate(h.line, h.column, row, col));
    std::string text(layout.RowText(row).substr(col, 6));
    for (char& c : text) c = char(tolower(c));
    EXPECT_EQ(text, "needle") << "line " << h.line << " column " << h.column;
  }
  // The hidden continuation line is not searched.
  EXPECT_EQ(r.hits[0].line, 0u);
}

// The line end left over after a line that filled its last piece is no
// line, in the header and in the body: the hits after such lines carry the
// lines the viewer shows them on.
TEST_F(SearchTest, ALineEndAfterAFullPieceIsNoLine) {
  rules.filter.hideLines = "Received:;";
  const std::string refs = "References: " + std::string(242, 'r');
  Load(Msg("From: a\n" + refs + "\nReceived: needle\nSubject: needle",
           std::string(254, 'a') + "\nneedle\n" + std::string(253, 'c') + "\r\n" +
               std::string(254, 'e') + "\r\nneedle\n"));
  SearchResult r = Full("needle", false, true);
  ASSERT_EQ(r.hitCount, 3u);
  EXPECT_EQ(r.hits[0].line, 2u);  // From, References, Subject
  EXPECT_EQ(r.hits[1].line, 5u);  // blank, the a's, needle
  EXPECT_EQ(r.hits[2].line, 8u);  // the c's, the e's, needle
  ViewerSettings vs;
  vs.filter = rules.filter;
  std::string bytes = dir.Read("bob");
  MessageLayout layout;
  LayOutMessageText(std::string_view(bytes).substr(IndexRecordAt(0)->offset),
                    IndexRecordAt(0)->offset, vs, layout);
  for (const HitRecord& h : r.hits) {
    size_t row = 0, col = 0;
    ASSERT_TRUE(layout.Locate(h.line, h.column, row, col));
    EXPECT_EQ(layout.RowText(row).substr(col, 6), "needle") << "line " << h.line;
  }
}

TEST_F(SearchTest, TextWithSpacesAcrossTabsAndOnlySpaces) {
  Load(Msg("From: a", "nee\tdle\nab  cd\n"));
  EXPECT_EQ(Full("nee   dle").hitCount, 1u);  // the tab at column 3 is 3 spaces wide
  EXPECT_EQ(Full("nee dle").hitCount, 0u);
  // Overlapping again: the three spaces from the tab hold two pairs, and 'ab  cd' holds one.
  EXPECT_EQ(Full("  ").hitCount, 3u);
}

TEST_F(SearchTest, RandomMailboxesKeepSearchAndViewerInStep) {
  // Deterministic random bytes: tabs, CR, control bytes, long lines, stray
  // Ctrl-A; every hit must land on its text in the viewer's rows.
  rules.filter.hideLines = "Received:;X-";
  uint64_t state = 12345;
  auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(state >> 33);
  };
  const char* pieces[] = {
      "ab", "AB",        "\t",   " ", "\r\n", "\n",   "\n\n", "Received: x\n",
      "  ", "X-y: ab\n", "\x1b", "",  "aB",   "\x01", "b"};  // 11, 13: see below
  size_t checked = 0;
  for (int round = 0; round < 20; ++round) {
    std::string text = "\x01\x01\x01\n";
    for (int i = 0, n = 200 + int(next() % 400); i < n; ++i) {
      uint32_t k = next() % 16;
      if (k == 15)
        text += std::string(200 + next() % 200, 'a');
      else if (k == 11)
        text += '\0';
      else if (k == 13)
        text += next() % 4 == 0 ? "\n\x01\x01\x01\n" : "\x01";
      else
        text += pieces[k];
    }
    Load(text);
    SearchResult r = Full("ab", false, next() % 2 == 0);
    ViewerSettings vs;
    vs.filter = rules.filter;
    vs.tabs = 3;
    for (const HitRecord& h : r.hits) {
      const IndexEntry* rec = IndexRecordAt(h.message);
      ASSERT_NE(rec, nullptr);
      MessageLayout layout;
      LayOutMessageText(std::string_view(text).substr(rec->offset), rec->offset, vs, layout);
      size_t row = 0, col = 0;
      ASSERT_TRUE(layout.Locate(h.line, h.column, row, col)) << round;
      std::string found(layout.RowText(row).substr(col, 2));
      for (char& c : found) c = char(tolower(c));
      EXPECT_EQ(found, "ab") << "round " << round << " line " << h.line;
      ++checked;
    }
  }
  EXPECT_GT(checked, 200u);
}

// The notice of the 100th match: a blank line, then its three lines, each
// centred.
TEST_F(SearchTest, HundredthMatchNoticeIsABlankLineAndThreeCentredLines) {
  // 120 matches in a single line of a single message are enough to pass the limit.
  Load(Msg("From: m", std::string(120, 'z') + "\n"));
  SearchResult r = Full("z");
  EXPECT_TRUE(r.stopped);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body,
            "\n\x1bVMaximium Find Count of 100\n\x1bVhas been reached\n\x1bVSearch has been "
            "stopped!");
}

// The search of the whole mailbox looks for the text on all cores at once,
// the file split into pieces: whatever the split (a match across a split
// point among them), the hits, their order and numbering, the counts and
// every message's flags are those of the search in one piece.
TEST_F(SearchTest, TheSearchInPiecesFindsWhatTheSearchInOneFinds) {
  rules.filter.hideLines = "Received:;";
  const char* words[] = {"Kovala", "KOVALA", "kovala", "kOvAlA", "Koval", "ovala"};
  std::string text;
  for (int i = 0; i < 60; ++i) {
    text += "\x01\x01\x01\n";
    text += "Received: from kovala.example\n";
    text += "From: m" + std::to_string(i) + "\nSubject: about " + words[i % 6] + "\n\n";
    for (int line = 0; line < i % 5; ++line)
      text += std::string(size_t(7 + i % 11), ' ') + words[(i + line) % 6] + "\tand " +
              words[(i * 7 + line) % 6] + "kovala\n";
    text += "end\n";
  }
  Load(text);
  struct Flags {
    uint8_t status, hits;
    bool operator==(const Flags&) const = default;
  };
  auto flags = [&] {
    std::vector<Flags> out;
    for (uint32_t i = 0; i < IndexCount(); ++i) out.push_back({Status(i), Hits(i)});
    return out;
  };
  auto same = [](const SearchResult& a, const SearchResult& b) {
    if (a.hits.size() != b.hits.size()) return false;
    for (size_t i = 0; i < a.hits.size(); ++i)
      if (a.hits[i].message != b.hits[i].message || a.hits[i].line != b.hits[i].line ||
          a.hits[i].column != b.hits[i].column)
        return false;
    return a.hitCount == b.hitCount && a.messagesWithHits == b.messagesWithHits &&
           a.stopped == b.stopped;
  };
  size_t straddled = 0;
  for (bool exact : {false, true}) {
    for (bool header : {false, true}) {
      for (const char* needle : {"kovala", "KOVALA", "and kovala", "ala\tand"}) {
        SetPieceCountForTests(1);
        notices.clear();
        const SearchResult whole = Full(needle, exact, header);
        const std::vector<Flags> wholeFlags = flags();
        for (int pieces : {2, 3, 4, 5, 7, 11, 16, 31, 64, 200}) {
          SCOPED_TRACE(std::string(needle) + " in " + std::to_string(pieces) + " pieces");
          SetPieceCountForTests(pieces);
          const SearchResult split = Full(needle, exact, header);
          EXPECT_TRUE(same(split, whole));
          EXPECT_EQ(flags(), wholeFlags);
          // A match whose bytes a split point runs through.
          const uint64_t step = (text.size() + uint64_t(pieces) - 1) / uint64_t(pieces);
          const std::string low = [&] {
            std::string t = text;
            for (char& c : t) c = char(tolower(c));
            return t;
          }();
          const std::string lowNeedle = [&] {
            std::string t = needle;
            for (char& c : t) c = char(tolower(c));
            return t;
          }();
          for (size_t at = low.find(lowNeedle); at != std::string::npos;
               at = low.find(lowNeedle, at + 1))
            if (at / step != (at + lowNeedle.size() - 1) / step) ++straddled;
        }
      }
    }
  }
  SetPieceCountForTests(0);
  EXPECT_GT(straddled, 50u);
}
