// Replies and forwards through the whole mailer on the memory screen, with
// the real editor: Alt-E and Alt-F in the list, Reply, RepFrom, RepAll and
// Forward in the message window, the editor's Import Cur Msg and Import
// Oth Msg; the delivered mailboxes, the spool files and the status marks
// out.
#include <filesystem>

#include "compose/checkpoint.h"
#include "config/session.h"
#include "kit/keys.h"
#include "mailbox/mailbox.h"
#include "shell/mailer_run.h"

namespace {

constexpr uint16_t kEditorShotKey = kKeyAltF12;  // no editor window uses it

constexpr const char* kAnswered =
    "\x01\x01\x01\nFrom alice Mon Dec 21 10:00:00 2026\nFrom: Alice <alice@wonder.example>\n"
    "To: bob, root\nCc: carol@far.dom\nReply-To: list@wonder.example\nSubject: Hello Bob\n"
    "Message-Id: <1@wonder.example>\nDate: Mon, 21 Dec 2026 10:00:00 +0000\n\n"
    "Hi Bob.\nFrom now on, plans.\n";
constexpr const char* kSecond =
    "\x01\x01\x01\nFrom: root@my.dom\nTo: bob\nSubject: Second\n\nSecond text.\n";

class ReplyScreen : public MailerRun {
 protected:
  void SetUp() override {
    MailerRun::SetUp();
    UserSettings("");
    dir.Write("mail/bob", std::string(kAnswered) + kSecond);
    dir.Write("kovala/sequence", std::string("\x10\x00", 2));
    dir.Write("kovala/systems", "hub Any\n");
    dir.Write("kovala/domain", "* hub\n");
    dir.Write("kovala/perms", "");
    dir.Write("kovala/alias", "");
    extraSetup = [this] { BindKey(kEditorShotKey, [this] { shots.push_back(ScreenText()); }); };
  }
  void TearDown() override {
    BindKey(kEditorShotKey, nullptr);
    MailerRun::TearDown();
  }
  // KOVALA.INI with more settings in bob's section.
  void UserSettings(const std::string& more) {
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\nSite=mysite\r\nDomain=my.dom\r\n",
             "\r\n[User:bob]\r\nName=Bob Tester\r\n" + more);
  }

  // The spool files queued for the hub (data, execute and command files),
  // each as a whole, that hold `text`.
  std::vector<std::string> Queued(const std::string& text) const {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir / "spool/hub", ec)) {
      if (!e.is_regular_file()) continue;
      std::string bytes = ScratchDir::ReadFile(e.path());
      if (bytes.find(text) != std::string::npos) files.push_back(bytes);
    }
    return files;
  }
  // The body of the last record of a mailbox file: after its header's
  // blank line.
  std::string LastBody(const std::string& mailbox) const {
    std::string bytes = dir.Read(mailbox);
    size_t record = bytes.rfind("\x01\x01\x01\n");
    size_t body = bytes.find("\n\n", record);
    return record == std::string::npos || body == std::string::npos ? "<none>"
                                                                    : bytes.substr(body + 2);
  }
  // The status marks of list row `row` of a screen shot (the list's first
  // entry is on screen row 2).
  std::string Marks(size_t shot, int entry) const {
    std::string row = Row(shot, 2 + 2 * entry);
    return row.size() >= 7 ? row.substr(row.size() - 7, 5) : "<no row>";
  }
};

const std::string kBullets = "\xF9\xF9\xF9\xF9";

// Alt-E in the list, Import Cur Msg with its header, Exit (Saves): the
// reply goes to the Reply-To address through the spool, with the quoted
// text, In-Reply-To and the user's From; the answered message gets its
// "r" mark.
TEST_F(ReplyScreen, AltEQuotesTheMessageQueuesTheReplyAndMarksIt) {
  EXPECT_EQ(Run("<A-e><F11><Enter><A-F12><A-f>i<A-F12>y<A-F12><A-f>x<F11><F10>x<Enter>"), 0);
  ASSERT_EQ(shots.size(), 5u);
  EXPECT_TRUE(Shot(0, "Reply to Mail Message")) << shots[0];
  EXPECT_TRUE(Shot(0, "list@wonder.example"));
  EXPECT_TRUE(Shot(0, "Re:Hello Bob"));
  EXPECT_TRUE(Shot(0, "<1@wonder.example>"));
  // The reference window shows the message answered.
  EXPECT_TRUE(Shot(1, "Hi Bob.")) << shots[1];
  EXPECT_TRUE(Shot(2, "MsgOnly")) << shots[2];
  EXPECT_TRUE(Shot(3, ">Hi Bob.")) << shots[3];

  std::vector<std::string> data = Queued("\nSubject: ");
  ASSERT_EQ(data.size(), 1u);
  const std::string& job = data[0];
  EXPECT_NE(job.find("\nTo: list@wonder.example\n"), std::string::npos) << job;
  EXPECT_NE(job.find("\nSubject: Re:Hello Bob\n"), std::string::npos);
  EXPECT_NE(job.find("\nFrom: bob@my.dom   (Bob Tester)\n"), std::string::npos);
  EXPECT_NE(job.find("\nIn-Reply-To: <1@wonder.example>\n"), std::string::npos);
  EXPECT_NE(job.find("\n\n>From alice Mon Dec 21 10:00:00 2026\n>From: Alice "
                     "<alice@wonder.example>\n>To: bob, root\n"),
            std::string::npos);
  EXPECT_NE(job.find("\n>\n>Hi Bob.\n>From now on, plans.\n"), std::string::npos);
  EXPECT_EQ(Queued("C rmail list@wonder.example").size(), 1u);
  EXPECT_NE(dir.Read("users/bob/OUTFILE.ML").find(">Hi Bob."), std::string::npos);
  EXPECT_EQ(Marks(4, 0), "U\xF9\xF9r\xF9") << shots[4];
  EXPECT_EQ(Marks(4, 1), "U" + kBullets);
}

// RepAll in the message window with the prefix ">>" and the attributed
// import: the message's To and Cc recipients get copies (bob and root at
// once, carol through the spool), the text under the attribution.
TEST_F(ReplyScreen, RepAllFromTheMessageWindowDeliversTheAttributedTextToEveryone) {
  UserSettings("Quote=>>\r\n");
  EXPECT_EQ(Run("<A-r><A-a><F11><Enter><A-f>im<A-f>x<Enter><Esc><F11><F10>x<Enter>"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "Reply-All to Mail Message")) << shots[0];
  const std::string said =
      "Alice <alice@wonder.example> said:\n\n>>Hi Bob.\n>>From now on, plans.\n";
  std::string root = dir.Read("mail/root");
  EXPECT_NE(root.find("\nTo: list@wonder.example\n"), std::string::npos) << root;
  EXPECT_NE(root.find("\nCc: bob,root,carol@far.dom\n"), std::string::npos) << root;
  EXPECT_EQ(LastBody("mail/root").substr(0, said.size()), said) << LastBody("mail/root");
  EXPECT_EQ(LastBody("mail/bob").substr(0, said.size()), said);
  EXPECT_EQ(Queued("C rmail carol@far.dom").size(), 1u);
  // Read in the window, then replied.
  EXPECT_EQ(Marks(1, 0), "R\xF9\xF9r\xF9") << shots[1];
}

// RepAll to a message whose To line runs past what one header line gives
// (128 characters), the cut falling inside an address: the reply goes to
// the whole addresses before it, never to the piece ("eve@far.do").
TEST_F(ReplyScreen, RepAllToALongToLineSendsNothingToTheAddressItsCutWentThrough) {
  const std::string head = "bob, carol@far.dom, ";
  const std::string to =
      head + std::string(128 - head.size() - 12, 'E') + " <eve@far.dominion.example>";
  dir.Write("mail/bob", "\x01\x01\x01\nFrom: Alice <alice@wonder.example>\nTo: " + to +
                            "\nSubject: Many\n\nHi all.\n");
  EXPECT_EQ(Run("<A-r><A-a><F11><Enter>Yes.<A-f>x<Enter><Esc><F10>x<Enter>"), 0);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_TRUE(Shot(0, "Reply-All to Mail Message")) << shots[0];
  EXPECT_EQ(Queued("C rmail carol@far.dom\n").size(), 1u);
  EXPECT_TRUE(Queued("eve@far.do").empty());
  EXPECT_NE(dir.Read("mail/bob").find("\nCc: bob,carol@far.dom\n"), std::string::npos)
      << dir.Read("mail/bob");
}

// RepAll to a message whose To and Cc recipients together are more than a
// field holds: the Cc of the reply ends with the last whole address that
// fits.
TEST_F(ReplyScreen, RepAllToMoreRecipientsThanAFieldHoldsKeepsWholeAddresses) {
  std::string header, whole = " alice@wonder.example ";
  for (const char* field : {"To: ", "Cc: "}) {
    for (int line = 0; line < 4; ++line) {
      header += field;
      for (int i = 0; i < 4; ++i) {
        const std::string address =
            std::string(1, field[0]) + std::to_string(10 + line * 4 + i) + "@far.dominion.example";
        header += (i ? ", " : "") + address;
        whole += " " + address + " ";
      }
      header += "\n";
    }
  }
  dir.Write("mail/bob", "\x01\x01\x01\nFrom: Alice <alice@wonder.example>\n" + header +
                            "Subject: Many\n\nHi all.\n");
  EXPECT_EQ(Run("<A-r><A-a><Enter>Yes.<A-f>x<Enter><Esc><F10>x<Enter>"), 0);
  std::vector<std::string> jobs = Queued("C rmail ");  // an rmail line holds 254 characters
  ASSERT_FALSE(jobs.empty());
  size_t addresses = 0;
  for (const std::string& job : jobs) {
    std::string line = job.substr(job.find("C rmail ") + 8);
    line = line.substr(0, line.find('\n'));
    for (size_t pos = 0; pos < line.size();) {
      size_t end = std::min(line.find(' ', pos), line.size());
      const std::string address = line.substr(pos, end - pos);
      EXPECT_NE(whole.find(" " + address + " "), std::string::npos) << address;
      ++addresses;
      pos = end + 1;
    }
  }
  // The sender, and the whole ones of 24 characters and a comma that fit.
  EXPECT_EQ(addresses, 1 + 512 / 25);
}

// RepFrom answers the sender, not the Reply-To; a reply left without Exit
// (Saves) sends nothing and leaves the message unmarked.
TEST_F(ReplyScreen, RepFromGoesToTheSenderAndAnAbandonedReplyMarksNothing) {
  EXPECT_EQ(Run("<A-r><A-p><F11><Enter>Typed<A-x><Esc><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "Reply-From to Mail Message")) << shots[0];
  EXPECT_TRUE(Shot(0, "alice@wonder.example"));
  EXPECT_FALSE(Shot(0, "list@wonder.example"));
  EXPECT_TRUE(Queued("").empty());
  EXPECT_FALSE(dir.Exists("users/bob/OUTFILE.ML"));
  EXPECT_EQ(Marks(1, 0), "R" + kBullets) << shots[1];
}

// A checkpoint brought back into a reply sends the old composition's header
// and text: the message the reply was started from gets the "r" mark only
// when that header answers it (its In-Reply-To is the message's id), or
// when only the text came back (a header with a control character stays
// behind, and the reply's own header goes out).
TEST_F(ReplyScreen, ACheckpointBroughtBackIntoAReplyMarksOnlyTheMessageItAnswers) {
  struct Case {
    const char* what;
    const char* subject;
    const char* inReplyTo;
    bool marked;
  };
  const Case cases[] = {
      {"a new message", "Lunch", "", false},
      {"a reply to another message", "Re:Other", "<2@elsewhere.example>", false},
      {"a reply to this message", "Re:Hello Bob", "<1@wonder.example>", true},
      {"a header left behind", "Bad\x07", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("mail/bob", std::string(kAnswered) + kSecond);
    std::filesystem::remove(dir / "mail/root");
    std::filesystem::remove_all(dir / "spool/hub");
    shots.clear();
    CheckpointData saved;
    saved.header.to = "root";
    saved.header.subject = c.subject;
    saved.header.inReplyTo = c.inReplyTo;
    saved.text = "old text\n";
    dir.Write("users/bob/compose.ckp", EncodeCheckpoint(saved));
    EXPECT_EQ(Run("<A-e>y<Enter><A-f>x<F11><F10>x<Enter>"), 0);
    ASSERT_EQ(shots.size(), 1u);
    const bool headerBack = c.subject[0] != 'B';
    if (headerBack)
      EXPECT_NE(LastBody("mail/root").find("old text\n"), std::string::npos);
    else
      EXPECT_EQ(Queued("\nold text\n").size(), 1u);
    EXPECT_EQ(Marks(0, 0), c.marked ? "U\xF9\xF9r\xF9" : "U" + kBullets) << shots[0];
  }
}

// Alt-F: the message goes on with its "From" lines escaped, without the
// signature the user's replies carry, and gets its "F" mark.
TEST_F(ReplyScreen, AltFForwardsTheMessageUnsignedWithItsFromLinesEscaped) {
  UserSettings("UseSig=1\r\nSigFile=K:\\users\\bob\\sig\r\nSigSize=0\r\n");
  dir.Write("users/bob/sig", "SIGNATURE\r\n");
  EXPECT_EQ(Run("<A-f><F11>root<Enter><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "Forward Mail Message")) << shots[0];
  EXPECT_TRUE(Shot(0, "Forward:Hello Bob"));
  std::string root = dir.Read("mail/root");
  EXPECT_NE(root.find("\nTo: root\n"), std::string::npos) << root;
  EXPECT_NE(root.find("\nSubject: Forward:Hello Bob\n"), std::string::npos);
  EXPECT_NE(root.find("\nIn-Reply-To: <1@wonder.example>\n"), std::string::npos);
  EXPECT_EQ(LastBody("mail/root"),
            ">From alice Mon Dec 21 10:00:00 2026\n>From: Alice <alice@wonder.example>\n"
            "To: bob, root\nCc: carol@far.dom\nReply-To: list@wonder.example\n"
            "Subject: Hello Bob\nMessage-Id: <1@wonder.example>\n"
            "Date: Mon, 21 Dec 2026 10:00:00 +0000\n\nHi Bob.\n>From now on, plans.\n\n\n");
  EXPECT_EQ(root.find("SIGNATURE"), std::string::npos);
  EXPECT_EQ(Marks(1, 0),
            "U\xF9\xF9\xF9"
            "F")
      << shots[1];
}

// Forward in the message window forwards the shown message; a forward
// whose header dialog is cancelled sends and marks nothing.
TEST_F(ReplyScreen, ForwardFromTheMessageWindowAndACancelledForward) {
  EXPECT_EQ(Run("<Down><A-r><A-o><Esc><A-o>root<Enter><Esc><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(dir.Read("mail/root").find("Hello Bob"), std::string::npos);
  EXPECT_NE(dir.Read("mail/root").find("\nSubject: Forward:Second\n"), std::string::npos);
  EXPECT_EQ(Marks(0, 1),
            "R\xF9\xF9\xF9"
            "F")
      << shots[0];
  EXPECT_EQ(Marks(0, 0), "U" + kBullets);
}

// A mailbox that went away since it was read: the forward says so and
// sends nothing.
TEST_F(ReplyScreen, AForwardFromAMailboxThatWentSaysSo) {
  extraSetup = [this, inner = extraSetup] {
    inner();
    BindKey(kKeyF7, [this] { std::filesystem::remove(dir / "mail/bob"); });
  };
  EXPECT_EQ(Run("<F7><A-f><F11><Enter><F10>x"), 0);
  BindKey(kKeyF7, nullptr);
  EXPECT_TRUE(Shot(0, "Can't open mailbox!")) << shots[0];
  EXPECT_FALSE(dir.Exists("mail/root"));
}

// Import Oth Msg takes any number of the mailbox: 0 is the current
// message, a number past the last is refused; the list's current message
// stays where it was.
TEST_F(ReplyScreen, ImportOtherMessageByNumberLeavesTheCurrentMessage) {
  EXPECT_EQ(Run("<A-m>sroot<Tab>Both<Enter>"
                "<A-f>m3<Enter><A-F12><Enter>"
                "<A-f>m2<Enter>n"
                "<A-f>m0<Enter>y"
                "<A-f>x<F11><F10>x"),
            0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "There is no message 3")) << shots[0];
  // Message 2 as it is ("From" escaped), and 0, the current message, the
  // first, quoted: importing message 2 did not make it current.
  const std::string body = LastBody("mail/root");
  EXPECT_NE(body.find(">From: root@my.dom\nTo: bob\nSubject: Second\n\nSecond text.\n"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find(">Date: Mon, 21 Dec 2026 10:00:00 +0000\n>\n>Hi Bob.\n"), std::string::npos)
      << body;
  EXPECT_EQ(gState.currentMessage, 0u);
}

TEST_F(ReplyScreen, ImportOtherMessageReachesPastMessage999) {
  std::string mailbox;
  for (int i = 1; i <= 1001; ++i)
    mailbox += "\x01\x01\x01\nFrom: a@x\nSubject: n" + std::to_string(i) + "\n\ntext " +
               std::to_string(i) + "\n";
  dir.Write("mail/bob", mailbox);
  EXPECT_EQ(Run("<A-m>sroot<Tab>Far<Enter><A-f>m1001<Enter>n<A-f>x<F10>x"), 0);
  EXPECT_NE(LastBody("mail/root").find("Subject: n1001\n\ntext 1001\n"), std::string::npos)
      << LastBody("mail/root");
}

}  // namespace
