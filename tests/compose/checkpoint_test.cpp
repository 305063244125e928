// The composition checkpoint: its bytes, the safe replacement, the keeper's
// timing and signals, and the offer at the next composition.
#include "compose/checkpoint.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "compose/checkpoint_internal.h"
#include "compose/compose.h"
#include "config/session.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "kit/screen.h"
#include "platform/dos_file.h"
#include "platform/termination.h"
#include "scratch_dir.h"

namespace {

CheckpointData Sample() {
  CheckpointData d;
  OutgoingHeader& h = d.header;
  h.title = "Send Mail Header";
  h.to = "alice@wonder.example,carol";
  h.from = "bob@kovala.example   (Bob)";
  h.subject = "Lunch\non Friday";  // a line break inside a field survives
  h.cc = "dave";
  h.bcc = "eve";
  h.returnReceiptTo = "bob";
  h.replyTo = "bob@kovala.example";
  h.fromLine = "alice@wonder.example";
  h.organization = "Kovala";
  h.inReplyTo = "<1234@wonder.example>";
  h.mailerLine = "X-Mailer:  Kovala/uucp Version 1.27";
  d.text = std::string("Dear Alice,\n\tsee you\r\nbytes: \x01\xff", 33) + std::string(1, '\0') +
           "\nend\n";
  return d;
}

bool SameHeader(const OutgoingHeader& a, const OutgoingHeader& b) {
  return a.title == b.title && a.to == b.to && a.from == b.from && a.subject == b.subject &&
         a.cc == b.cc && a.bcc == b.bcc && a.returnReceiptTo == b.returnReceiptTo &&
         a.replyTo == b.replyTo && a.fromLine == b.fromLine && a.organization == b.organization &&
         a.inReplyTo == b.inReplyTo && a.mailerLine == b.mailerLine;
}

TEST(CheckpointBytes, EveryFieldAndEveryByteSurvivesTheRoundTrip) {
  CheckpointData in = Sample();
  CheckpointData out;
  ASSERT_TRUE(DecodeCheckpoint(EncodeCheckpoint(in), out));
  EXPECT_TRUE(SameHeader(in.header, out.header));
  EXPECT_EQ(out.text, in.text);
}

TEST(CheckpointBytes, EveryCutOfTheFileIsRefused) {
  std::string bytes = EncodeCheckpoint(Sample());
  CheckpointData out;
  for (size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_FALSE(DecodeCheckpoint(bytes.substr(0, n), out)) << "cut at " << n;
  }
  EXPECT_FALSE(DecodeCheckpoint(bytes + "x", out));
}

class CheckpointFiles : public ::testing::Test {
 protected:
  ScratchDir dir;
  void SetUp() override {
    gState = ProgramState();
    gState.userName = "bob";
    gState.paths.uDir = dir.path + "/users";
    gOutgoingHeader = Sample().header;
  }
  void TearDown() override {
    EndCheckpoints(true);
    DisarmWriteFault();
    SetCheckpointSignalExit(nullptr);
  }
  std::string Path() const { return dir.path + "/users/bob/compose.ckp"; }
  std::string SavedText() const {
    CheckpointData d;
    return DecodeCheckpoint(ScratchDir::ReadFile(Path()), d) ? d.text : "<none>";
  }
};

// The keeper writes the text into the file piece by piece, from where the
// lines are: the file holds exactly the bytes EncodeCheckpoint makes, for a
// text of one piece, of many and of none; a text that changes between its
// two readings leaves the last good file in place.
TEST_F(CheckpointFiles, TheTextWrittenInPiecesGivesTheEncodedBytes) {
  const CheckpointData sample = Sample();
  std::string large;
  for (int i = 0; i < 20000; ++i) large += "line " + std::to_string(i) + " of a long text\n";
  for (const std::string& text : {sample.text, large, std::string()}) {
    FileReplacement file;
    ASSERT_TRUE(BeginCheckpointFile(Path(), file));
    WriteCheckpointFile(file, sample.header, [&](const CheckpointTextPut& put) {
      for (size_t at = 0; at < text.size(); at += 7) put(std::string_view(text).substr(at, 7));
    });
    ASSERT_TRUE(FinishCheckpointFile(file));
    EXPECT_EQ(ScratchDir::ReadFile(Path()), EncodeCheckpoint({sample.header, text}));
  }
  int readings = 0;
  FileReplacement file;
  ASSERT_TRUE(BeginCheckpointFile(Path(), file));
  WriteCheckpointFile(file, sample.header,
                      [&](const CheckpointTextPut& put) { put(++readings == 1 ? "a" : "ab"); });
  EXPECT_FALSE(FinishCheckpointFile(file));
  EXPECT_EQ(ScratchDir::ReadFile(Path()), EncodeCheckpoint({sample.header, std::string()}));
}

TEST_F(CheckpointFiles, LivesInTheUsersDirectoryReadableByTheOwnerOnly) {
  EXPECT_EQ(CheckpointPath(), Path());
  ASSERT_TRUE(ReplaceFileSafely(Path(), EncodeCheckpoint(Sample())));
  struct stat st;
  ASSERT_EQ(stat(Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  CheckpointData back;
  ASSERT_TRUE(ReadCheckpoint(back));
  EXPECT_EQ(back.text, Sample().text);
}

TEST_F(CheckpointFiles, NoUsableUserNoCheckpoint) {
  for (const char* name : {"", "..", "a/b", "a\\b"}) {
    gState.userName = name;
    EXPECT_EQ(CheckpointPath(), "") << name;
  }
}

TEST_F(CheckpointFiles, AFailedWriteLeavesTheLastGoodCheckpointWhole) {
  ASSERT_TRUE(ReplaceFileSafely(Path(), "old checkpoint"));
  ArmWriteFault(WriteFault{1, ENOSPC});
  errno = 0;
  EXPECT_FALSE(ReplaceFileSafely(Path(), std::string(100000, 'n')));
  EXPECT_EQ(errno, ENOSPC);  // the full disk struck
  DisarmWriteFault();
  EXPECT_EQ(dir.Read("users/bob/compose.ckp"), "old checkpoint");
  EXPECT_FALSE(dir.Exists("users/bob/compose.ck~"));
}

TEST_F(CheckpointFiles, DyingInTheMiddleOfAWriteLeavesTheLastGoodCheckpoint) {
  ASSERT_TRUE(ReplaceFileSafely(Path(), "old checkpoint"));
  pid_t child = fork();
  if (child == 0) {
    ArmWriteFault(WriteFault{1, EIO, true});
    ReplaceFileSafely(Path(), std::string(100000, 'n'));
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 137);  // stopped dead at the write
  EXPECT_EQ(dir.Read("users/bob/compose.ckp"), "old checkpoint");
}

TEST_F(CheckpointFiles, FirstChangeIsWrittenAtOnceLaterOnesWithinTheMaximumAge) {
  std::string text = "a\n";
  BeginCheckpoints([&](const CheckpointTextPut& put) { put(text); });
  EXPECT_FALSE(dir.Exists("users/bob/compose.ckp"));  // nothing typed, nothing kept
  // Without a screen the first change waits for a tick like the others.
  NoteTextChanged();
  CheckpointTick(kCheckpointMaxAgeMs);
  WaitForCheckpointWriter();
  EXPECT_EQ(SavedText(), "a\n");

  text = "ab\n";
  NoteTextChanged();
  CheckpointTick(kCheckpointMaxAgeMs + 1000);  // too soon after the last write
  WaitForCheckpointWriter();
  EXPECT_EQ(SavedText(), "a\n");
  CheckpointTick(2 * kCheckpointMaxAgeMs - 1);  // within the age every change is in
  WaitForCheckpointWriter();
  EXPECT_EQ(SavedText(), "ab\n");

  unsigned writes = CheckpointWrites();
  CheckpointTick(10 * kCheckpointMaxAgeMs);  // no change: no write
  WaitForCheckpointWriter();
  EXPECT_EQ(CheckpointWrites(), writes);
}

TEST_F(CheckpointFiles, EndingKeepsOrRemovesIt) {
  std::string text = "unfinished\n";
  BeginCheckpoints([&](const CheckpointTextPut& put) { put(text); });
  NoteTextChanged();
  EndCheckpoints(true);  // not finished: the latest text is kept
  EXPECT_EQ(SavedText(), "unfinished\n");

  BeginCheckpoints([&](const CheckpointTextPut& put) { put(text); });
  NoteTextChanged();
  CheckpointTick(kCheckpointMaxAgeMs, true);
  EndCheckpoints(false);  // sent or abandoned
  EXPECT_FALSE(dir.Exists("users/bob/compose.ckp"));
}

TEST_F(CheckpointFiles, TerminatingSignalWritesTheLatestTextBeforeTheProgramEnds) {
  for (int sig : {SIGHUP, SIGTERM}) {
    std::string text = "first\n";
    BeginCheckpoints([&](const CheckpointTextPut& put) { put(text); });
    NoteTextChanged();
    CheckpointTick(kCheckpointMaxAgeMs, true);
    text = "typed just before the signal\n";
    NoteTextChanged();
    int ended = 0;
    SetCheckpointSignalExit([&](int s) { ended = s; });
    raise(sig);
    EXPECT_TRUE(HandlePendingCheckpointSignal());
    EXPECT_EQ(ended, sig);
    EXPECT_EQ(SavedText(), "typed just before the signal\n");
    EXPECT_FALSE(HandlePendingCheckpointSignal());
    EndCheckpoints(true);
  }
}

TEST_F(CheckpointFiles, TheRealSignalEndsTheProgramWithTheCheckpointWritten) {
  pid_t child = fork();
  if (child == 0) {
    std::string text = "killed while typing\n";
    BeginCheckpoints([&](const CheckpointTextPut& put) { put(text); });
    NoteTextChanged();
    raise(SIGTERM);
    HandlePendingCheckpointSignal();
    _exit(0);  // not reached: the signal ends the program
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(SavedText(), "killed while typing\n");
}

TEST_F(CheckpointFiles, TheSignalAlsoRunsTheProgramsShutdownCallbacks) {
  // The mailer catches the signals for its own orderly end (kill_not, the
  // remembered user, the terminal); the checkpoint comes first, then those.
  std::string marker = dir / "shutdown_ran";
  pid_t child = fork();
  if (child == 0) {
    CatchTerminationSignals();
    AddShutdownCallback([&] { dir.Write("shutdown_ran", "ran"); });
    std::string text = "typed before the hang-up\n";
    BeginCheckpoints([&](const CheckpointTextPut& put) { put(text); });
    NoteTextChanged();
    raise(SIGHUP);
    HandlePendingCheckpointSignal();
    _exit(0);  // not reached: the signal ends the program
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGHUP);
  EXPECT_EQ(SavedText(), "typed before the hang-up\n");
  EXPECT_EQ(ScratchDir::ReadFile(marker), "ran");
}

// The offer runs a message box on the memory screen.
class CheckpointOfferTest : public CheckpointFiles {
 protected:
  void SetUp() override {
    CheckpointFiles::SetUp();
    KitStartOptions o;
    o.backend = BackendKind::Memory;
    KitStart(o);
    DropRestoredText();
  }
  void TearDown() override {
    KitStop();
    CheckpointFiles::TearDown();
  }
  // A checkpoint as a composition writes it: header fields of printable
  // characters.
  static CheckpointData Saved() {
    CheckpointData d = Sample();
    d.header.subject = "Lunch on Friday";
    return d;
  }
  void Save(const CheckpointData& d = Saved()) {
    ASSERT_TRUE(ReplaceFileSafely(Path(), EncodeCheckpoint(d)));
  }
  // What the new composition prepared before the offer.
  static void Prepare() {
    ClearOutgoingHeader();
    gOutgoingHeader.title = "Reply to Mail Message";
    gOutgoingHeader.from = "bob@kovala.example   (Bob Prepared)";
    gOutgoingHeader.mailerLine = "X-Mailer:  Kovala/uucp Version 1.27";
    gOutgoingHeader.to = "prepared@wonder.example";
  }
};

TEST_F(CheckpointOfferTest, NothingSavedNothingAsked) {
  EXPECT_EQ(OfferCheckpoint(), CheckpointChoice::None);
  std::string text;
  EXPECT_FALSE(TakeRestoredText(text));
}

TEST_F(CheckpointOfferTest, YesBringsBackTheHeaderAndTheText) {
  Save();
  Prepare();
  std::string screen;
  BindKey(kKeyF11, [&] { screen = ScreenText(); });
  ScriptKeys("<F11>y");
  EXPECT_EQ(OfferCheckpoint(), CheckpointChoice::Restored);
  EXPECT_NE(screen.find("alice@wonder.example,carol"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Lunch"), std::string::npos);
  EXPECT_NE(screen.find("Dear Alice,"), std::string::npos);
  // The fields the header dialog shows come back; the title, From, the
  // X-Mailer line and the envelope address stay the new composition's own.
  OutgoingHeader expected = Saved().header;
  expected.title = "Reply to Mail Message";
  expected.from = "bob@kovala.example   (Bob Prepared)";
  expected.fromLine = "";
  EXPECT_TRUE(SameHeader(gOutgoingHeader, expected));
  std::string text;
  ASSERT_TRUE(TakeRestoredText(text));
  EXPECT_EQ(text, Sample().text);
  EXPECT_FALSE(TakeRestoredText(text));              // taken once
  EXPECT_TRUE(dir.Exists("users/bob/compose.ckp"));  // until sent or dropped
}

// A planted checkpoint: its From and X-Mailer line are never used (the
// header dialog does not show them), and a shown field with a line feed
// would add header lines of its own: the header is left out, the text
// comes back.
TEST_F(CheckpointOfferTest, APlantedHeaderNeverReachesTheMessage) {
  const struct {
    const char* name;
    void (*plant)(OutgoingHeader&);
    bool headerBack;
  } cases[] = {
      {"From and the X-Mailer line",
       [](OutgoingHeader& h) {
         h.from = "root@kovala.example   (System Administrator)";
         h.mailerLine = "X-Mailer: x\nX-Injected: yes";
         h.fromLine = "root@kovala.example";
       },
       true},
      {"a line feed in Subject",
       [](OutgoingHeader& h) { h.subject = "Hi\nFrom: root@kovala.example"; }, false},
      {"a carriage return in Reply-To", [](OutgoingHeader& h) { h.replyTo = "a\rb"; }, false},
      {"an escape in In-Reply-To", [](OutgoingHeader& h) { h.inReplyTo = "<x>\x1b[2J"; }, false},
      {"a DEL in To", [](OutgoingHeader& h) { h.to = "alice\x7f"; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckpointData planted = Saved();
    c.plant(planted.header);
    Save(planted);
    Prepare();
    std::string screen;
    BindKey(kKeyF11, [&] { screen = ScreenText(); });
    ScriptKeys("<F11>y");
    EXPECT_EQ(OfferCheckpoint(),
              c.headerBack ? CheckpointChoice::Restored : CheckpointChoice::RestoredText);
    BindKey(kKeyF11, nullptr);
    EXPECT_EQ(gOutgoingHeader.from, "bob@kovala.example   (Bob Prepared)");
    EXPECT_EQ(gOutgoingHeader.mailerLine, "X-Mailer:  Kovala/uucp Version 1.27");
    EXPECT_EQ(gOutgoingHeader.fromLine, "");
    EXPECT_EQ(gOutgoingHeader.to,
              c.headerBack ? "alice@wonder.example,carol" : "prepared@wonder.example");
    EXPECT_EQ(screen.find("only its text comes back") == std::string::npos, c.headerBack) << screen;
    std::string text;
    ASSERT_TRUE(TakeRestoredText(text));
    EXPECT_EQ(text, Saved().text);
    ReleaseCheckpointSlot();
  }
}

// A send of the message that was cut short left a record of who has it:
// the offer names them, and Yes takes out of To, Cc and Bcc every element
// whose recipients all have it (an alias that reached others stays) and
// hands back the keys of all of them, so the send skips them.
TEST_F(CheckpointOfferTest, WhoHasItIsNamedAndTakenOutOfTheHeader) {
  auto sent = [](RecipientField field, size_t index, const char* key, const char* shown) {
    RecordSent({.kind = SendRecord::Kind::Sent,
                .field = field,
                .index = index,
                .key = key,
                .shown = shown});
  };
  auto element = [](RecipientField field, size_t index, const char* text, size_t count) {
    RecordSent({.kind = SendRecord::Kind::Element,
                .field = field,
                .index = index,
                .element = text,
                .recipients = count});
  };
  Save();  // To alice@wonder.example,carol; Cc dave; Bcc eve
  ASSERT_TRUE(ClaimCheckpointSlot());
  BeginSentRecord();
  element(RecipientField::To, 0, "alice@wonder.example", 1);
  sent(RecipientField::To, 1, "L carol", "carol");
  element(RecipientField::To, 1, "carol", 1);
  element(RecipientField::Cc, 0, "dave", 2);  // an alias of two people
  sent(RecipientField::Cc, 0, "L dave", "dave");
  sent(RecipientField::Bcc, 0, "Q hub eve@hub", "eve@hub (via hub)");  // no element line yet
  EndSentRecord();
  ReleaseCheckpointSlot();
  EXPECT_TRUE(dir.Exists("users/bob/compose.ckp.sent"));

  Prepare();
  std::string screen;
  BindKey(kKeyF11, [&] { screen = ScreenText(); });
  ScriptKeys("<F11>y");
  EXPECT_EQ(OfferCheckpoint(), CheckpointChoice::Restored);
  EXPECT_NE(screen.find("Already sent to:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("carol, dave, eve@hub (via hub)"), std::string::npos) << screen;
  EXPECT_EQ(gOutgoingHeader.to, "alice@wonder.example");
  EXPECT_EQ(gOutgoingHeader.cc, "dave");
  EXPECT_EQ(gOutgoingHeader.bcc, "eve");
  EXPECT_EQ(TakeRestoredSentKeys(),
            (std::vector<std::string>{"L carol", "L dave", "Q hub eve@hub"}));
  EXPECT_TRUE(TakeRestoredSentKeys().empty());  // taken once

  // The checkpoint written anew (the composition went on): the record is
  // another checkpoint's and is not applied; removing the checkpoint takes
  // the record with it.
  ReleaseCheckpointSlot();
  Save();
  Prepare();
  screen.clear();
  ScriptKeys("<F11>y");
  EXPECT_EQ(OfferCheckpoint(), CheckpointChoice::Restored);
  EXPECT_EQ(screen.find("Already sent to:"), std::string::npos) << screen;
  EXPECT_EQ(gOutgoingHeader.to, "alice@wonder.example,carol");
  EXPECT_TRUE(TakeRestoredSentKeys().empty());
  RemoveCheckpoint();
  EXPECT_FALSE(dir.Exists("users/bob/compose.ckp.sent"));
}

// The box counts a text of one line in the singular, its title sits on the
// frame as every box's does, and a mail list in To reads as in the header.
TEST_F(CheckpointOfferTest, TheBoxReadsAsTheMessageWillForOneLineAndAMailList) {
  CheckpointData one = Saved();
  one.text = "Just this.\n";
  Save(one);
  std::string screen;
  BindKey(kKeyF11, [&] { screen = ScreenText(); });
  ScriptKeys("<F11><Esc>");
  EXPECT_EQ(OfferCheckpoint(), CheckpointChoice::Cancelled);
  EXPECT_NE(screen.find("Text:    1 line, \"Just this.\""), std::string::npos) << screen;
  EXPECT_NE(screen.find("\xCDUnfinished Message\xCD"), std::string::npos) << screen;

  // A mail list in To is named as the header names it.
  one.header.to = "alice," + dir.path + "/kovala/friends.lst";
  Save(one);
  ScriptKeys("<F11><Esc>");
  EXPECT_EQ(OfferCheckpoint(), CheckpointChoice::Cancelled);
  EXPECT_NE(screen.find("To:      alice,friends: ;"), std::string::npos) << screen;
}

TEST_F(CheckpointOfferTest, NoRemovesItCancelKeepsIt) {
  Save();
  ScriptKeys("<Esc>");
  EXPECT_EQ(OfferCheckpoint(), CheckpointChoice::Cancelled);
  EXPECT_TRUE(dir.Exists("users/bob/compose.ckp"));
  ScriptKeys("n");
  EXPECT_EQ(OfferCheckpoint(), CheckpointChoice::Declined);
  EXPECT_FALSE(dir.Exists("users/bob/compose.ckp"));
  std::string text;
  EXPECT_FALSE(TakeRestoredText(text));
}

// Sessions of the same user composing at once. Each other session is a
// child process of its own, so the locks meet as they do between two
// mailers; the child runs its part, answers one byte, and then waits for
// the test's word: 'e' ends its composition, anything else lets it die
// with the composition running. A question asked where the test scripted
// no keys ends the test program, so an offer that must not come is caught.
class CheckpointSessionsTest : public CheckpointOfferTest {
 protected:
  static constexpr unsigned kSessionLifeSeconds = 20;
  struct Session {
    pid_t pid = -1;
    int command = -1;  // the test writes here
    int answer = -1;   // the session writes here
  };
  void SetUp() override {
    CheckpointOfferTest::SetUp();
    ReleaseCheckpointSlot();  // a slot left from an earlier test
  }
  void TearDown() override {
    EndCheckpoints(false);
    ReleaseCheckpointSlot();
    CheckpointOfferTest::TearDown();
  }
  std::string Saved(const std::string& name) const {
    CheckpointData d;
    return dir.Exists("users/bob/" + name) && DecodeCheckpoint(dir.Read("users/bob/" + name), d)
               ? d.text
               : "<none>";
  }
  // Starts a session that waits for a byte on `start` (when given) and then
  // runs part.
  Session Start(std::function<char()> part, int start = -1) {
    int toChild[2], fromChild[2];
    EXPECT_EQ(pipe(toChild), 0);
    EXPECT_EQ(pipe(fromChild), 0);
    Session s;
    s.pid = fork();
    if (s.pid == 0) {
      // A test that fails in the middle leaves no session behind.
      alarm(kSessionLifeSeconds);
      close(toChild[1]);
      close(fromChild[0]);
      char c = 0;
      if (start >= 0 && read(start, &c, 1) != 1) _exit(2);
      char result = part();
      if (write(fromChild[1], &result, 1) != 1) _exit(2);
      if (read(toChild[0], &c, 1) == 1 && c == 'e') EndCheckpoints(false);
      _exit(0);
    }
    close(toChild[0]);
    close(fromChild[1]);
    s.command = toChild[1];
    s.answer = fromChild[0];
    return s;
  }
  static char Answer(const Session& s) {
    char c = 0;
    return read(s.answer, &c, 1) == 1 ? c : '?';
  }
  static void Finish(Session& s, char word) {
    EXPECT_EQ(write(s.command, &word, 1), 1);
    int status = 0;
    waitpid(s.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(s.command);
    close(s.answer);
  }
  // A composition that writes its text and keeps running.
  static char Compose(const std::string& text) {
    static std::string kept;
    kept = text;
    OfferCheckpoint();
    BeginCheckpoints([](const CheckpointTextPut& put) { put(kept); });
    NoteTextChanged();
    CheckpointTick(kCheckpointMaxAgeMs, true);
    WaitForCheckpointWriter();
    return 'w';
  }
  static char ChoiceLetter(CheckpointChoice c) {
    switch (c) {
      case CheckpointChoice::None:
        return 'N';
      case CheckpointChoice::Restored:
      case CheckpointChoice::RestoredText:
        return 'R';
      case CheckpointChoice::Declined:
        return 'D';
      default:
        return 'C';
    }
  }
};

TEST_F(CheckpointSessionsTest, TwoCompositionsOfOneUserKeepTheirOwnCheckpoints) {
  Session a = Start([] { return Compose("A's live text\n"); });
  ASSERT_EQ(Answer(a), 'w');
  EXPECT_EQ(Saved("compose.ckp"), "A's live text\n");

  // The second session is not offered the live text and writes beside it.
  std::string text = "B's text\n";
  EXPECT_EQ(OfferCheckpoint(), CheckpointChoice::None);
  BeginCheckpoints([&](const CheckpointTextPut& put) { put(text); });
  NoteTextChanged();
  CheckpointTick(kCheckpointMaxAgeMs, true);
  WaitForCheckpointWriter();
  EXPECT_EQ(CheckpointPath(), dir.path + "/users/bob/compose-2.ckp");
  EXPECT_EQ(Saved("compose-2.ckp"), "B's text\n");
  EXPECT_EQ(Saved("compose.ckp"), "A's live text\n");

  // Ending B (sent or abandoned) leaves A's.
  EndCheckpoints(false);
  EXPECT_EQ(Saved("compose-2.ckp"), "<none>");
  EXPECT_EQ(Saved("compose.ckp"), "A's live text\n");

  // B again, kept this time and its composition over: the next composition
  // of the user is offered B's, and declining it leaves A's alone.
  EXPECT_EQ(OfferCheckpoint(), CheckpointChoice::None);
  BeginCheckpoints([&](const CheckpointTextPut& put) { put(text); });
  NoteTextChanged();
  EndCheckpoints(true);
  ReleaseCheckpointSlot();
  EXPECT_EQ(Saved("compose-2.ckp"), "B's text\n");
  ScriptKeys("n");
  EXPECT_EQ(OfferCheckpoint(), CheckpointChoice::Declined);
  EXPECT_EQ(Saved("compose-2.ckp"), "<none>");
  EXPECT_EQ(Saved("compose.ckp"), "A's live text\n");

  // Ending A leaves B's.
  BeginCheckpoints([&](const CheckpointTextPut& put) { put(text); });
  NoteTextChanged();
  CheckpointTick(kCheckpointMaxAgeMs, true);
  WaitForCheckpointWriter();
  Finish(a, 'e');
  EXPECT_EQ(Saved("compose.ckp"), "<none>");
  EXPECT_EQ(Saved("compose-2.ckp"), "B's text\n");
}

TEST_F(CheckpointSessionsTest, ADeadSessionsCheckpointIsOfferedOnceToTwoSessionsStartingTogether) {
  Session dead = Start([] { return Compose("left by a dead session\n"); });
  ASSERT_EQ(Answer(dead), 'w');
  Finish(dead, 'd');  // dies with the composition running: its lock goes with it
  ASSERT_EQ(Saved("compose.ckp"), "left by a dead session\n");

  int go[2];
  ASSERT_EQ(pipe(go), 0);
  auto offer = [] {
    ScriptKeys("y");
    return ChoiceLetter(OfferCheckpoint());
  };
  Session x = Start(offer, go[0]);
  Session y = Start(offer, go[0]);
  ASSERT_EQ(write(go[1], "xy", 2), 2);  // both start at once
  std::string answers{Answer(x), Answer(y)};
  std::sort(answers.begin(), answers.end());
  EXPECT_EQ(answers, "NR");  // one brings it back, the other starts afresh
  // While both run, a third session is not offered it either.
  EXPECT_EQ(OfferCheckpoint(), CheckpointChoice::None);
  Finish(x, 'q');
  Finish(y, 'q');
  close(go[0]);
  close(go[1]);
  EXPECT_EQ(Saved("compose.ckp"), "left by a dead session\n");
}

}  // namespace
