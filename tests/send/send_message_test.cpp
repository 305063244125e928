// Sending one message: local copies, jobs per system and list, the Bcc
// copies with their own line, the saved copy, refused recipients, what the
// send reports per recipient, enclosure parts, and a send that stops half
// way (the dead letter and the report before the one exit).
#include <filesystem>
#include <regex>

#include "config/session.h"
#include "mail_installation.h"
#include "mailbox/mailbox.h"
#include "mailbox/outgoing_header.h"
#include "platform/dos_file.h"
#include "send/send.h"
#include "spool/spool.h"
#include "support/work_files.h"

namespace {

constexpr const char* kBody = "Hello all.\nSecond line.\n";

class SendMessageTest : public MailInstallationTest {
 protected:
  void SetUp() override {
    MailInstallationTest::SetUp();
    SetUser("SaveOut", "1");
  }
  // Header written as the composition writes it, body in the work directory.
  void Prepare(const std::string& to, const std::string& cc, const std::string& bcc) {
    message = OutgoingMessage{};
    OutgoingHeader& h = message.header;
    h.to = to;
    h.cc = cc;
    h.bcc = bcc;
    h.subject = "Plans";
    h.from = "bob@my.dom   (Bob Tester)";
    h.replyTo = "bob@my.dom";
    h.mailerLine = "X-Mailer:  Kovala/uucp Version 1.27";
    header = WorkFilePath(kHeaderWorkFile);
    ASSERT_GT(WriteOutgoingHeaderFile(h, header), 0);
    body = WorkFilePath(kBodyWorkFile);
    FilePtr f = DosOpenPtr(body, "wb");
    fputs(kBody, f.get());
    message.recipients = {.to = to, .cc = cc, .bcc = bcc};
  }
  void Send() {
    message.files = {.header = header, .body = body};
    report = SendMessage(message);
  }
  std::string Data(uint16_t n, const std::string& system) {
    return Read(SpoolFile('D', "mysite", n, system));
  }
  std::string Exec(uint16_t n, const std::string& system) {
    return Read(SpoolFile('D', "mysite", n, system));
  }
  bool Job(uint16_t second, const std::string& system) {
    return std::filesystem::exists(SpoolFile('C', system, second, system));
  }
  // The report as "recipient/system/fate" lines.
  std::vector<std::string> Fates() const {
    static const char* const kNames[] = {"delivered", "queued", "refused", "not sent"};
    std::vector<std::string> out;
    for (const RecipientOutcome& r : report.recipients)
      out.push_back(r.recipient + "/" + r.system + "/" + kNames[int(r.fate)] +
                    (r.part ? "/" + std::to_string(r.part) : ""));
    return out;
  }
  OutgoingMessage message;
  SendReport report;
  std::string header, body;
};

TEST_F(SendMessageTest, LocalRemoteAndBccCopies) {
  Prepare("bob,joe@bar,ann@far.dom", "", "sue@hub,ANN");
  const std::string headerText = Read(header);
  Send();
  EXPECT_TRUE(notices.empty()) << notices[0].body;
  EXPECT_TRUE(exits.empty());

  // Local copies: separator, header, (Bcc line with the login), blank, body.
  EXPECT_EQ(Read(Path("mail/bob")), "\x01\x01\x01\n" + headerText + "\n" + kBody);
  EXPECT_EQ(Read(Path("mail/Ann")), "\x01\x01\x01\n" + headerText + "Bcc: Ann\n\n" + kBody);

  // To: bar gets numbers 2 and 3, hub 4 and 5; the Bcc job for hub 6 and 7.
  EXPECT_EQ(Data(2, "bar"), headerText + "\n" + kBody);
  EXPECT_EQ(Exec(3, "bar"), "U rmail mysite\nR bob\nF D.bar0002\nI D.bar0002\nC rmail joe@bar\n");
  EXPECT_TRUE(Job(3, "bar"));
  EXPECT_EQ(Data(4, "hub"), headerText + "\n" + kBody);
  EXPECT_TRUE(Job(5, "hub"));
  EXPECT_EQ(Data(6, "hub"), headerText + "Bcc: sue@hub\n\n" + kBody);
  EXPECT_EQ(Exec(7, "hub"), "U rmail mysite\nR bob\nF D.hub0006\nI D.hub0006\nC rmail sue@hub\n");
  EXPECT_EQ(Sequence(), 7);
  EXPECT_EQ(gState.spoolWork, 1);

  // The saved copy: the header file as written, and for the sender alone
  // the Bcc list.
  EXPECT_EQ(Read(Path("users/bob/OUTFILE.ML")),
            "\x01\x01\x01\n" + headerText + "Bcc: sue@hub,ANN\n\n" + kBody);
}

TEST_F(SendMessageTest, TheReportSaysWhatBecameOfEachRecipient) {
  Write("kovala/domain", "far.dom hub\n");  // no default: other hosts have no route
  Prepare("bob,joe@bar,nobody,x@nowhere.zz", "", "sue@hub");
  Send();
  EXPECT_TRUE(exits.empty());
  EXPECT_FALSE(report.stopped);
  // Local ones as the list is resolved, the refusals of the resolution, then
  // the jobs of the list; Bcc after To.
  EXPECT_EQ(Fates(),
            (std::vector<std::string>{"bob//delivered", "nobody//refused", "x@nowhere.zz//refused",
                                      "joe@bar/bar/queued", "sue@hub/hub/queued"}));
}

// One person named in several lists, or reached through an alias, a mail
// list and a route of their own, gets one copy: the first list that names a
// local user decides whether the copy carries the Bcc line; a remote address
// is queued once per system, as its rmail gets it after routing and
// rewriting.
TEST_F(SendMessageTest, EachPersonGetsOneCopy) {
  Write("kovala/systems", "oakbox Any\nbar Any\n");
  Write("kovala/domain", ".example.org oakbox\n* bar\n");
  Write("kovala/oakbox.cf", "@=%1!%0\n!!.example.org\n");
  Write("kovala/friends.lst", "alice\njim@oakbox.example.org\nJIM@bar\n");
  Write("kovala/alias", "staff    bob,alice\nfriends    " + Path("kovala/friends.lst") + "\n");
  Prepare("alice,oakbox!jim,jim@bar", "alice,jim@oakbox.example.org,Bob",
          "staff,friends,carol@bar");
  const std::string headerText = Read(header);
  Send();
  EXPECT_TRUE(notices.empty()) << notices[0].body;
  EXPECT_EQ(Read(Path("mail/alice")), "\x01\x01\x01\n" + headerText + "\n" + kBody);
  EXPECT_EQ(Read(Path("mail/bob")), "\x01\x01\x01\n" + headerText + "\n" + kBody);
  // One job for oakbox (To); bar: jim and JIM are two people, carol is new.
  // The jobs are queued together once every list is resolved, so the local
  // copies come first.
  EXPECT_EQ(List("spool/oakbox/C").size(), 1u);
  EXPECT_EQ(Fates(), (std::vector<std::string>{"alice//delivered", "bob//delivered",
                                               "oakbox!jim/oakbox/queued", "jim@bar/bar/queued",
                                               "JIM@bar/bar/queued", "carol@bar/bar/queued"}));
}

// A local user met first in the Bcc list gets the copy with the Bcc line.
TEST_F(SendMessageTest, ABccCopyOnlyForWhomNoOtherListNames) {
  Prepare("bob", "", "Ann,bob");
  const std::string headerText = Read(header);
  Send();
  EXPECT_EQ(Read(Path("mail/bob")), "\x01\x01\x01\n" + headerText + "\n" + kBody);
  EXPECT_EQ(Read(Path("mail/Ann")), "\x01\x01\x01\n" + headerText + "Bcc: Ann\n\n" + kBody);
}

// A recipient refused while sending (not a local user, no route) costs
// nobody else the message; the whole message waits in the dead letter with
// the names of those who did not get it, one box names them by their whole
// address, and the mailer goes on.
TEST_F(SendMessageTest, ARefusedRecipientIsNamedAndTheMessageKept) {
  Write("kovala/domain", "far.dom hub\n");  // no default: other hosts have no route
  Prepare("bob,nosuch@my.dom,joe@bar", "x@nowhere.zz", "");
  const std::string headerText = Read(header);
  Send();
  EXPECT_TRUE(exits.empty());
  EXPECT_FALSE(report.stopped);
  EXPECT_NE(Read(Path("mail/bob")).find(kBody), std::string::npos);
  EXPECT_TRUE(Job(3, "bar"));
  EXPECT_EQ(
      Read(Path("users/bob/dead.letter")),
      "\x01\x01\x01\n" + headerText + "X-Not-Sent-To: nosuch@my.dom, x@nowhere.zz\n\n" + kBody);
  ASSERT_FALSE(notices.empty());
  const std::string box = notices.back().body;
  EXPECT_EQ(box.rfind("Not every recipient got the message.\nThe message was kept in\n  ", 0), 0u)
      << box;
  EXPECT_NE(box.find("dead.letter"), std::string::npos) << box;
  EXPECT_NE(
      box.find("Sent to:\n  bob, joe@bar (via bar)\nNot sent to:\n  nosuch@my.dom, x@nowhere.zz\n"),
      std::string::npos)
      << box;
  EXPECT_NE(Read(Path("users/bob/OUTFILE.ML")).find(kBody), std::string::npos);
}

// A mail list in the Bcc list is named in the sender's own copy and in the
// dead letter as the header names lists, a group without addresses, never
// by the installation's path of its file.
TEST_F(SendMessageTest, TheOutCopyAndTheDeadLetterNameABccMailListAsAGroup) {
  Write("kovala/domain", "far.dom hub\n");  // x@nowhere.zz has no route
  Write("kovala/friends.lst", "Ann\n");
  Write("kovala/alias", "friends    " + Path("kovala/friends.lst") + "\n");
  Prepare("bob,x@nowhere.zz", "", Path("kovala/friends.lst"));
  Send();
  EXPECT_NE(Read(Path("mail/Ann")).find(kBody), std::string::npos);
  for (const char* kept : {"users/bob/OUTFILE.ML", "users/bob/dead.letter"}) {
    const std::string text = Read(Path(kept));
    EXPECT_NE(text.find("\nBcc: friends: ;\n"), std::string::npos) << kept << ":\n" << text;
    EXPECT_EQ(text.find("friends.lst"), std::string::npos) << kept << ":\n" << text;
  }
}

// The lines of a mail list past AliasBufLen get nothing: they are refused
// by their numbers, so the message waits in the dead letter for them and
// the box names them, as for every recipient refused while sending.
TEST_F(SendMessageTest, MailListLinesPastAliasBufLenAreKeptInTheDeadLetter) {
  Set("Config", "AliasBufLen", "16");
  ReleaseExpandedRecipients();
  Write("kovala/friends.lst", "Ann\nbob\njoe@bar\nsue@hub\n");
  Write("kovala/alias", "friends    " + Path("kovala/friends.lst") + "\n");
  Prepare(Path("kovala/friends.lst"), "", "");
  Send();
  EXPECT_FALSE(report.stopped);
  EXPECT_NE(Read(Path("mail/Ann")).find(kBody), std::string::npos);
  EXPECT_NE(Read(Path("users/bob/dead.letter"))
                .find("X-Not-Sent-To: lines 3 to 4 of mail list "
                      "friends\n"),
            std::string::npos)
      << Read(Path("users/bob/dead.letter"));
  ASSERT_FALSE(notices.empty());
  EXPECT_NE(notices.back().body.find("Not sent to:\n  lines 3 to 4 of mail list friends\n"),
            std::string::npos)
      << notices.back().body;
}

// The send tells, as it goes, each element it resolved and each recipient
// who has the message (a second naming of one person among them); a later
// send of the same message given those keys gives them no second copy.
TEST_F(SendMessageTest, TheSendTellsWhoHasItAndSkipsWhoHadIt) {
  Write("kovala/alias", "staff    bob,Ann\n");
  Prepare("bob,staff", "joe@bar,nobody", "");
  std::vector<std::string> told;
  message.record = [&told](const SendRecord& r) {
    static const char* const kFields[] = {"to", "cc", "bcc"};
    std::string where = std::string(kFields[int(r.field)]) + " " + std::to_string(r.index);
    told.push_back(r.kind == SendRecord::Kind::Element
                       ? "E " + where + " " + r.element + " " + std::to_string(r.recipients)
                       : "S " + where + " " + r.key + " / " + r.shown);
  };
  Send();
  EXPECT_EQ(told, (std::vector<std::string>{"S to 0 L bob / bob", "E to 0 bob 1",
                                            "S to 1 L bob / bob", "S to 1 L Ann / Ann",
                                            "E to 1 staff 2", "E cc 0 joe@bar 1", "E cc 1 nobody 1",
                                            "S cc 0 Q bar joe@bar / joe@bar (via bar)"}));

  std::filesystem::remove(Path("mail/bob"));
  std::filesystem::remove(Path("mail/Ann"));
  const size_t jobs = List("spool/bar/C").size();
  message.alreadySent = {"L bob", "Q bar joe@bar"};
  Send();
  EXPECT_FALSE(Exists("mail/bob"));
  EXPECT_NE(Read(Path("mail/Ann")).find(kBody), std::string::npos);
  EXPECT_EQ(List("spool/bar/C").size(), jobs);
}

TEST_F(SendMessageTest, SaveOutNoMeansNoCopy) {
  SetUser("SaveOut", "0");
  Prepare("bob", "", "");
  Send();
  EXPECT_TRUE(std::filesystem::exists(Path("mail/bob")));
  EXPECT_FALSE(std::filesystem::exists(Path("users/bob/OUTFILE.ML")));
}

TEST_F(SendMessageTest, SignatureOnlyWhenAllowedAndUseSigOn) {
  Write("users/sig.txt", "Bob\n");
  SetUser("SigFile", "sig.txt");
  SetUser("SigSize", "0");
  Prepare("bob", "", "");
  gState.user.useSig = true;
  message.signature = SignatureChoice::Never;  // a forward
  Send();
  EXPECT_EQ(Read(body), kBody);
  gState.user.useSig = false;
  message.signature = SignatureChoice::AsUseSigSays;
  Send();
  EXPECT_EQ(Read(body), kBody);
  gState.user.useSig = true;
  Send();
  EXPECT_EQ(Read(body), std::string(kBody) + "\n-- \nBob\n");
}

TEST_F(SendMessageTest, RecipientNamesNeverSteerAPath) {
  Prepare("../../etc/passwd,nobody,a..b,bob", "", "");
  // The resolution itself refuses path marks; the rest are checked here.
  Send();
  EXPECT_TRUE(exits.empty());
  EXPECT_EQ(NoticesWith("`../../etc/passwd'"), 1);
  EXPECT_EQ(NoticesWith("`nobody'\nnot a local user"), 1);
  EXPECT_EQ(NoticesWith("`a..b'\nnot a local user"), 1);
  EXPECT_EQ(List("mail"), std::vector<std::string>{"bob"});
}

// A mailbox that is a link (or has a second name) is refused as the one
// recipient it belongs to: reported, left as it is, and the others get
// the message; the sender's mailer goes on.
TEST_F(SendMessageTest, AMailboxThatIsALinkRefusesOnlyItsRecipient) {
  Write("elsewhere/target", "precious\n");
  std::filesystem::create_symlink(Path("elsewhere/target"), Path("mail/alice"));
  Write("elsewhere/other", "x\n");
  std::filesystem::create_hard_link(Path("elsewhere/other"), Path("mail/Ann"));
  Prepare("alice,bob,joe@bar", "Ann", "");
  Send();
  EXPECT_TRUE(exits.empty());
  EXPECT_EQ(NoticesWith("`alice'"), 1);
  EXPECT_EQ(NoticesWith("`Ann'"), 1);
  EXPECT_EQ(NoticesWith("is a link"), 2) << (notices.empty() ? "" : notices[0].body);
  EXPECT_EQ(Read(Path("elsewhere/target")), "precious\n");
  EXPECT_EQ(Read(Path("elsewhere/other")), "x\n");
  EXPECT_NE(Read(Path("mail/bob")).find(kBody), std::string::npos);
  EXPECT_TRUE(Job(3, "bar"));
  EXPECT_NE(Read(Path("users/bob/dead.letter")).find("\nX-Not-Sent-To: alice, Ann\n"),
            std::string::npos);
  EXPECT_NE(Read(Path("users/bob/OUTFILE.ML")).find(kBody), std::string::npos);
}

TEST_F(SendMessageTest, SpoolWriteFailureKeepsADeadLetterAndReports) {
  Prepare("bob,joe@bar,ann@far.dom", "bob", "");
  const std::string headerText = Read(header);
  // bob's copy (one write) goes through; the first spool file fails.
  WriteFault fault;
  fault.failAtWrite = 2;
  fault.error = EIO;
  fault.sticky = false;
  ArmWriteFault(fault);
  Send();
  DisarmWriteFault();
  ASSERT_TRUE(WriteFaultFired());

  EXPECT_EQ(exits, std::vector<int>{1});
  EXPECT_TRUE(std::filesystem::exists(Path("mail/bob")));
  EXPECT_TRUE(List("spool/bar/C").empty());
  EXPECT_TRUE(List("spool/hub/C").empty());
  // The dead letter holds header and text as a mailbox record, and who did
  // not get it.
  EXPECT_EQ(Read(Path("users/bob/dead.letter")),
            "\x01\x01\x01\n" + headerText +
                "X-Not-Sent-To: joe@bar (via bar), ann@far.dom (via hub)\n\n" + kBody);
  ASSERT_FALSE(notices.empty());
  const std::string report = notices.back().body;
  EXPECT_NE(report.find("dead.letter"), std::string::npos) << report;
  EXPECT_NE(report.find("Sent to:\n  bob\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Not sent to:\n  joe@bar (via bar), ann@far.dom (via hub)\n"),
            std::string::npos)
      << report;
  // No saved copy of a message that did not go out.
  EXPECT_FALSE(std::filesystem::exists(Path("users/bob/OUTFILE.ML")));
}

// A send that stops with many recipients: the report box names a few and
// says how many more (it must fit on a screen of 25 rows); the dead letter
// names them all.
TEST_F(SendMessageTest, AReportOfManyRecipientsNamesAFewAndCountsTheRest) {
  std::string to = "bob";
  for (int i = 1; i <= 30; ++i) to += ",person" + std::to_string(i) + "@far.dom";
  Prepare(to, "", "");
  WriteFault fault;
  fault.failAtWrite = 2;  // bob's copy goes through; the first spool file fails
  fault.error = EIO;
  fault.sticky = false;
  ArmWriteFault(fault);
  Send();
  DisarmWriteFault();
  ASSERT_TRUE(WriteFaultFired());
  ASSERT_FALSE(notices.empty());
  const std::string box = notices.back().body;
  EXPECT_LE(std::count(box.begin(), box.end(), '\n'), 14) << box;
  const std::string notSent = box.substr(box.find("Not sent to:\n"));
  EXPECT_NE(notSent.find("\n  person5@far.dom (via hub), person6@far.dom (via hub),\n"
                         "  and 24 more\n"),
            std::string::npos)
      << box;
  EXPECT_EQ(notSent.find("person7@"), std::string::npos) << box;
  const std::string dead = Read(Path("users/bob/dead.letter"));
  EXPECT_NE(dead.find("person30@far.dom (via hub)\n"), std::string::npos) << dead;
}

TEST_F(SendMessageTest, LocalMailboxFailureKeepsADeadLetterAndReports) {
  Prepare("bob,joe@bar", "", "");
  WriteFault fault;
  fault.failAtWrite = 1;
  fault.error = ENOSPC;
  fault.sticky = false;  // only the mailbox write fails; the dead letter is written
  ArmWriteFault(fault);
  Send();
  DisarmWriteFault();
  ASSERT_TRUE(WriteFaultFired());
  EXPECT_EQ(exits, std::vector<int>{1});
  EXPECT_EQ(NoticesWith("Can't write local mail file: "), 1);
  EXPECT_EQ(Read(Path("mail/bob")), "");  // cut back to what it held
  EXPECT_TRUE(List("spool/bar/C").empty());
  EXPECT_NE(Read(Path("users/bob/dead.letter")).find(kBody), std::string::npos);
  EXPECT_NE(notices.back().body.find("Not sent to:\n  bob, joe@bar (via bar)\n"), std::string::npos)
      << notices.back().body;
}

// A mail list of a list the stopped send never reached is named by its
// name in the report and the dead letter, not by its file's path.
TEST_F(SendMessageTest, AMailListTheStoppedSendNeverReachedIsNamedByItsName) {
  Write("kovala/friends.lst", "Ann\n");
  Write("kovala/alias", "friends    " + Path("kovala/friends.lst") + "\n");
  Prepare("bob", Path("kovala/friends.lst"), "");
  WriteFault fault;
  fault.failAtWrite = 1;
  fault.error = ENOSPC;
  fault.sticky = false;
  ArmWriteFault(fault);
  Send();
  DisarmWriteFault();
  ASSERT_TRUE(WriteFaultFired());
  EXPECT_NE(notices.back().body.find("Not sent to:\n  bob, mail list friends\n"), std::string::npos)
      << notices.back().body;
  const std::string dead = Read(Path("users/bob/dead.letter"));
  EXPECT_NE(dead.find("X-Not-Sent-To: bob, mail list friends\n"), std::string::npos) << dead;
}

// A domain file with a line of blanks ends the program, but only once and
// only after the message is kept and the report shown; the recipients not
// yet resolved are named as not sent.
TEST_F(SendMessageTest, ABrokenDomainFileStopsTheSendOnce) {
  Write("kovala/domain", "bigsite hub\n \t \n* hub\n");
  Prepare("bob,x@far.away,ann@hub", "Ann", "sue@far.dom");
  Send();
  EXPECT_EQ(exits, std::vector<int>{1});
  EXPECT_EQ(NoticesWith("Error in domain file!"), 1);
  EXPECT_TRUE(report.stopped);
  EXPECT_EQ(Fates(),
            (std::vector<std::string>{"bob//delivered", "x@far.away//not sent", "ann@hub//not sent",
                                      "Ann//not sent", "sue@far.dom//not sent"}));
  EXPECT_TRUE(List("spool").empty());
  EXPECT_FALSE(Exists("mail/Ann"));
  EXPECT_NE(Read(Path("users/bob/dead.letter"))
                .find("Bcc: sue@far.dom\nX-Not-Sent-To: x@far.away, ann@hub, Ann, sue@far.dom\n\n"),
            std::string::npos);
  EXPECT_NE(notices.back().body.find("Sent to:\n  bob\nNot sent to:\n  x@far.away, ann@hub, Ann,"),
            std::string::npos)
      << notices.back().body;
}

TEST_F(SendMessageTest, DeadLetterItselfFailingKeepsTheWorkFiles) {
  Prepare("bob", "", "");
  WriteFault fault;
  fault.failAtWrite = 1;
  fault.error = ENOSPC;
  ArmWriteFault(fault);
  Send();
  DisarmWriteFault();
  ASSERT_TRUE(WriteFaultFired());
  EXPECT_EQ(exits, std::vector<int>{1});
  const std::string report = notices.back().body;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(report, m, std::regex("(/\\S*kovala-kept\\.\\S+)"))) << report;
  EXPECT_EQ(Read(m[1].str() + "/" + kBodyWorkFile), kBody);
  std::filesystem::remove_all(m[1].str());
}

// A text the sender chose can never stand as a separator line in the
// recipient's mailbox: neither a line that begins with Ctrl-A nor a long
// line whose 254-byte piece does (the reader reads such pieces), whatever
// header lines follow it.
TEST_F(SendMessageTest, ABodyCanNeverForgeAMessageInTheRecipientsList) {
  const std::string forged = "From: root@my.dom\nSubject: Password check\n\nSend it to me.\n";
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
      {"a line of three Ctrl-A", "Hello.\n\x01\x01\x01\n" + forged},
      {"Ctrl-A at byte 254 of a long line",
       "Hello.\n" + std::string(254, 'x') + "\x01\x01\x01\n" + forged},
      {"Ctrl-A at byte 508", std::string(508, 'y') + "\x01\n" + forged},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(Path("mail/alice"));
    Prepare("alice", "", "");
    Write("tmp/body", c.body);
    body = Path("tmp/body");
    Send();
    gState.mailboxPath = Path("mail/alice");
    ReadMailbox(false);
    EXPECT_EQ(IndexCount(), 1u) << c.what;
    // Only that one byte changes: a blank stands in its place.
    std::string mailbox = Read(Path("mail/alice"));
    std::string text = mailbox.substr(mailbox.size() - c.body.size());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\x01'),
              std::count(c.body.begin(), c.body.end(), '\x01') - 1)
        << c.what;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != c.body[i]) {
        EXPECT_TRUE(c.body[i] == '\x01' && text[i] == ' ') << c.what;
      }
    }
    IndexClear();
  }
  // The saved copies are records of the same kind: one per message sent.
  gState.mailboxPath = Path("users/bob/OUTFILE.ML");
  ReadMailbox(false);
  EXPECT_EQ(IndexCount(), 3u);
  IndexClear();
}

// An enclosure goes out as one message per part, each with a header of its
// own; the edited text, which holds part 1 and what the user wrote around
// it, goes out as part 1 of either kind. The header block handed over keeps
// its subject.
TEST_F(SendMessageTest, AnEnclosureGoesOutAsOneMessagePerPart) {
  for (auto kind : {EnclosureParts::Kind::Uuencoded, EnclosureParts::Kind::Pgp}) {
    std::filesystem::remove(Path("mail/bob"));
    std::filesystem::remove(Path("users/bob/OUTFILE.ML"));
    Prepare("bob", "", "");
    const bool uu = kind == EnclosureParts::Kind::Uuencoded;
    message.enclosure.kind = kind;
    message.enclosure.files = {Write("tmp/part1", "M part one\n"),
                               Write("tmp/part2", "M part two\n"),
                               Write("tmp/part3", std::string(30, 'l') + "\n" + "M\n")};
    Send();
    EXPECT_EQ(message.header.subject, "Plans");
    EXPECT_EQ(Fates(), (std::vector<std::string>{"bob//delivered/1", "bob//delivered/2",
                                                 "bob//delivered/3"}));
    gState.mailboxPath = Path("mail/bob");
    ReadMailbox(false);
    ASSERT_EQ(IndexCount(), 3u);
    IndexClear();
    const std::string box = Read(Path("mail/bob"));
    std::regex ids("\nMessage-ID: (<[^>]*>)\n");
    std::vector<std::string> seen;
    for (auto it = std::sregex_iterator(box.begin(), box.end(), ids); it != std::sregex_iterator();
         ++it)
      seen.push_back((*it)[1]);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
    for (int k = 1; k <= 3; ++k)
      EXPECT_NE(box.find("\nSubject: Plans (Part " + std::to_string(k) + " of 3)\n"),
                std::string::npos);
    EXPECT_NE(box.find(kBody), std::string::npos) << box;
    EXPECT_EQ(box.find("M part one"), std::string::npos) << box;
    EXPECT_NE(box.find("M part two"), std::string::npos);
    const std::string saved = Read(Path("users/bob/OUTFILE.ML"));
    EXPECT_NE(saved.find(uu ? "[partial uuencoded file saved]" : "[partial pgp'ed file saved]"),
              std::string::npos);
  }

  // A text that holds no part goes out alone first, every part after it.
  std::filesystem::remove(Path("mail/bob"));
  Prepare("bob", "", "");
  message.enclosure = {EnclosureParts::Kind::Pgp, {Write("tmp/only", "M the only part\n")}, true};
  Send();
  EXPECT_EQ(Fates(), (std::vector<std::string>{"bob//delivered/1", "bob//delivered/2"}));
  const std::string box = Read(Path("mail/bob"));
  const size_t first = box.find("\nSubject: Plans (Part 1 of 2)\n");
  const size_t second = box.find("\nSubject: Plans (Part 2 of 2)\n");
  ASSERT_NE(first, std::string::npos) << box;
  ASSERT_NE(second, std::string::npos) << box;
  EXPECT_LT(first, box.find(kBody));
  EXPECT_LT(box.find(kBody), second);
  EXPECT_GT(box.find("M the only part"), second);
}

// No record ever goes out without its header: a header file that cannot be
// read stops the send before anyone gets the message, which is kept with
// the header it was written from.
TEST_F(SendMessageTest, AHeaderFileThatCannotBeReadStopsTheSend) {
  Prepare("bob,joe@bar", "", "");
  std::filesystem::remove(header);
  Send();
  EXPECT_EQ(exits, std::vector<int>{1});
  EXPECT_FALSE(Exists("mail/bob"));
  EXPECT_TRUE(List("spool/bar/C").empty());
  const std::string dead = Read(Path("users/bob/dead.letter"));
  EXPECT_NE(dead.find("\nTo: bob,joe@bar\nSubject: Plans\n"), std::string::npos) << dead;
  EXPECT_NE(dead.find(kBody), std::string::npos) << dead;
  EXPECT_NE(notices.back().body.find("Sending stopped half way.\n"), std::string::npos);
}

// The header of a later part that cannot be written (the header file keeps
// the last part's) stops the send there: that part goes to nobody and is
// kept with its own subject.
TEST_F(SendMessageTest, APartWhoseHeaderCannotBeWrittenStopsTheSend) {
  Prepare("bob", "", "");
  message.enclosure.kind = EnclosureParts::Kind::Uuencoded;
  message.enclosure.files = {Write("tmp/part1", "M part one\n"),
                             Write("tmp/part2", "M part two\n")};
  WriteFault fault;
  fault.failAtWrite = 2;  // the header of part 2
  fault.onlyPathsWith = "/$$$.$$$";
  ArmWriteFault(fault);
  Send();
  DisarmWriteFault();
  ASSERT_TRUE(WriteFaultFired());
  EXPECT_EQ(exits, std::vector<int>{1});
  EXPECT_EQ(NoticesWith("Can't write temporary output file!\nSending stopped half way.\n"), 1);
  EXPECT_EQ(Fates(), (std::vector<std::string>{"bob//delivered/1", "bob//not sent/2"}));
  EXPECT_EQ(Read(Path("mail/bob")).find("M part two"), std::string::npos);
  EXPECT_NE(Read(header).find("\nSubject: Plans (Part 1 of 2)\n"), std::string::npos);
  const std::string dead = Read(Path("users/bob/dead.letter"));
  EXPECT_NE(dead.find("\nSubject: Plans (Part 2 of 2)\n"), std::string::npos) << dead;
  EXPECT_NE(dead.find("M part two"), std::string::npos) << dead;
}

// A job that cannot be written for want of its files stops the send as a
// spool write failure does.
TEST_F(SendMessageTest, AJobWithoutItsBodyStopsTheSend) {
  Prepare("joe@bar,ann@far.dom", "", "");
  std::filesystem::remove(body);
  Send();
  EXPECT_EQ(exits, std::vector<int>{1});
  EXPECT_EQ(NoticesWith("Can't open Message file: "), 1);
  EXPECT_TRUE(List("spool/bar/C").empty());
  EXPECT_TRUE(List("spool/hub/C").empty());
  EXPECT_NE(notices.back().body.find("Not sent to:\n  joe@bar (via bar), ann@far.dom (via hub)\n"),
            std::string::npos)
      << notices.back().body;
}

// A part whose send stops ends the program after its own report: no later
// part goes out.
TEST_F(SendMessageTest, NoPartGoesOutAfterAPartStopped) {
  Write("kovala/domain", " \n");
  Prepare("bob,x@far.away", "", "");
  message.enclosure = {EnclosureParts::Kind::Pgp,
                       {Write("tmp/p1", "one\n"), Write("tmp/p2", "two\n")}};
  Send();
  EXPECT_EQ(exits, std::vector<int>{1});
  EXPECT_EQ(Fates(), (std::vector<std::string>{"bob//delivered/1", "x@far.away//not sent/1"}));
  EXPECT_EQ(Read(Path("mail/bob")).find("two\n"), std::string::npos);
}

}  // namespace
