// The message window and the searched view on the memory screen, with the
// whole mailer running: keys in, screens (F11) and attributes (F9) out.
#include <string>
#include <vector>

#include "kit/dialog.h"
#include "kit/window.h"
#include "mailbox/mailbox.h"
#include "platform/dos_file.h"
#include "reader/reader.h"
#include "resources/commands.h"
#include "shell/mailer_run.h"

namespace {

std::string Message(const std::string& from, const std::string& subject, const std::string& body,
                    const std::string& extraHeader = "") {
  return "\x01\x01\x01\n" + extraHeader + "From: " + from + "\nTo: bob\nSubject: " + subject +
         "\n\n" + body;
}

class ViewerScreen : public MailerRun {
 protected:
  std::vector<std::vector<uint8_t>> attrShots;
  std::vector<bool> enabledShots;  // commands sampled with F8
  std::vector<uint16_t> sampled;

  void SetUp() override {
    MailerRun::SetUp();
    extraSetup = [this] {
      RegisterReaderCommands();
      BindKey(kKeyF9, [this] {
        std::vector<uint8_t> a;
        for (int r = 0; r < ScreenRows(); ++r)
          for (int c = 0; c < ScreenCols(); ++c) a.push_back(ScreenAttr(r, c));
        attrShots.push_back(a);
      });
      BindKey(kKeyF8, [this] {
        for (uint16_t c : sampled) enabledShots.push_back(CommandEnabled(c));
      });
    };
  }

  void Mailbox(const std::string& bytes, const std::string& userSettings = "") {
    dir.Write("mail/bob", bytes);
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n", "\r\n[User:bob]\r\n" + userSettings);
  }

  std::vector<std::string> Rows(size_t shot) const {
    std::vector<std::string> rows;
    const std::string& s = shots.at(shot);
    size_t start = 0;
    while (start <= s.size()) {
      size_t nl = s.find('\n', start);
      rows.push_back(s.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    return rows;
  }

  uint8_t Attr(size_t shot, int row, int col) const { return attrShots.at(shot)[row * 80 + col]; }
};

}  // namespace

TEST_F(ViewerScreen, ShowsTheMessageWithHiddenAndHighlightedHeaderLines) {
  Mailbox(Message("alice@x", "Hello Bob", "Hi there.\nSubject: in the body\n",
                  "Received: from a\n  by b\n"),
          "HideLines=Received:;\r\n");
  EXPECT_EQ(Run("<A-r><F11><F9><Esc><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  std::vector<std::string> rows = Rows(0);
  EXPECT_NE(rows[1].find("Mailbox: K:\\mail\\bob, Msg: 01/01"), std::string::npos);
  EXPECT_EQ(rows[2].substr(1, 13), "From: alice@x");
  EXPECT_EQ(rows[3].substr(1, 7), "To: bob");
  EXPECT_EQ(rows[4].substr(1, 18), "Subject: Hello Bob");
  EXPECT_EQ(rows[6].substr(1, 9), "Hi there.");
  EXPECT_EQ(shots[0].find("Received"), std::string::npos);
  // The message window's own menu is on the bar.
  EXPECT_NE(rows[0].find("Reply"), std::string::npos);
  EXPECT_NE(rows[0].find("Next"), std::string::npos);
  // Field names in the selection colour, the rest in the text colour.
  uint8_t selection = 0x3E, text = 0x10 | 0x0F;
  EXPECT_EQ(Attr(0, 2, 1), selection);
  EXPECT_EQ(Attr(0, 2, 5), selection);  // the colon
  EXPECT_EQ(Attr(0, 2, 7), text);
  EXPECT_EQ(Attr(0, 7, 1), selection);  // "Subject:" in the body too
  EXPECT_EQ(Attr(0, 6, 1), text);
  // Closed: the list again, the message marked read.
  EXPECT_NE(shots[1].find("Hello Bob"), std::string::npos);
  EXPECT_EQ(dir.Read("mail/bob").find("Received"), 4u);  // the file is untouched
}

// A disk that fails while the message is read: the failure is said before
// the window shows what could be read.
TEST_F(ViewerScreen, AReadErrorInTheMessageIsSaid) {
  Mailbox(Message("alice@x", "Hello Bob", "Hi there.\n"));
  auto fixture = extraSetup;
  extraSetup = [fixture] {
    fixture();
    BindKey(kKeyF7, [] { ArmReadFault({.failAtRead = 1}); });
  };
  EXPECT_EQ(Run("<F7><A-r><F11><Enter><Esc><F10>x"), 0);
  EXPECT_TRUE(ReadFaultFired());
  DisarmReadFault();
  EXPECT_TRUE(Shot(0, "Cannot read the whole message")) << shots.at(0);
  EXPECT_TRUE(Shot(0, "Input/output error"));
}

TEST_F(ViewerScreen, AltF12ShowsAllHeadersFromTheNextMessageOn) {
  Mailbox(Message("alice@x", "One", "a\n", "Received: r1\n"), "HideLines=Received:;\r\n");
  EXPECT_EQ(Run("<A-r><A-F12><F11><Esc><A-r><F11><Esc><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].find("Received: r1"), std::string::npos);
  EXPECT_NE(shots[1].find("Received: r1"), std::string::npos);
}

TEST_F(ViewerScreen, ScrollsByRowPageAndToTheEnds) {
  std::string body;
  for (int i = 1; i <= 100; ++i) body += "line " + std::to_string(i) + "\n";
  Mailbox(Message("alice@x", "Long", body));
  EXPECT_EQ(Run("<A-r><Down><F11><PgDn><F11><C-PgDn><F11><Down><F11><C-PgUp><F11><Up><F11><Esc>"
                "<F10>x"),
            0);
  ASSERT_EQ(shots.size(), 6u);
  EXPECT_EQ(Rows(0)[2].substr(1, 7), "To: bob");
  EXPECT_EQ(Rows(1)[2].substr(1, 8), "line 20 ");  // row 1 + 22 rows further
  // 104 rows + 2, 22 in view: the last page starts at row 84.
  EXPECT_EQ(Rows(2)[2].substr(1, 8), "line 81 ");
  EXPECT_EQ(Rows(2)[21].substr(1, 8), "line 100");
  EXPECT_EQ(Rows(3), Rows(2));  // Down at the end does nothing
  EXPECT_EQ(Rows(4)[2].substr(1, 13), "From: alice@x");
  EXPECT_EQ(Rows(5), Rows(4));
}

TEST_F(ViewerScreen, WideMessagesScrollSidewaysNarrowOnesDoNot) {
  std::string wide(120, 'w');
  wide[119] = 'E';
  Mailbox(Message("alice@x", "Wide", wide + "\n") + Message("carol@x", "Narrow", "short\n"));
  EXPECT_EQ(Run("<A-r><Right><F11><C-PgDn><F11><Esc><A-r><Right><F11><Esc><F10>x"), 0);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(Rows(0)[2].substr(1, 12), "rom: alice@x");
  EXPECT_EQ(Rows(1)[2].substr(1, 13), "From: alice@x");  // Ctrl-PgDn: first column
  // Closing moved the list on to the second message, which is narrow.
  EXPECT_EQ(Rows(2)[2].substr(1, 13), "From: carol@x");
}

TEST_F(ViewerScreen, EnabledStatesFollowWhatTheMessageHolds) {
  sampled = {kCmdMsgUudecode, kCmdDigestUudecode, kCmdDecrypt, kCmdDigest,  kCmdNextHit,
             kCmdMsgSearch,   kCmdRead,           kCmdSend,    kCmdMoveBar, kCmdMsgSave};
  Mailbox(Message("alice@x", "Plain", "nothing\n") +
          Message("dave@x", "Digest",
                  "intro\n------------------------------\nSubject: part\n\n"
                  "begin 644 x.zip\n-----BEGIN PGP MESSAGE-----\n"));
  EXPECT_EQ(Run("<A-r><F8><Esc><A-r><F8><Esc><F8><F10>x"), 0);
  ASSERT_EQ(enabledShots.size(), 3 * sampled.size());
  auto at = [&](int shot, int i) { return bool(enabledShots[shot * sampled.size() + i]); };
  // A plain message: no decoding, no digest, no Next; Read and Send are off.
  EXPECT_FALSE(at(0, 0));
  EXPECT_FALSE(at(0, 1));
  EXPECT_FALSE(at(0, 2));
  EXPECT_FALSE(at(0, 3));
  EXPECT_FALSE(at(0, 4));
  EXPECT_TRUE(at(0, 5));
  EXPECT_FALSE(at(0, 6));
  EXPECT_FALSE(at(0, 7));
  EXPECT_TRUE(at(0, 8));
  EXPECT_TRUE(at(0, 9));
  // The digest with uuencoded content and a PGP block.
  EXPECT_TRUE(at(1, 0));
  EXPECT_TRUE(at(1, 1));
  EXPECT_TRUE(at(1, 2));
  EXPECT_TRUE(at(1, 3));
  // Closed: Read and Send back, Next off.
  EXPECT_TRUE(at(2, 6));
  EXPECT_TRUE(at(2, 7));
  EXPECT_FALSE(at(2, 4));
}

TEST_F(ViewerScreen, ClosingTheLastMessageKeepsTheSelectionThere) {
  Mailbox(Message("alice@x", "First", "a\n") + Message("carol@x", "Second", "b\n"));
  EXPECT_EQ(Run("<End><A-r><Esc><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NE(shots[0].find("2/2"), std::string::npos);
}

TEST_F(ViewerScreen, BadBytesAreShownHarmlessly) {
  std::string body = std::string("esc\x1b[2J here\nnul\0byte\n", 22) + std::string(300, 'x') + "\n";
  Mailbox(Message("alice@x", "Bad", body) + "------------------------------");
  EXPECT_EQ(Run("<A-r><F11><Esc><F10>x"), 0);
  ASSERT_EQ(shots.size(), 1u);
  std::vector<std::string> rows = Rows(0);
  EXPECT_EQ(rows[6].substr(1, 12), "esc\x1b[2J here");
  EXPECT_EQ(rows[7].substr(1, 8),
            "nul\xFA"
            "byte");
}

TEST_F(ViewerScreen, FullSearchShowsTheSearchedViewAndColoursHits) {
  Mailbox(Message("alice@x", "One", "find the needle\nand needle again\n") +
          Message("carol@x", "Two", "nothing here\n") +
          Message("dave@x", "Three", "a NEEDLE in caps\n"));
  ClearToneLog();
  // File > Find, type, Search, look, Show; read the first found message,
  // Next twice (the second beeps), then the next found message.
  EXPECT_EQ(Run("<F10>fneedle<A-s><F11><A-h><F11><A-r><F9><A-n><F9><A-n><F9><A-n><F9><Esc>"
                "<F11><F10>a<F11><F10>x"),
            0);
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_NE(shots[0].find("Found 3 matches"), std::string::npos);
  EXPECT_NE(shots[0].find("in 2 messages."), std::string::npos);
  std::vector<std::string> list = Rows(1);
  EXPECT_NE(list[1].find("*Searched* Mailbox: K:\\mail\\bob"), std::string::npos);
  EXPECT_EQ(shots[1].find("Two"), std::string::npos);
  EXPECT_NE(shots[1].find("ct#02"), std::string::npos);
  EXPECT_NE(shots[1].find("ct#01"), std::string::npos);
  // The first hit: row 4 of the message (From, To, Subject, blank, the line).
  ASSERT_EQ(attrShots.size(), 4u);
  EXPECT_EQ(Attr(0, 6, 1 + 9), 0x71);
  EXPECT_EQ(Attr(0, 6, 1 + 14), 0x71);
  EXPECT_NE(Attr(0, 6, 1 + 15), 0x71);
  EXPECT_NE(Attr(1, 6, 1 + 9), 0x71);  // Next: the second hit
  EXPECT_EQ(Attr(1, 7, 1 + 4), 0x71);
  EXPECT_NE(Attr(2, 7, 1 + 4), 0x71);  // no third: a beep, and back to the first
  EXPECT_EQ(Attr(3, 6, 1 + 9), 0x71);
  bool beeped = false;
  for (const ToneRecord& t : ToneLog()) beeped |= t.divisor == 1750 && t.ticks == 2;
  EXPECT_TRUE(beeped);
  // Closing moved on to the second found message; Search Reset lists all.
  EXPECT_NE(shots[2].find("2/2"), std::string::npos);
  EXPECT_NE(shots[3].find("Two"), std::string::npos);
  EXPECT_NE(Rows(3)[1].find("Mailbox: K:\\mail\\bob"), std::string::npos);
  EXPECT_EQ(shots[3].find("*Searched*"), std::string::npos);
  EXPECT_NE(shots[3].find("1/3"), std::string::npos);
}

// One match reads in the singular, in the mailbox and in one message.
TEST_F(ViewerScreen, OneMatchInOneMessageReadsInTheSingular) {
  Mailbox(Message("alice@x", "One", "the needle\n") + Message("carol@x", "Two", "nothing\n"));
  EXPECT_EQ(Run("<F10>fneedle<A-s><F11><Esc><A-r><A-e><C-y>needle<A-s><F11><Esc><Esc><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_NE(shots[0].find("Found 1 match "), std::string::npos) << shots[0];
  EXPECT_NE(shots[0].find("in 1 message."), std::string::npos);
  EXPECT_NE(shots[1].find("Found 1 match "), std::string::npos) << shots[1];
  EXPECT_NE(shots[1].find("in this message."), std::string::npos);
}

TEST_F(ViewerScreen, EmptyTextBeepsAndShowWithoutHitsStaysInTheDialog) {
  Mailbox(Message("alice@x", "One", "text\n"));
  ClearToneLog();
  EXPECT_EQ(Run("<F10>f<A-s><A-h>zzz<A-s><F11><A-h><F11><Esc><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_NE(shots[0].find("No match found."), std::string::npos);
  EXPECT_NE(shots[1].find("String Search"), std::string::npos);
  std::vector<unsigned> divisors;
  for (const ToneRecord& t : ToneLog()) divisors.push_back(t.divisor);
  EXPECT_EQ(divisors, (std::vector<unsigned>{2000, 1000}));
}

TEST_F(ViewerScreen, SearchInTheMessageWindowColoursAndResetsOnClose) {
  Mailbox(Message("alice@x", "One", "alpha beta alpha\n") + Message("carol@x", "Two", "alpha\n"));
  EXPECT_EQ(Run("<A-r><A-e>alpha<A-s><F11><A-h><F9><A-n><F9><Esc><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_NE(shots[0].find("Found 2 matches"), std::string::npos);
  EXPECT_NE(shots[0].find("in this message."), std::string::npos);
  ASSERT_EQ(attrShots.size(), 2u);
  EXPECT_EQ(Attr(0, 6, 1), 0x71);
  EXPECT_EQ(Attr(1, 6, 1 + 11), 0x71);
  EXPECT_NE(Attr(1, 6, 1), 0x71);
  // The message window was where the search began: closing it ends the view.
  EXPECT_NE(shots[1].find("Two"), std::string::npos);
  EXPECT_EQ(shots[1].find("ct#"), std::string::npos);
}

TEST_F(ViewerScreen, MailboxReplacedOnDiskIsNotShownFromStaleOffsets) {
  Mailbox(Message("alice@x", "One", "first body\n") + Message("carol@x", "Two", "second\n"));
  extraSetup = [this, inner = extraSetup] {
    inner();
    BindKey(kKeyF7, [this] {
      // Another program rewrites the mailbox: a new file in its place.
      dir.Write("mail/bob.new", Message("zed@x", "Other", "x\n"));
      std::rename((dir / "mail/bob.new").c_str(), (dir / "mail/bob").c_str());
    });
  };
  EXPECT_EQ(Run("<F7><A-r><F11><Enter><F10>x"), 0);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NE(shots[0].find("has changed since it was read"), std::string::npos);
  EXPECT_EQ(shots[0].find("zed@x"), std::string::npos);
}

TEST_F(ViewerScreen, MessageStaysReadableWhenTheFileShrinksUnderIt) {
  Mailbox(Message("alice@x", "One", "first body\n") + Message("carol@x", "Two", "second\n"));
  extraSetup = [this, inner = extraSetup] {
    inner();
    BindKey(kKeyF7, [this] { dir.Write("mail/bob", ""); });
  };
  EXPECT_EQ(
      Run("<A-r><F7><Down><Up><F11><A-e>first<A-s><F11><Enter><Esc><Esc><Enter><Enter><F10>x"), 0);
  ASSERT_GE(shots.size(), 2u);
  EXPECT_NE(shots[0].find("first body"), std::string::npos);
  EXPECT_NE(shots[1].find("has changed since it was read"), std::string::npos);
}

TEST_F(ViewerScreen, ForceMargBreaksLongLinesAndAHitOverTheBreakIsColouredOnBothRows) {
  std::string line(100, 'q');
  line.replace(50, 10, "KEYWORDxyz");  // rows break at 55 (no blank within 20)
  Mailbox(Message("alice@x", "Wrap", line + "\n"), "ForceMarg=1\r\nRightMarg=75\r\n");
  EXPECT_EQ(Run("<A-r><A-e>keywordxyz<A-s><A-h><F9><F11><Esc><F10>x"), 0);
  ASSERT_EQ(shots.size(), 1u);
  std::vector<std::string> rows = Rows(0);
  EXPECT_EQ(rows[6].substr(1, 56), line.substr(0, 55) + " ");
  EXPECT_EQ(rows[7].substr(1, 45), line.substr(55));
  ASSERT_EQ(attrShots.size(), 1u);
  EXPECT_NE(Attr(0, 6, 1 + 49), 0x71);
  EXPECT_EQ(Attr(0, 6, 1 + 50), 0x71);
  EXPECT_EQ(Attr(0, 6, 1 + 54), 0x71);
  EXPECT_EQ(Attr(0, 7, 1 + 0), 0x71);
  EXPECT_EQ(Attr(0, 7, 1 + 4), 0x71);
  EXPECT_NE(Attr(0, 7, 1 + 5), 0x71);
}

// The message window keeps what it shows as its own: the reference to the
// message in the mailbox it was read from, and the header it parsed (the
// one a reply starts from), whichever message the list moved to meanwhile.
TEST_F(ViewerScreen, TheMessageWindowOwnsItsMessageAndItsParsedHeader) {
  Mailbox(Message("alice@x", "One", "first\n", "Reply-To: list@x\nMessage-Id: <1@x>\n") +
          Message("carol@x", "Two", "second\n"));
  std::vector<MessageWindowState> seen;
  std::vector<bool> open;
  std::vector<uint32_t> listRows;
  extraSetup = [this, &seen, &open, &listRows, inner = extraSetup] {
    inner();
    BindKey(kKeyF7, [&seen, &open, &listRows] {
      const MessageWindowState* s = ShownMessageWindow();
      open.push_back(s != nullptr);
      listRows.push_back(gState.currentMessage);
      if (!s) return;
      EXPECT_EQ(MessageWindowStateOf(MessageWindow()), s);
      EXPECT_EQ(MessageWindowStateOf(DesktopWindow()), nullptr);
      seen.push_back(*s);
    });
  };
  // F6 goes to the list and Down moves its selection; the window's message
  // stays the first.
  EXPECT_EQ(Run("<A-r><F7><F6><Down><F6><F7><Esc><F7><F10>x"), 0);
  BindKey(kKeyF7, nullptr);
  EXPECT_EQ(open, (std::vector<bool>{true, true, false}));
  ASSERT_EQ(listRows.size(), 3u);
  EXPECT_EQ(listRows[1], 1u);  // the list had moved on
  ASSERT_EQ(seen.size(), 2u);
  for (const MessageWindowState& s : seen) {
    EXPECT_EQ(s.message.record.number, 1u);
    EXPECT_EQ(s.message.indexPosition, 0u);
    EXPECT_EQ(s.message.mailbox.path, "K:\\mail\\bob");
    EXPECT_EQ(s.header.from, "alice@x");
    EXPECT_EQ(s.header.replyTo, "list@x");
    EXPECT_EQ(s.header.messageId, "<1@x>");
    EXPECT_EQ(s.header.subject, "One");
  }
}
