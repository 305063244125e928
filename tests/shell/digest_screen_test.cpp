// The digest window on the memory screen, with the whole mailer running:
// the "Digest List", the part shown in a window of its own, the cycle back
// to the list with the next part chosen, and the window's commands acting
// on the part it shows.
#include <filesystem>
#include <string>
#include <vector>

#include "compose/editor_internal.h"
#include "kit/dialog.h"
#include "kit/window.h"
#include "platform/dos_file.h"
#include "reader/reader.h"
#include "resources/commands.h"
#include "shell/mailer_run.h"
#include "support/help_context.h"
#include "support/work_files.h"

namespace {

const std::string kSep = "------------------------------";

std::string Message(const std::string& from, const std::string& subject, const std::string& body,
                    const std::string& eol = "\n") {
  return "\x01\x01\x01" + eol + "From: " + from + eol + "To: bob" + eol + "Subject: " + subject +
         eol + eol + body;
}

// A digest of `n` parts ("Part 1" ... from a1@x ...), each of `lines` text
// lines, ended as such digests are (or its last part without a separator
// after it).
std::string Digest(int n, int lines = 1, const std::string& eol = "\n", bool closed = true) {
  std::string body = "Contents" + eol;
  for (int i = 1; i <= n; ++i) {
    std::string k = std::to_string(i);
    body += kSep + eol + eol + "From: a" + k + "@x" + eol + "Subject: Part " + k + eol + eol;
    for (int l = 1; l <= lines; ++l) body += "text " + k + "." + std::to_string(l) + eol;
    body += eol;
  }
  if (closed) body += kSep + eol + eol + "End of Digest" + eol;
  return Message("list@x", "The Digest", body, eol);
}

// What F8 saw.
struct Sample {
  bool dialog = false;
  int selected = -1;  // in the Digest List
  size_t listed = 0;
  bool digestOn = false;
  bool uudecodeOn = false;  // the digest window's Uudecode
  bool showNextOn = false;
  bool partShown = false;
  bool messageActive = false;  // the message window is the active one
  std::string title;           // of the digest window
  std::vector<std::string> rows;
  size_t pageRows = 0, pageCols = 0;
  bool sideways = false;
  uint16_t help = 0;
  int helpDepth = 0;
};

class DigestScreen : public MailerRun {
 protected:
  std::vector<Sample> samples;

  void SetUp() override {
    MailerRun::SetUp();
    extraSetup = [this] {
      RegisterReaderCommands();
      BindKey(kKeyF8, [this] {
        Sample s;
        s.dialog = DialogActive();
        if (s.dialog) {
          s.selected = DialogListSelection(kItemDigestList);
          s.listed = DialogList(kItemDigestList).size();
        }
        s.digestOn = CommandEnabled(kCmdDigest);
        s.uudecodeOn = CommandEnabled(kCmdDigestUudecode);
        s.showNextOn = CommandEnabled(kCmdNextHit);
        s.messageActive = MessageWindowOpen() && ActiveWindow() == MessageWindow();
        if (const DigestWindowState* d = ShownDigestPart()) {
          s.partShown = true;
          s.title = WindowOptionsOf(d->view.window).title;
          for (size_t r = 0; r < d->view.layout.rows.size(); ++r)
            s.rows.emplace_back(d->view.layout.RowText(r));
          s.pageRows = d->view.pageRows;
          s.pageCols = d->view.pageCols;
          s.sideways = d->view.horizontalScroll;
        }
        s.help = TopHelpContext();
        s.helpDepth = HelpContextDepth();
        samples.push_back(s);
      });
    };
  }

  void Mailbox(const std::string& bytes) {
    dir.Write("mail/bob", bytes);
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n", "\r\n[User:bob]\r\n");
  }
};

}  // namespace

// Digest, choose, read, close: the list comes back with the next part
// chosen; after the last part it offers the last part again. Cancel ends
// the cycle in the message window.
TEST_F(DigestScreen, TheCycleOffersTheNextPartAndTheLastOneAgain) {
  Mailbox(Digest(3) + Message("c@x", "After", "later\n"));
  EXPECT_EQ(Run("<A-r><A-g><F8><F11><Enter><F8><F11>"  // list, first part
                "<A-F4><F8><Enter><F8>"                // the list again, second part
                "<A-F4><F8><Enter><F8>"                // third part
                "<A-F4><F8><Esc><F8><Esc><F10>x"),     // the third offered again
            0);
  ASSERT_EQ(samples.size(), 8u);
  // The list: every part by its subject, the first chosen.
  EXPECT_TRUE(samples[0].dialog);
  EXPECT_EQ(samples[0].listed, 3u);
  EXPECT_EQ(samples[0].selected, 0);
  EXPECT_EQ(samples[0].help, 230);
  EXPECT_TRUE(Shot(0, "Digest List"));
  EXPECT_TRUE(Shot(0, "Select a Message"));
  EXPECT_TRUE(Shot(0, "Part 3"));
  // The first part in its window, its title, its menu, help screen 102.
  const Sample& first = samples[1];
  ASSERT_TRUE(first.partShown);
  EXPECT_EQ(first.title, "Digest Mailbox: bob, Msg: 01/02 (01/03 Digest Msgs)");
  EXPECT_EQ(first.rows,
            (std::vector<std::string>{"", "From: a1@x", "Subject: Part 1", "", "text 1.1", ""}));
  EXPECT_EQ(first.help, 102);
  EXPECT_TRUE(Shot(1, "Digest Mailbox: bob, Msg: 01/02 (01/03 Digest Msgs)"));
  EXPECT_TRUE(Shot(1, "Reply-Digest"));
  EXPECT_TRUE(Shot(1, "Reply-Author"));
  // Closed: the list again with the second part chosen, and so on.
  EXPECT_TRUE(samples[2].dialog);
  EXPECT_EQ(samples[2].selected, 1);
  EXPECT_EQ(samples[3].title, "Digest Mailbox: bob, Msg: 01/02 (02/03 Digest Msgs)");
  EXPECT_EQ(samples[4].selected, 2);
  EXPECT_EQ(samples[5].title, "Digest Mailbox: bob, Msg: 01/02 (03/03 Digest Msgs)");
  EXPECT_EQ(samples[5].rows,
            (std::vector<std::string>{"", "From: a3@x", "Subject: Part 3", "", "text 3.1", ""}));
  EXPECT_EQ(samples[6].selected, 2);
  // Cancelled: the message window, with nothing of the part left over.
  EXPECT_FALSE(samples[7].dialog);
  EXPECT_FALSE(samples[7].partShown);
  EXPECT_TRUE(samples[7].digestOn);
  EXPECT_EQ(samples[7].help, 101);
}

// A last part with no separator after it ends where the next message
// begins; a digest of more than 100 parts lists every one of them.
TEST_F(DigestScreen, TheLastOfManyPartsEndsAtTheNextMessage) {
  Mailbox(Digest(120, 2, "\n", false) + Message("c@x", "After", "later\n"));
  EXPECT_EQ(Run("<A-r><A-g><End><F8><Enter><F8><A-F4><Esc><Esc><F10>x"), 0);
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0].listed, 120u);
  EXPECT_EQ(samples[0].selected, 119);
  EXPECT_EQ(samples[1].title, "Digest Mailbox: bob, Msg: 01/02 (120/120 Digest Msgs)");
  EXPECT_EQ(samples[1].rows, (std::vector<std::string>{"", "From: a120@x", "Subject: Part 120", "",
                                                       "text 120.1", "text 120.2", ""}));
}

// Mail with CR LF line ends: the part's rows end where its text does.
TEST_F(DigestScreen, CrLfMailShowsNoLineEndGlyphs) {
  Mailbox(Digest(2, 1, "\r\n"));
  EXPECT_EQ(Run("<A-r><A-g><Enter><F8><F11><A-F4><Esc><Esc><F10>x"), 0);
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(samples[0].rows,
            (std::vector<std::string>{"", "From: a1@x", "Subject: Part 1", "", "text 1.1", ""}));
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].find('\r'), std::string::npos);
  EXPECT_NE(Row(0, 3).find("From: a1@x   "), std::string::npos) << Row(0, 3);
}

// Digest is off while a part is shown: F6 to the message window and its
// Digest key opens no second list. Closing the message window closes the
// part first, and the list does not come back.
TEST_F(DigestScreen, DigestIsOffWhileAPartIsShownAndGoesWithTheMessageWindow) {
  Mailbox(Digest(2));
  EXPECT_EQ(Run("<F8><A-r><A-g><Enter><F8><F6><F6><A-g><F8><Esc><F8><F11><F10>x"), 0);
  ASSERT_EQ(samples.size(), 4u);
  EXPECT_TRUE(samples[1].partShown);
  EXPECT_FALSE(samples[1].digestOn);
  EXPECT_TRUE(samples[2].messageActive);
  EXPECT_FALSE(samples[2].dialog);
  EXPECT_TRUE(samples[2].partShown);
  // Both windows gone, the list shown, the help screens as at the start.
  EXPECT_FALSE(samples[3].partShown);
  EXPECT_FALSE(samples[3].dialog);
  EXPECT_EQ(samples[3].help, samples[0].help);
  EXPECT_EQ(samples[3].helpDepth, samples[0].helpDepth);
  EXPECT_TRUE(Shot(0, "The Digest"));
  EXPECT_FALSE(Shot(0, "Digest Mailbox"));
}

// Show Next is on in the digest window only while the list shows the
// messages a search found.
TEST_F(DigestScreen, ShowNextIsOnlyOnInASearchedView) {
  Mailbox(Digest(2) + Message("c@x", "After", "later\n"));
  EXPECT_EQ(Run("<A-r><A-g><Enter><F8><A-F4><Esc><Esc>"
                "<F10>fPart 2<A-s><A-h><Home><A-r><A-g><Enter><F8><A-F4><Esc><Esc><F10>x"),
            0);
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_TRUE(samples[0].partShown);
  EXPECT_FALSE(samples[0].showNextOn);
  EXPECT_TRUE(samples[1].partShown);
  EXPECT_TRUE(samples[1].showNextOn);
}

// The page: the part's lines and three rows more, at least the screen's
// height less five rows; the longest line, at least 78 columns, sideways
// scrolling beyond that.
TEST_F(DigestScreen, ThePageFollowsThePartsLinesAndWidth) {
  std::string wide(100, 'w');
  Mailbox(Digest(2, 30) +
          Message("d@x", "Wide", kSep + "\n\nFrom: w@x\nSubject: wide\n\n" + wide + "\n"));
  EXPECT_EQ(Run("<A-r><A-g><Enter><F8><A-F4><Enter><F8><A-F4><Esc><Esc>"
                "<A-r><A-g><Enter><F8><Right><Right><F11><A-F4><Esc><Esc><F10>x"),
            0);
  ASSERT_EQ(samples.size(), 3u);
  // Part 1: 4 + 30 + 1 lines.
  EXPECT_EQ(samples[0].rows.size(), 35u);
  EXPECT_EQ(samples[0].pageRows, 38u);
  EXPECT_EQ(samples[0].pageCols, 78u);
  EXPECT_FALSE(samples[0].sideways);
  EXPECT_EQ(samples[1].rows.size(), 35u);
  // The wide part: 5 lines, 20 rows (25 - 5), 100 columns.
  EXPECT_EQ(samples[2].rows.size(), 5u);
  EXPECT_EQ(samples[2].pageRows, 20u);
  EXPECT_EQ(samples[2].pageCols, 100u);
  EXPECT_TRUE(samples[2].sideways);
  EXPECT_EQ(Row(0, 6).substr(1, 5), "wwwww");
  EXPECT_EQ(Row(0, 3).substr(1, 6), "om: w@");  // two columns to the right
}

namespace {

// A digest from a list with a Reply-To, whose parts come from local users,
// then another message.
std::string LocalDigest() {
  std::string body = "Contents\n";
  const char* authors[] = {"Alice <alice@my.dom>", "Root <root@my.dom>", "Carol <carol@far.dom>"};
  for (int i = 1; i <= 3; ++i) {
    std::string k = std::to_string(i);
    body += kSep + "\n\nDate: d" + k + "\nFrom: " + authors[i - 1] + "\nSubject: Part " + k +
            "\n\nFrom the text of part " + k + ".\nQuoted From: someone@else\n\n";
  }
  return "\x01\x01\x01\nFrom: list@my.dom\nReply-To: digest-list@far.dom\nTo: bob\n"
         "Subject: The Digest\nMessage-Id: <d@my.dom>\n\n" +
         body + Message("c@x", "After", "later\n");
}

class DigestCommands : public DigestScreen {
 protected:
  std::vector<std::string> replyCopies;  // Alt-F12: the reply's copy of the answered text

  void SetUp() override {
    DigestScreen::SetUp();
    dir.Write("mail/bob", LocalDigest());
    WriteIni(
        "User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\nSite=mysite\r\nDomain=my.dom\r\n"
        "PrinterPort=K:/print.out\r\n",
        "\r\n[User:bob]\r\nName=Bob Tester\r\n");
    dir.Write("kovala/sequence", std::string("\x10\x00", 2));
    dir.Write("kovala/systems", "hub Any\n");
    dir.Write("kovala/domain", "* hub\n");
    dir.Write("kovala/perms", "");
    dir.Write("kovala/alias", "");
    std::filesystem::create_directories(dir / "users/bob");
    auto inner = extraSetup;
    extraSetup = [this, inner] {
      inner();
      BindKey(kKeyAltF12, [this] {
        shots.push_back(ScreenText());
        replyCopies.push_back(ReferenceText());
      });
    };
  }
  void TearDown() override {
    BindKey(kKeyAltF12, nullptr);
    DigestScreen::TearDown();
  }
  // The text of the reply's reference window, each line with its line end.
  static std::string ReferenceText() {
    if (!gReferenceWindow) return "<none>";
    return WholeText(EditBufferOf(gReferenceWindow)) + "\n";
  }
  // The body of the last record of a mailbox file.
  std::string LastRecord(const std::string& mailbox) const {
    std::string bytes = dir.Read(mailbox);
    size_t record = bytes.rfind("\x01\x01\x01\n");
    return record == std::string::npos ? "<none>" : bytes.substr(record);
  }
  // The list's second part shown (root's), then `keys`, then back to the
  // list and out.
  int OnSecondPart(const std::string& keys) {
    return Run("<A-r><A-g><Down><Enter>" + keys + "<A-F4><Esc><Esc><F11><F10>x");
  }
};

const std::string kSecondPart =
    "Date: d2\nFrom: Root <root@my.dom>\nSubject: Part 2\n\nFrom the text of part 2.\n"
    "Quoted From: someone@else\n\n";

}  // namespace

// Reply-Author answers the part's author with the part's subject, and the
// reply's copy of the answered text is the part alone.
TEST_F(DigestCommands, ReplyAuthorAnswersThePartsAuthorWithThePart) {
  EXPECT_EQ(OnSecondPart("<A-a><A-F12><Enter><A-F12><A-f>iy<A-f>x"), 0);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_TRUE(Shot(0, "Reply to Mail Message")) << shots[0];
  EXPECT_TRUE(Shot(0, "root@my.dom"));
  EXPECT_FALSE(Shot(0, "digest-list@far.dom"));
  EXPECT_TRUE(Shot(0, "Re:Part 2"));
  ASSERT_EQ(replyCopies.size(), 2u);
  EXPECT_EQ(replyCopies[1], kSecondPart);
  std::string reply = LastRecord("mail/root");
  EXPECT_NE(reply.find("\nTo: root@my.dom\n"), std::string::npos) << reply;
  EXPECT_NE(reply.find("\nSubject: Re:Part 2\n"), std::string::npos) << reply;
  EXPECT_NE(
      reply.find(">From: Root <root@my.dom>\n>Subject: Part 2\n>\n>From the text of part 2.\n"),
      std::string::npos)
      << reply;
  EXPECT_EQ(reply.find("part 1"), std::string::npos);
  EXPECT_EQ(reply.find("part 3"), std::string::npos);
  EXPECT_EQ(reply.find("later"), std::string::npos);
}

// Reply-Digest answers the digest itself: its Reply-To and its subject.
TEST_F(DigestCommands, ReplyDigestAnswersTheDigest) {
  EXPECT_EQ(OnSecondPart("<A-r><A-F12><Esc>"), 0);
  EXPECT_TRUE(Shot(0, "digest-list@far.dom")) << shots[0];
  EXPECT_TRUE(Shot(0, "Re:The Digest"));
}

// Forward sends the part alone, its subject behind "Forward:".
TEST_F(DigestCommands, ForwardSendsThePart) {
  EXPECT_EQ(OnSecondPart("<A-o><A-F12>root<Enter>"), 0);
  EXPECT_TRUE(Shot(0, "Forward Mail Message")) << shots[0];
  EXPECT_TRUE(Shot(0, "Forward:Part 2"));
  std::string sent = LastRecord("mail/root");
  EXPECT_NE(sent.find("\nSubject: Forward:Part 2\n"), std::string::npos) << sent;
  size_t body = sent.find("\n\n");
  ASSERT_NE(body, std::string::npos);
  EXPECT_EQ(sent.substr(body + 2),
            "Date: d2\n>From: Root <root@my.dom>\nSubject: Part 2\n\n>From the text of part 2.\n"
            "Quoted From: someone@else\n\n\n\n");
}

// File > Save of the digest window appends the part alone; its PipeItem
// hands the program the whole digest; Print prints the part as shown.
TEST_F(DigestCommands, SaveWritesThePartPipeTakesTheDigestPrintPrintsThePart) {
  const std::string piped = dir / "piped.txt";
  EXPECT_EQ(OnSecondPart("<F10>s<C-y>keep<Enter>y<F10>icat > " + piped + "<Enter>x<F10>p"), 0);
  EXPECT_EQ(dir.Read("users/bob/keep.ML"), "\x01\x01\x01\n" + kSecondPart + "\n\n");
  std::string whole = dir.Read("piped.txt");
  EXPECT_NE(whole.find("Subject: The Digest\n"), std::string::npos) << whole;
  EXPECT_NE(whole.find("Subject: Part 3\n"), std::string::npos) << whole;
  std::string printed = dir.Read("print.out");
  const std::string shown =
      "\r\nDate: d2\r\nFrom: Root <root@my.dom>\r\nSubject: Part 2\r\n\r\nFrom the text of part "
      "2.\r\nQuoted From: someone@else\r\n\r\n";
  EXPECT_EQ(printed.substr(0, shown.size()), shown) << printed;
  // 8 rows, and blank rows to the screen's height less five.
  size_t lines = 0;
  for (size_t at = 0; (at = printed.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 20u);
}

// Saving a part saves that part only: the digest gets no saved mark, so
// Quit (Update) keeps the whole digest, its other parts too (a saved
// message would be left out; the read digest goes to the read file).
TEST_F(DigestCommands, SavingAPartKeepsTheWholeDigest) {
  EXPECT_EQ(Run("<A-r><A-g><Down><Enter><F10>s<C-y>keep<Enter>y<A-F4><Esc><Esc><F11><F10>q"), 0);
  EXPECT_EQ(dir.Read("users/bob/keep.ML"), "\x01\x01\x01\n" + kSecondPart + "\n\n");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].find("RS"), std::string::npos) << shots[0];
  std::string kept = dir.Read("users/bob/MSGFILE.ML");
  EXPECT_NE(kept.find("Subject: The Digest\n"), std::string::npos) << kept;
  EXPECT_NE(kept.find("Subject: Part 3\n"), std::string::npos) << kept;
}

// Uudecode of the digest window is on when the digest holds uuencoded
// content and decodes it into the user's directory.
TEST_F(DigestScreen, UudecodeTakesTheDigestsEncodedFile) {
  const char* src = getenv("KV_SOURCE_DIR");
  std::filesystem::create_directories(dir / "bin");
  std::filesystem::create_directories(dir / "users/bob");
  std::filesystem::create_symlink(std::string(src ? src : KV_SOURCE_DIR) + "/demo/bin/uudecode",
                                  dir / "bin/uudecode");
  Mailbox(Digest(1) + Message("list@x", "Files",
                              kSep + "\n\nFrom: a@x\nSubject: A file\n\nbegin 644 hi.txt\n"
                                     "&:&5L;&\\*\n`\nend\n"));
  EXPECT_EQ(Run("<A-r><A-g><Enter><F8><A-F4><Esc><Esc><A-r><A-g><Enter><F8><F10>u"
                "<A-F4><Esc><Esc><F10>x"),
            0);
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_FALSE(samples[0].uudecodeOn);
  EXPECT_TRUE(samples[1].uudecodeOn);
  EXPECT_EQ(dir.Read("users/bob/hi.txt"), "hello\n");
}

// The digest's last part, with no separator after it, is saved up to the
// next message and no further.
TEST_F(DigestCommands, SavingTheLastPartStopsAtTheNextMessage) {
  EXPECT_EQ(Run("<A-r><A-g><End><Enter><F10>s<C-y>last<Enter>y<A-F4><Esc><Esc><F10>x"), 0);
  EXPECT_EQ(dir.Read("users/bob/last.ML"),
            "\x01\x01\x01\nDate: d3\nFrom: Carol <carol@far.dom>\nSubject: Part 3\n\n"
            "From the text of part 3.\nQuoted From: someone@else\n\n\n\n");
}
