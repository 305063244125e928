// Mail > Send and Add Alias through the whole mailer on the memory screen:
// the header dialog with its checks and the alias picker, the composition's
// hand-over to the send path (the editor replaced by a stand-in that writes
// the text), and the message window's Add Alias.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "compose/checkpoint.h"
#include "compose/compose.h"
#include "compose/editor.h"
#include "compose/editor_internal.h"
#include "config/session.h"
#include "kit/event.h"
#include "kit/screen.h"
#include "mailbox/listed_view.h"
#include "mailbox/outgoing_header.h"
#include "platform/dos_file.h"
#include "resources/commands.h"
#include "shell/mailer_run.h"
#include "support/work_files.h"

namespace {

// Takes messages from the header dialog to the delivered mailbox, the queue and the saved copy,
// with the editor replaced by a callback. SetUp writes a small installation and stores extraSetup,
// which installs that callback for the run. A test steers the callback through two members: text
// is the body it writes, and whileEditing runs first, while the composition is still open. Work
// files and compose state are therefore inspected or changed inside whileEditing, and results are
// read after Run returns.
class ComposeScreen : public MailerRun {
 protected:
  void SetUp() override {
    MailerRun::SetUp();
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\nSite=mysite\r\nDomain=my.dom\r\n",
             "\r\n[User:bob]\r\nName=Bob Tester\r\nOrganization=Lab\r\n");
    // The explicit length keeps the zero byte, at which a plain literal would end.
    dir.Write("kovala/sequence", std::string("\x10\x00", 2));
    dir.Write("kovala/systems", "hub Any\n");
    dir.Write("kovala/domain", "* hub\n");
    dir.Write("kovala/alias", "staff   root,bob\n");
    dir.Write("kovala/perms", "");
    extraSetup = [this] {
      SetComposeEditor([this](const std::string& body, int, int, int, int) {
        ++editorRuns;
        // Runs before the test of text, so the hook also acts in a composition that is then given
        // up.
        if (whileEditing) whileEditing();
        // An empty text stands for leaving the editor without sending.
        if (text.empty()) return false;
        FilePtr f = DosOpenPtr(body, "wb");
        fputs(text.c_str(), f.get());
        return true;
      });
      // The message window's Add Alias, reached by a key of its own here.
      BindKey(kKeyF9, [] { RunCommand(kCmdAddAlias); });
    };
  }
  void TearDown() override {
    // The callback captures this fixture, which is destroyed after the test, so it must not stay
    // installed.
    SetComposeEditor(nullptr);
    BindKey(kKeyF9, nullptr);
    MailerRun::TearDown();
  }
  std::string text = "Hello root.\n";
  int editorRuns = 0;
  std::function<void()> whileEditing;  // runs in the stand-in editor
};

TEST_F(ComposeScreen, SendDeliversLocallyQueuesAndSavesACopy) {
  // The shot comes before any typing, so the Reply-To seen in it was filled in by the dialog
  // itself, from User and Domain.
  EXPECT_EQ(Run("<A-m>s<F11>staff<Tab>Plans<Tab><Tab>x@far.dom<F11><Enter><Enter><F10>x<Enter>"),
            0);
  EXPECT_TRUE(Shot(0, "Send Mail Header")) << shots[0];
  EXPECT_TRUE(Shot(0, "Reply-To:"));
  EXPECT_TRUE(Shot(0, "bob@my.dom"));  // Reply-To filled in
  EXPECT_EQ(editorRuns, 1);
  // The system alias key was expanded in the dialog; root and bob got copies.
  std::string root = dir.Read("mail/root");
  EXPECT_EQ(root.compare(0, 4, "\x01\x01\x01\n"), 0);
  EXPECT_NE(root.find("\nTo: root,bob\n"), std::string::npos) << root;
  EXPECT_NE(root.find("\nFrom: bob@my.dom   (Bob Tester)\n"), std::string::npos);
  EXPECT_NE(root.find("\nOrganization: Lab\n"), std::string::npos);
  EXPECT_NE(root.find("\nMessage-ID: <0017."), std::string::npos);
  // 13 is the length of the expected string: eleven characters of text and two line ends. Nothing
  // may follow the body.
  EXPECT_EQ(root.substr(root.size() - 13), "\nHello root.\n");
  EXPECT_NE(dir.Read("mail/bob").find("Hello root."), std::string::npos);
  // The Bcc recipient got a job of its own with the Bcc line.
  bool bccJob = false;
  for (const auto& e : std::filesystem::directory_iterator(dir / "spool/hub/D")) {
    std::string data = ScratchDir::ReadFile(e.path());
    // The Bcc line must be the last header line, directly before the blank line and the body. All
    // the files are searched because their names are not fixed here.
    if (data.find("Bcc: x@far.dom\n\nHello root.") != std::string::npos) bccJob = true;
  }
  EXPECT_TRUE(bccJob);
  EXPECT_NE(dir.Read("users/bob/OUTFILE.ML").find("Hello root."), std::string::npos);
  // The work files are gone with the process's work directory.
  EXPECT_FALSE(dir.Exists("$$$.$$$"));
}

// A work directory of this process's name that another account planted is
// never used (the header and text would lie open to it): Mail > Send says so
// and starts nothing, and no work file lands anywhere else.
TEST_F(ComposeScreen, SendStopsWhenTheWorkDirectoryIsNotItsOwn) {
  setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  dir.Write("planted/.keep", "");
  dir.Write("tmp/.keep", "");
  const std::string own = dir / ("tmp/kovala-work." + std::to_string(getpid()));
  ASSERT_EQ(symlink((dir / "planted").c_str(), own.c_str()), 0);
  EXPECT_EQ(Run("<A-m>s<F11><Enter><F11><F10>x"), 0);
  unsetenv("TMPDIR");
  EXPECT_TRUE(Shot(0, "is not this program's own")) << shots[0];
  EXPECT_FALSE(Shot(1, "Send Mail Header")) << shots[1];
  EXPECT_EQ(editorRuns, 0);
  EXPECT_EQ(dir.Files("planted"), std::vector<std::string>{".keep"});
  EXPECT_FALSE(std::filesystem::exists(kHeaderWorkFile));
  EXPECT_FALSE(dir.Exists("mail/root"));
}

// The dialog puts the system alias's expansion, the list's path in the
// configuration directory, into the field: the send must still take it for
// the system's list (open to everyone) and not for a file the user named.
TEST_F(ComposeScreen, ASystemMailListTypedByItsAliasReachesEveryoneOnIt) {
  dir.Write("kovala/alias", "friends    K:\\kovala\\friends.lst\n");
  dir.Write("kovala/friends.lst", "root\nx@far.dom\n");
  EXPECT_EQ(Run("<A-m>sfriends<Tab>Plans<Enter><F11><Esc><F10>x<Enter>"), 0);
  EXPECT_EQ(editorRuns, 1);
  EXPECT_FALSE(Shot(0, "Refused")) << shots[0];
  const std::string root = dir.Read("mail/root");
  EXPECT_NE(root.find("Hello root."), std::string::npos);
  EXPECT_EQ(dir.Files("spool/hub/C").size(), 1u);
  // The header names the list by its alias, as a group without addresses:
  // the installation's path never goes out.
  EXPECT_NE(root.find("\nTo: friends: ;\n"), std::string::npos) << root;
  EXPECT_EQ(root.find("friends.lst"), std::string::npos) << root;
  for (const std::string& name : dir.Files("spool/hub/D"))
    EXPECT_EQ(dir.Read("spool/hub/D/" + name).find("friends.lst"), std::string::npos);
}

// A key name n times.
std::string Keys(const std::string& key, int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += key;
  return keys;
}

// A mail list goes into the header as a group without addresses: in
// Reply-To or Ret-Rec-to nobody could answer to it, so the dialog refuses it
// there and stays.
TEST_F(ComposeScreen, AMailListInReplyToIsRefusedInTheDialog) {
  dir.Write("kovala/alias", "friends    K:\\kovala\\friends.lst\n");
  dir.Write("kovala/friends.lst", "root\nx@far.dom\n");
  EXPECT_EQ(Run("<A-m>sroot<Tab>Plans<Tab><Tab><Tab><Tab>" + Keys("<BS>", 30) +
                "friends<Enter><F11><Enter><F11><Esc><F10>x"),
            0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "The mail list friends cannot be answered to:")) << shots[0];
  EXPECT_TRUE(Shot(1, "Send Mail Header")) << shots[1];
  EXPECT_EQ(editorRuns, 0);
  EXPECT_FALSE(dir.Exists("mail/root"));
}

TEST_F(ComposeScreen, TheCheckpointOfASentMessageGoesOnlyAfterTheHandOver) {
  // The editor hands over a message and leaves its checkpoint for the send
  // path; a message that is not sent keeps it for the next composition.
  CheckpointData kept;
  kept.text = "Hello root.\n";
  whileEditing = [&] { ASSERT_TRUE(ReplaceFileSafely(CheckpointPath(), EncodeCheckpoint(kept))); };
  EXPECT_EQ(Run("<A-m>sroot<Tab>Plans<Enter><F10>x<Enter>"), 0);
  EXPECT_EQ(editorRuns, 1);
  EXPECT_NE(dir.Read("mail/root").find("Hello root."), std::string::npos);
  EXPECT_FALSE(dir.Exists("users/bob/compose.ckp"));

  // whileEditing is still set, so the second run writes the checkpoint again before the editor
  // gives up; this time it has to survive.
  text.clear();  // the stand-in editor now ends without sending
  EXPECT_EQ(Run("<A-m>sroot<Tab>Plans<Enter><F10>x<Enter>"), 0);
  // The counter belongs to the fixture and adds up over both runs.
  EXPECT_EQ(editorRuns, 2);
  EXPECT_TRUE(dir.Exists("users/bob/compose.ckp"));
}

TEST_F(ComposeScreen, EmptyToOrSubjectTonesAndStays) {
  ClearToneLog();
  // The first Enter finds To empty and sounds one tone; with root typed, the second finds Subject
  // empty and sounds another.
  EXPECT_EQ(Run("<A-m>s<Enter>root<Enter><F11><Esc><F10>x"), 0);
  ASSERT_EQ(ToneLog().size(), 2u);
  EXPECT_EQ(ToneLog()[0].divisor, 1500u);
  EXPECT_TRUE(Shot(0, "Send Mail Header"))
      << (shots.empty() ? "" : shots[0]);  // still in the dialog
  EXPECT_EQ(editorRuns, 0);
  EXPECT_FALSE(dir.Exists("mail/root"));
}

TEST_F(ComposeScreen, UnknownLocalUserIsNamedAndTheDialogStays) {
  // Shot 0 is the untouched dialog, shot 1 the notice, and shot 2 the dialog again after Enter
  // closed the notice.
  EXPECT_EQ(Run("<A-m>s<F11>nobody<Tab>Hi<Enter><F11><Enter><F11><Esc><F10>x"), 0);
  EXPECT_TRUE(Shot(1, "Local user 'nobody' not found")) << shots[1];
  EXPECT_TRUE(Shot(2, "Send Mail Header"));
  EXPECT_EQ(editorRuns, 0);
}

TEST_F(ComposeScreen, AliasPickerFillsTheFieldAndTheEncryptionId) {
  dir.Write("users/bob/alias", "; mine\r\nhub   admin@hub   Hub Admin\r\nroot   root\r\n");
  EXPECT_EQ(Run("<A-m>s<A-a><F11><Enter><F11><Esc><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Alias List")) << shots[0];
  EXPECT_TRUE(Shot(0, "hub   admin@hub   Hub Admin"));
  EXPECT_TRUE(Shot(1, "admin@hub"));
  // The entry has three blanks before "Hub Admin" and two are kept: one ends the address, and the
  // rest of the line is taken as it stands.
  EXPECT_EQ(gAutoEncryptKey, "  Hub Admin");
}

// The picker adds the chosen address to what the field holds, after the
// field's separator, instead of replacing it; an entry without an address
// leaves the field as it was, and an address that does not fit in the field
// is refused with a notice, the field unchanged.
TEST_F(ComposeScreen, AliasPickerAddsTheAddressToTheFieldsText) {
  dir.Write("users/bob/alias", "boss   x@far.dom\r\nbroken-line\r\n");
  struct Case {
    std::string typed, pick, expected;
  };
  const Case cases[] = {
      {"", "", "x@far.dom"},
      {"y@far.dom", "", "y@far.dom,x@far.dom"},
      {"y@far.dom, ", "", "y@far.dom,x@far.dom"},
      {"y@far.dom", "<Down>", "y@far.dom"},
  };
  std::string to;
  whileEditing = [&] { to = gOutgoingHeader.to; };
  for (const Case& c : cases) {
    to = "not edited";
    // The queued message brings the note about the engine at the end.
    EXPECT_EQ(Run("<A-m>s" + c.typed + "<A-a>" + c.pick + "<Enter><Tab>Plans<Enter><F10>x<Enter>"),
              0);
    EXPECT_EQ(to, c.expected) << c.typed;
  }
  // Too long for the field: refused with a notice, nothing added.
  shots.clear();
  EXPECT_EQ(Run("<A-m>s" + std::string(508, 'r') + "<A-a><Enter><F11><Enter><F11><Esc><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "does not fit")) << shots.at(0);
  EXPECT_TRUE(Shot(1, std::string(39, 'r'))) << shots.at(1);
  EXPECT_FALSE(Shot(1, "x@far.dom")) << shots.at(1);
}

// The encryption id belongs to the composition whose alias gave it: one
// left with Cancel leaves none for the next message, which would otherwise
// go out encrypted for the wrong person.
TEST_F(ComposeScreen, AnAbandonedCompositionsEncryptionIdIsNotTheNextOnes) {
  dir.Write("users/bob/alias", "hub   admin@hub   Hub Admin\r\n");
  std::string keyWhileEditing = "unset";
  whileEditing = [&] { keyWhileEditing = gAutoEncryptKey; };
  EXPECT_EQ(Run("<A-m>s<A-a><Enter><Esc><A-m>sroot<Tab>Plain<Enter><F10>x"), 0);
  EXPECT_EQ(editorRuns, 1);
  EXPECT_EQ(keyWhileEditing, "");
}

TEST_F(ComposeScreen, AliasButtonWithoutAliasFileSaysSo) {
  // The system's alias file exists, but the button wants the user's own, which this test does not
  // write.
  EXPECT_EQ(Run("<A-m>s<A-a><F11><Enter><Esc><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Can't open Alias file:")) << shots[0];
}

TEST_F(ComposeScreen, AddAliasAppendsTheSendersEntry) {
  dir.Write("users/bob/alias", "old   x@y");  // no line end after the last line
  EXPECT_EQ(Run("<A-r><F9><F11>al<Enter><Esc><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Add To Alias List")) << shots[0];
  EXPECT_TRUE(Shot(0, "alice@wonder.example"));
  // The old last line is first given its line end, without which the two entries would run
  // together. Only the name was typed; the address was already in the dialog.
  EXPECT_EQ(dir.Read("users/bob/alias"), "old   x@y\r\nal   alice@wonder.example\r\n");
}

TEST_F(ComposeScreen, AddAliasWithABlankNameBeepsAndStays) {
  dir.Write("users/bob/alias", "");
  ClearToneLog();
  EXPECT_EQ(Run("<A-r><F9>   <Enter><F11><Esc><Esc><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Add To Alias List"));
  ASSERT_EQ(ToneLog().size(), 1u);
  // A different tone from the 1500 of the header dialog.
  EXPECT_EQ(ToneLog()[0].divisor, 3000u);
  EXPECT_EQ(dir.Read("users/bob/alias"), "");
}

// The address is parsed again from the message's own header: the header
// ends at its blank line even when that line holds blanks, so a "From:"
// line of the text is never taken for the sender; and a mailbox that was
// replaced since it was read is said so, its new contents not read.
TEST_F(ComposeScreen, AddAliasTakesTheSenderOfTheShownMessageFromItsMailboxAsRead) {
  dir.Write("users/bob/alias", "");
  dir.Write("mail/bob",
            "\x01\x01\x01\nFrom: alice@wonder.example\nSubject: Hi\n \t\n"
            "From: text@line.example\nmore\n");
  extraSetup = [this, inner = extraSetup] {
    inner();
    BindKey(kKeyF7, [this] {
      dir.Write("mail/bob.new", "\x01\x01\x01\nFrom: zed@other.example\n\nx\n");
      std::rename((dir / "mail/bob.new").c_str(), (dir / "mail/bob").c_str());
      RunCommand(kCmdAddAlias);
    });
  };
  EXPECT_EQ(Run("<A-r><F9><F11><Esc><F7><F11><Enter><F11><Esc><F11><Esc><Enter><F10>x"), 0);
  BindKey(kKeyF7, nullptr);
  ASSERT_EQ(shots.size(), 4u);
  // The dialog's address input (24 columns, 12 right of its label), not the
  // message window's text behind the dialog.
  auto addressInput = [this](size_t shot) {
    std::istringstream rows(shots[shot]);
    for (std::string row; std::getline(rows, row);) {
      size_t at = row.find("Address:");
      if (at != std::string::npos) return row.substr(at + 12, 24);
    }
    return std::string("no dialog");
  };
  EXPECT_EQ(addressInput(0), "alice@wonder.example    ") << shots[0];
  EXPECT_TRUE(Shot(1, "has changed since it was read")) << shots[1];
  EXPECT_TRUE(Shot(2, "Add To Alias List")) << shots[2];
  EXPECT_EQ(addressInput(2), std::string(24, ' ')) << shots[2];
  EXPECT_FALSE(Shot(2, "zed@other.example"));
  EXPECT_FALSE(Shot(2, "Can't open mailbox"));
}

// Splits a mailbox at its four-byte separator lines and returns what lies between them, without
// the separators. Text before the first separator is dropped, and two separators in a row give an
// empty record.
std::vector<std::string> Records(const std::string& mailbox) {
  std::vector<std::string> records;
  size_t pos = 0;
  while ((pos = mailbox.find("\x01\x01\x01\n", pos)) != std::string::npos) {
    size_t next = mailbox.find("\x01\x01\x01\n", pos + 4);
    // With separators at 0 and 100 the first record starts at 4 and is 96 long. The last record
    // has no next separator, and npos as the length takes the rest.
    records.push_back(mailbox.substr(pos + 4, next == std::string::npos ? next : next - pos - 4));
    // Steps over the separator just found, or the search would find it again for ever.
    pos += 4;
  }
  return records;
}

// Returns the first line that begins with start, without its line end, or "" if there is none. The
// line end put before start keeps it from matching inside a line, but also means the record's very
// first line is never found.
std::string Line(const std::string& record, const std::string& start) {
  size_t at = record.find("\n" + start);
  if (at == std::string::npos) return "";
  // In "A: 1\nSubject: Hi\n" the match is at 4 and the next line end at 16, so 11 characters are
  // taken from 5.
  return record.substr(at + 1, record.find('\n', at + 1) - at - 1);
}

TEST_F(ComposeScreen, UuencodedEnclosureGoesOutAsOneMessagePerPart) {
  std::vector<std::string> parts;
  std::string subjectAfter;
  whileEditing = [&] {
    // The enclosure's parts are work files; the edited text holds part 1.
    for (int k = 1; k <= 3; ++k) {
      parts.push_back(WorkFilePath("$$$$" + std::to_string(k) + ".uue"));
      FilePtr f = DosOpenPtr(parts.back(), "wb");
      fputs(k == 2 ? "M part two\n" : k == 3 ? "M part three\n" : "M part one\n", f.get());
    }
    EnclosureState& e = gComposeState.enclosure;
    e.kind = EnclosureState::Kind::Uuencoded;
    e.files = parts;
  };
  extraSetup = [this, &subjectAfter, inner = extraSetup] {
    inner();
    gComposeHooks.newMailCheck = [&subjectAfter] { subjectAfter = gOutgoingHeader.subject; };
  };
  EXPECT_EQ(Run("<A-m>sroot<Tab>Files<Enter><F10>x"), 0);
  std::vector<std::string> records = Records(dir.Read("mail/root"));
  ASSERT_EQ(records.size(), 3u);
  std::vector<std::string> ids;
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(Line(records[k], "Subject:"),
              "Subject: Files (Part " + std::to_string(k + 1) + " of 3)");
    ids.push_back(Line(records[k], "Message-ID:"));
  }
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[1], ids[2]);
  EXPECT_NE(records[0].find("\n\nHello root.\n"), std::string::npos);  // the edited text
  EXPECT_NE(records[1].find("\n\nM part two\n"), std::string::npos);
  EXPECT_NE(records[2].find("\n\nM part three\n"), std::string::npos);
  // The part files go with the composition; the subject is the one typed.
  for (const std::string& part : parts) EXPECT_FALSE(std::filesystem::exists(part)) << part;
  EXPECT_EQ(subjectAfter, "Files");
  // The saved copies keep 20 lines of each part and say so.
  EXPECT_NE(dir.Read("users/bob/OUTFILE.ML").find("[partial uuencoded file saved]"),
            std::string::npos);
}

TEST_F(ComposeScreen, ReplyModeCopiesTheAnsweredMessageForTheReferenceWindow) {
  std::string reference;
  whileEditing = [&reference] {
    // The lines made for the reference window, each with its line end.
    TextLines lines;
    TakeReferenceText(lines);
    TextBuffer t;
    ResetText(t, std::move(lines));
    reference = WholeText(t) + "\n";
  };
  extraSetup = [this, inner = extraSetup] {
    inner();
    BindKey(kKeyF8, [] {
      gComposeState = ComposeState{};
      gComposeState.mode = ComposeMode::Reply;
      ASSERT_TRUE(ListedMessageRef(0, gComposeState.answered));
      ASSERT_EQ(gComposeState.answered.record.offset, 4u);  // after the separator line
      PrepareOutgoingHeader(OutgoingKind::NewMessage);
      gOutgoingHeader.to = "root";
      gOutgoingHeader.subject = "Re: Hello Bob";
      ComposeMessage();
    });
  };
  EXPECT_EQ(Run("<F8><Enter><F10>x"), 0);
  BindKey(kKeyF8, nullptr);
  EXPECT_EQ(reference, std::string(kBobMailbox).substr(4));
  EXPECT_NE(dir.Read("mail/root").find("Subject: Re: Hello Bob\n"), std::string::npos);
}

// Several recipients in one field are checked one by one: the one nobody
// knows is named, the dialog stays, and with it taken out the others all
// get the message.
TEST_F(ComposeScreen, EachRecipientOfAFieldIsCheckedAndTheUnknownOneNamed) {
  dir.Write("kovala/password",
            std::string(kPasswords) + "alice|w|102|102|Alice|K:/users/alice|\r\n");
  EXPECT_EQ(Run("<A-m>snosuchuser staff alice x@far.dom<Tab>Hi<Enter><F11><Enter><F11>"
                "<Home>" +
                Keys("<Del>", 11) +
                "<Enter>"
                "<F11><Esc><F10>x<Enter>"),
            0);
  EXPECT_TRUE(Shot(0, "Local user 'nosuchuser' not found")) << shots[0];
  EXPECT_TRUE(Shot(1, "Send Mail Header")) << shots[1];
  EXPECT_EQ(editorRuns, 1);
  for (const char* box : {"mail/root", "mail/bob", "mail/alice"})
    EXPECT_EQ(Line(Records(dir.Read(box)).back(), "To:"), "To: root,bob,alice,x@far.dom") << box;
  EXPECT_EQ(dir.Files("spool/hub/C").size(), 1u);
}

// An alias whose addresses make the field longer than a header field holds
// is refused in the dialog, which stays: the header edit window would cut
// the field, leaving out recipients or keeping a piece of an address.
TEST_F(ComposeScreen, AnAliasTooLongForItsFieldIsRefusedInTheDialog) {
  std::string many;
  for (int i = 1; i <= 30; ++i)
    many += (i > 1 ? "," : "") + ("user" + std::to_string(i)) + "@far.dominion.example";
  dir.Write("kovala/alias", "staff   root,bob\nmany   " + many + "\n");
  EXPECT_EQ(Run("<A-m>smany<Tab>Hi<Enter><F11><Enter><F11><Esc><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "Too many recipients for one field")) << shots[0];
  EXPECT_TRUE(Shot(0, std::to_string(many.size()) + " characters, 511 at most.")) << shots[0];
  EXPECT_TRUE(Shot(1, "Send Mail Header")) << shots[1];
  EXPECT_EQ(editorRuns, 0);
  EXPECT_FALSE(dir.Exists("spool/hub"));
}

// A broken address is refused in the dialog by its whole text, never cut
// or queued.
TEST_F(ComposeScreen, AnAddressWithAPartMissingIsRefusedInTheDialog) {
  EXPECT_EQ(Run("<A-m>s\"joe smith\"@far.dom root<Tab>Hi<Enter><F11><Enter>"
                "<Home>" +
                Keys("<Del>", 20) + "user@ root<Enter><F11><Enter><Esc><F10>x"),
            0);
  EXPECT_TRUE(Shot(0, "`\"joe smith\"@far.dom'")) << shots[0];
  EXPECT_TRUE(Shot(1, "`user@'")) << shots[1];
  EXPECT_TRUE(Shot(1, "no host name after '@'")) << shots[1];
  EXPECT_EQ(editorRuns, 0);
  EXPECT_FALSE(dir.Exists("spool/hub"));
}

TEST_F(ComposeScreen, HeaderEditRewritesTheHeaderOnCtrlEnterOnly) {
  std::vector<std::string> headers;
  whileEditing = [&headers] {
    // Returns once the keys have closed the header window, so the file read next already shows the
    // outcome.
    gEditorHooks.editHeader();
    headers.push_back(ScratchDir::ReadFile(WorkFilePath(kHeaderWorkFile)));
    gEditorHooks.editHeader();
    headers.push_back(ScratchDir::ReadFile(WorkFilePath(kHeaderWorkFile)));
  };
  // First edit: the subject changed and accepted; second: changed and left.
  EXPECT_EQ(Run("<A-m>sroot<Tab>Old<Enter>"
                "<Tab><End><BS><BS><BS>New<Enter><F11><C-Enter>"
                "<Tab><End><BS><BS><BS>Odd<Esc><F10>x"),
            0);
  EXPECT_TRUE(Shot(0, "Message Header Edit")) << shots[0];
  EXPECT_TRUE(Shot(0, "Esc => Quit         Ctrl-Enter => Accept"));
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_NE(headers[0].find("\nSubject: New\n"), std::string::npos) << headers[0];
  EXPECT_EQ(headers[1], headers[0]);
  EXPECT_EQ(Line(dir.Read("mail/root"), "Subject:"), "Subject: New");
}

// A send killed half way (after root's copy, at the job for hub): the next
// Mail > Send offers the message naming root as one who has it, and Yes
// brings it back with root taken out of To; root gets no second copy.
TEST_F(ComposeScreen, AfterAKillMidSendTheOfferLeavesOutWhoHasIt) {
  whileEditing = [this] {
    CheckpointData kept{gOutgoingHeader, text};
    ASSERT_TRUE(ReplaceFileSafely(CheckpointPath(), EncodeCheckpoint(kept)));
  };
  pid_t child = fork();
  if (child == 0) {
    WriteFault fault;
    fault.failAtWrite = 1;
    fault.stopDead = true;  // as kill -9 at the first write of hub's job
    fault.onlyPathsWith = "/spool/hub/";
    ArmWriteFault(fault);
    Run("<A-m>sroot,x@far.dom<Tab>Plans<Enter><F10>x");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 137);  // killed at that write
  ASSERT_NE(dir.Read("mail/root").find("Hello root."), std::string::npos);
  ASSERT_TRUE(dir.Exists("users/bob/compose.ckp"));

  whileEditing = nullptr;
  EXPECT_EQ(Run("<A-m>s<F11>y<F11><Enter><F10>x<Enter>"), 0);
  EXPECT_TRUE(Shot(0, "Already sent to:")) << shots[0];
  EXPECT_TRUE(Shot(0, "  root")) << shots[0];
  EXPECT_TRUE(Shot(1, "x@far.dom")) << shots[1];
  EXPECT_FALSE(Shot(1, "root,x@far.dom")) << shots[1];
  const std::string root = dir.Read("mail/root");
  EXPECT_EQ(std::count(root.begin(), root.end(), '\x01'), 3) << root;
  EXPECT_EQ(dir.Files("spool/hub/C").size(), 1u);
  EXPECT_FALSE(dir.Exists("users/bob/compose.ckp"));
  EXPECT_FALSE(dir.Exists("users/bob/compose.ckp.sent"));
}

// A recipient refused at send time: the others get it, the box says the
// message comes back for the refused one, and the next Mail > Send offers
// it with only them left in the header.
TEST_F(ComposeScreen, ARefusedRecipientsMessageComesBackForThemAlone) {
  whileEditing = [this] {
    CheckpointData kept{gOutgoingHeader, text};
    ASSERT_TRUE(ReplaceFileSafely(CheckpointPath(), EncodeCheckpoint(kept)));
  };
  dir.Write("kovala/domain", "far.dom hub\n");
  EXPECT_EQ(Run("<A-m>sroot,x@nowhere.zz<Tab>Plans<Enter><F11><Enter><F11><Enter>"
                "<A-m>s<F11><Esc><F10>x"),
            0);
  EXPECT_TRUE(Shot(1, "Not every recipient got the message.")) << shots[1];
  EXPECT_TRUE(Shot(1, "Mail > Send brings the message back for them.")) << shots[1];
  EXPECT_TRUE(Shot(2, "Already sent to:")) << shots[2];
  EXPECT_NE(dir.Read("users/bob/dead.letter").find("X-Not-Sent-To: x@nowhere.zz\n"),
            std::string::npos);
  EXPECT_TRUE(dir.Exists("users/bob/compose.ckp"));  // Esc kept it
}

// A header file that cannot be written: nothing could be sent, and nothing
// is typed yet, so the editor is not opened and the notice says why.
TEST_F(ComposeScreen, AHeaderFileThatCannotBeWrittenOpensNoEditor) {
  WriteFault fault;
  fault.failAtWrite = 1;
  fault.onlyPathsWith = "/$$$.$$$";
  ArmWriteFault(fault);
  EXPECT_EQ(Run("<A-m>sroot<Tab>Plans<Enter><F11><Enter><F10>x"), 0);
  DisarmWriteFault();
  ASSERT_TRUE(WriteFaultFired());
  EXPECT_TRUE(Shot(0, "Can't write temporary output file!")) << shots[0];
  EXPECT_TRUE(Shot(0, "the editor is not opened")) << shots[0];
  EXPECT_EQ(editorRuns, 0);
  EXPECT_FALSE(dir.Exists("mail/root"));
  EXPECT_FALSE(dir.Exists("users/bob/dead.letter"));
}

// A header rewrite of Edit Header that fails keeps the header file, the
// window and the fields the send takes its recipients from as they were.
TEST_F(ComposeScreen, AHeaderRewriteThatFailsKeepsTheOldHeader) {
  std::string before, after;
  whileEditing = [&] {
    before = ScratchDir::ReadFile(WorkFilePath(kHeaderWorkFile));
    WriteFault fault;
    fault.failAtWrite = 1;
    fault.onlyPathsWith = "/$$$.$$$";
    ArmWriteFault(fault);
    gEditorHooks.editHeader();
    DisarmWriteFault();
    after = ScratchDir::ReadFile(WorkFilePath(kHeaderWorkFile));
  };
  EXPECT_EQ(Run("<A-m>sroot<Tab>Old<Enter>"
                "<End><BS><BS><BS><BS>bob<Tab><End><BS><BS><BS>New<C-Enter><F11><Enter><F10>x"),
            0);
  ASSERT_TRUE(WriteFaultFired());
  EXPECT_TRUE(Shot(0, "The header stays as it was.")) << shots[0];
  EXPECT_NE(before.find("\nSubject: Old\n"), std::string::npos) << before;
  EXPECT_EQ(after, before);
  EXPECT_EQ(Line(dir.Read("mail/root"), "Subject:"), "Subject: Old");
  EXPECT_EQ(Line(dir.Read("mail/root"), "To:"), "To: root");
  EXPECT_EQ(dir.Read("mail/bob").find("Hello root."), std::string::npos);
}

// Accepting the header edit window takes its fields as the dialog's Okay
// does: two addresses separated by a blank stay two, and a name nobody
// knows is refused by name with the window kept open, Esc then leaving the
// header as it was accepted before.
TEST_F(ComposeScreen, TheHeaderEditWindowChecksItsFieldsAsTheDialogDoes) {
  std::vector<std::string> headers;
  whileEditing = [&] {
    for (int i = 0; i < 2; ++i) {
      gEditorHooks.editHeader();
      headers.push_back(ScratchDir::ReadFile(WorkFilePath(kHeaderWorkFile)));
    }
  };
  EXPECT_EQ(Run("<A-m>sroot<Tab>Plans<Enter>"
                "<End><BS><BS><BS><BS>kari@nordhub.example.net jim@oakbox.example.org<C-Enter>"
                "<End> nobody<C-Enter><F11><Enter><F11><Esc><F10>x<Enter>"),
            0);
  EXPECT_TRUE(Shot(0, "Local user 'nobody' not found")) << shots[0];
  EXPECT_TRUE(Shot(1, "Message Header Edit")) << shots[1];  // still open after the notice
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_NE(headers[0].find("\nTo: kari@nordhub.example.net,jim@oakbox.example.org\n"),
            std::string::npos)
      << headers[0];
  EXPECT_EQ(headers[1], headers[0]);
  // One job for the two, each its own rmail argument.
  std::vector<std::string> jobs = dir.Files("spool/hub/D");
  std::string rmail;
  for (const std::string& name : jobs) {
    std::string data = dir.Read("spool/hub/D/" + name);
    size_t at = data.find("C rmail ");
    if (at != std::string::npos) rmail = data.substr(at, data.find('\n', at) - at);
  }
  EXPECT_EQ(rmail, "C rmail kari@nordhub.example.net jim@oakbox.example.org");
  EXPECT_FALSE(dir.Exists("mail/root"));
}

TEST_F(ComposeScreen, TheHeaderWindowFollowsAResizeAcrossTheScreen) {
  // With "Subject: " the line is 99 columns long: too long for 80, but it fits in 120.
  const std::string subject(90, 's');
  std::vector<std::vector<std::string>> screens;
  whileEditing = [&screens] {
    // Wider than at the start, then narrower, then back to 80 columns.
    for (auto [rows, cols] : {std::pair{25, 120}, std::pair{25, 60}, std::pair{25, 80}}) {
      ScreenResizeForTest(rows, cols);
      Event ev;
      ev.kind = EventKind::Resize;
      ev.row = rows;
      ev.col = cols;
      PostEvent(ev);
      DispatchNextEvent(0);
      screens.push_back(ScreenLines());
    }
  };
  EXPECT_EQ(Run("<A-m>sroot<Tab>" + subject + "<Enter><F10>x<Enter>"), 0);
  ASSERT_EQ(screens.size(), 3u);
  // Rows 3 to 12 across the whole width; the line cut at 80 columns when
  // the window opened is whole once the screen is wide enough for it.
  const std::string& wide = screens[0][3];
  ASSERT_EQ(wide.size(), 120u);
  // char may be signed, and the byte would then compare as a negative number without the cast.
  EXPECT_EQ(static_cast<uint8_t>(wide[0]), 0xC9);
  EXPECT_EQ(static_cast<uint8_t>(wide[119]), 0xBB);
  bool whole = false;
  for (int row = 4; row < 12; ++row)
    if (screens[0][row].find("Subject: " + subject) != std::string::npos) whole = true;
  EXPECT_TRUE(whole);
  EXPECT_EQ(static_cast<uint8_t>(screens[0][12][119]), 0xBC);
  const std::string& narrow = screens[1][3];
  ASSERT_EQ(narrow.size(), 60u);
  // The corner must move with the width: column 119 before, 59 now, and 79 after the last resize.
  EXPECT_EQ(static_cast<uint8_t>(narrow[59]), 0xBB);
  EXPECT_EQ(static_cast<uint8_t>(screens[1][12][59]), 0xBC);
  EXPECT_EQ(static_cast<uint8_t>(screens[2][3][79]), 0xBB);
}

TEST_F(ComposeScreen, QuoteWindowAsksAndNeverShowsTheSameQuoteTwiceInARow) {
  dir.Write("users/quotes", "2\nfirst quote\n-----\nsecond quote\n-----\n");
  dir.Write("users/bob/sig", "Bob\n$rand=?K:\\users\\quotes\n");
  // Written over the settings from SetUp, to turn the signature on.
  WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\nSite=mysite\r\nDomain=my.dom\r\n",
           "\r\n[User:bob]\r\nUseSig=1\r\nSigSize=0\r\nSigFile=K:\\users\\bob\\sig\r\n");
  EXPECT_EQ(Run("<A-m>sroot<Tab>Hi<Enter><F11>n<F11>y<F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u) << dir.Read("mail/root");
  EXPECT_TRUE(Shot(0, "Accept Quote? [Y/N/Esc]")) << shots[0];
  bool firstShown = Shot(0, "first quote");
  // True only if exactly one of the two quotes is on the screen.
  EXPECT_NE(firstShown, Shot(0, "second quote"));
  // Which quote comes first is left open, so the rest is worked out from it: if "first quote" is
  // refused with n, "second quote" must be offered, and y puts that one under "Bob".
  EXPECT_TRUE(Shot(1, firstShown ? "second quote" : "first quote")) << shots[1];
  std::string root = dir.Read("mail/root");
  EXPECT_NE(root.find(firstShown ? "Bob\nsecond quote\n" : "Bob\nfirst quote\n"), std::string::npos)
      << root;
}

}  // namespace
