// File > Save and File > PipeItem through the whole mailer on the memory
// screen: from the list (its selection) and from the message window (the
// message it shows), into the user's own files, and into a program run by
// the command interpreter.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "scoped_env.h"
#include "shell/mailer_run.h"
#include "support/work_files.h"
#include "working_dir.h"

namespace {

constexpr const char* kSeparator = "\x01\x01\x01\n";
constexpr const char* kFirst =
    "From alice Mon Dec 21 10:00:00 2026\nFrom: alice@wonder.example\nTo: bob\n"
    "Subject: Hello Bob\n\nHi.\nFrom the garden.\n";
constexpr const char* kSecond = "From: carol@example.org\nTo: bob\nSubject: Second\n\nb\na\nc\n";

// The first message as a saved record and as saved text.
std::string FirstAsRecord() {
  return std::string(kSeparator) + kFirst + "\n\n";
}
std::string FirstAsText() {
  return ">From alice Mon Dec 21 10:00:00 2026\r\n>From: alice@wonder.example\r\nTo: bob\r\n"
         "Subject: Hello Bob\r\n\r\nHi.\r\n>From the garden.\r\n\r\n\r\n";
}

// Marks of an unread message that has been saved, and of a read one.
constexpr const char* kSavedMarks = "US\xF9\xF9\xF9";
constexpr const char* kReadSavedMarks = "RS\xF9\xF9\xF9";

class MessageOutput : public MailerRun {
 protected:
  std::unique_ptr<ScopedWorkingDir> cwd;
  ScopedEnv comspec{"COMSPEC", nullptr};
  ScopedEnv shell{"SHELL", "/bin/sh"};
  ScopedEnv locale{"LC_ALL", "C"};
  std::vector<bool> workFileThere;  // F9: is the pipe's copy still there?
  std::vector<int> bells;           // F8: the bell rings so far

  void SetUp() override {
    MailerRun::SetUp();
    dir.Write("mail/bob", std::string(kSeparator) + kFirst + kSeparator + kSecond);
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n");
    std::filesystem::create_directories(dir / "users/bob");
    cwd = std::make_unique<ScopedWorkingDir>(dir / "cwd");
    extraSetup = [this] {
      BindKey(kKeyF9, [this] { workFileThere.push_back(DosExists(WorkFilePath(kPipeWorkFile))); });
      BindKey(kKeyF8, [this] { bells.push_back(BeepCount()); });
    };
  }
  void TearDown() override {
    DisarmWriteFault();
    cwd.reset();
    MailerRun::TearDown();
  }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(dir / rel); }
  // File > Save of the list's selection with `typed` in the entry, then
  // `then` (the answer to a question, more keys), then Exit.
  int Save(const std::string& typed, const std::string& then = "") {
    return Run("<F10>s<C-y>" + typed + "<Enter>" + then + "<F10>x");
  }
};

}  // namespace

// The name typed, the files already there and the answer to the question
// decide where the message goes and in which form.
TEST_F(MessageOutput, TheSaveRulesChooseTheFileAndItsFormat) {
  const std::string oldRecord = std::string(kSeparator) + "Subject: old\n\nold\n";
  struct Case {
    const char* name;
    const char* typed;
    const char* existing;  // a file of the user's folder, "" for none
    std::string before;
    const char* answer;
    const char* target;
    std::string expected;
  } cases[] = {
      {"new file, Yes: a mailbox file named .ML", "keep", "", "", "y", "users/bob/keep.ML",
       FirstAsRecord()},
      {"new file, No: a text file with CR LF", "keep", "", "", "n", "users/bob/keep",
       FirstAsText()},
      {"keep.ML exists: no question, appended there", "keep", "keep.ML", oldRecord, "",
       "users/bob/keep.ML", oldRecord + FirstAsRecord()},
      {"first byte Ctrl-A: mailbox format whatever the name", "K:/users/bob/notes.txt", "notes.txt",
       oldRecord, "", "users/bob/notes.txt", oldRecord + FirstAsRecord()},
      {"any other file: text", "plain", "plain", "old text", "", "users/bob/plain",
       "old text\r\n" + FirstAsText()},
      {"a DOS end mark is cut off first", "keep.ml", "keep.ml",
       oldRecord + std::string(130, 'x') + "\n\x1a", "", "users/bob/keep.ml",
       oldRecord + std::string(130, 'x') + "\n" + FirstAsRecord()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir / "users/bob");
    std::filesystem::create_directories(dir / "users/bob");
    if (*c.existing) dir.Write(std::string("users/bob/") + c.existing, c.before);
    shots.clear();
    ASSERT_EQ(Save(c.typed, c.answer + std::string("<F11>")), 0);
    EXPECT_EQ(dir.Read(c.target), c.expected);
    EXPECT_FALSE(Exists("users/keep") || Exists("users/keep.ML"));  // never the shared u_dir
    EXPECT_TRUE(Shot(0, kSavedMarks)) << shots[0];
  }
}

// Cancel keeps the dialog open; the first dialog offers the saved-mail
// file in upper case, the next one the name the first save used.
TEST_F(MessageOutput, CancelKeepsTheDialogAndTheNextSaveOffersTheLastName) {
  EXPECT_EQ(Run("<F10>s<F11><C-y>keep<Enter><F11><F8>c<F11><Enter>y<F10>s<F11><Esc><F10>x"), 0);
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_TRUE(Shot(0, "Save As:  K:\\USERS\\BOB\\SAVFILE.ML")) << shots[0];
  EXPECT_TRUE(Shot(1, "New Save File")) << shots[1];
  EXPECT_EQ(bells, std::vector<int>{1});  // the question beeps
  EXPECT_TRUE(Shot(2, "Save Mail Message")) << shots[2];
  EXPECT_FALSE(Exists("users/bob/keep.ML") && Shot(2, kSavedMarks));
  EXPECT_TRUE(Shot(3, "K:\\users\\bob\\keep.ML")) << shots[3];
  EXPECT_EQ(dir.Read("users/bob/keep.ML"), FirstAsRecord());
}

// A path outside the user's own files, and anything but a plain file, is
// refused with a notice before anything is opened (a FIFO's first byte
// would wait for a writer for ever); the dialog stays open.
TEST_F(MessageOutput, PathsThatAreNotTheUsersOwnPlainFilesAreRefused) {
  std::filesystem::create_directories(dir / "users/root");
  std::filesystem::create_directories(dir / "users/bob/sub");
  ASSERT_EQ(mkfifo((dir / "users/bob/fifo").c_str(), 0600), 0);
  struct Case {
    const char* typed;
    const char* notice;
  } cases[] = {
      {"K:/users/root/keep", "lies in another user's home"},
      {"K:/kovala/keep", "lies in the configuration directory"},
      {"K:/mail/root", "lies in the mail directory"},
      {"fifo", "is a named pipe"},
      {"sub", "is a directory"},
      {"/dev/null", "is a device"},
      {"NUL", "is a device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    shots.clear();
    ASSERT_EQ(Save(c.typed, "<F11><Enter><F11><Esc>"), 0);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_TRUE(Shot(0, "Error Notice") && Shot(0, c.notice)) << shots[0];
    EXPECT_TRUE(Shot(1, "Save Mail Message")) << shots[1];
    EXPECT_FALSE(Shot(1, kSavedMarks));
  }
  EXPECT_FALSE(Exists("users/root/keep") || Exists("kovala/keep"));
  EXPECT_FALSE(Exists("mail/root"));
}

// A write that fails leaves the file as it was, its DOS end mark too, and
// the message unmarked.
TEST_F(MessageOutput, AFailedWriteIsReportedAndLeavesTheFileAsItWas) {
  const std::string old =
      std::string(kSeparator) + "Subject: old\n\n" + std::string(200, 'o') + "\n\x1a\x1a";
  dir.Write("users/bob/keep.ML", old);
  extraSetup = [] {
    WriteFault fault;
    fault.failAtWrite = 1;
    fault.error = ENOSPC;
    fault.onlyPathsWith = "keep.ML";
    ArmWriteFault(fault);
  };
  ASSERT_EQ(Save("keep", "<F11><Enter><F11><Esc>"), 0);
  EXPECT_TRUE(WriteFaultFired());
  EXPECT_TRUE(Shot(0, "The message was not saved to")) << shots[0];
  EXPECT_TRUE(Shot(0, "No space left on device")) << shots[0];
  EXPECT_TRUE(Shot(1, "Save Mail Message")) << shots[1];
  EXPECT_EQ(dir.Read("users/bob/keep.ML"), old);
  EXPECT_FALSE(Shot(1, kSavedMarks));
}

// The message window saves and pipes the message it shows; a bare name is
// found in the user's own folder by Mail > Mailbox, before a file of that
// name in the shared u_dir.
TEST_F(MessageOutput, TheMessageWindowSavesItsMessageAndMailboxFindsTheBareName) {
  dir.Write("users/KEEP.ML", std::string(kSeparator) + "Subject: not bob's\n\nx\n");
  EXPECT_EQ(Run("<Down><A-r><F10>s<C-y>keep<Enter>y<Esc><F11><A-m>mkeep.ml<Enter><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(dir.Read("users/bob/keep.ML"), std::string(kSeparator) + kSecond + "\n\n");
  EXPECT_TRUE(Shot(0, kReadSavedMarks)) << shots[0];
  EXPECT_TRUE(Shot(1, "Second")) << shots[1];
  EXPECT_FALSE(Shot(1, "not bob's")) << shots[1];
}

// The typed line goes to the command interpreter whole: the option reaches
// sort, the redirection makes the file; the message is its input, and
// "Press a key..." waits before the list comes back. The copy is gone
// afterwards.
TEST_F(MessageOutput, PipeRunsTheTypedLineWithTheMessageAsInputAndWaitsForAKey) {
  EXPECT_EQ(Run("<F10>psort -r > sorted.txt<Enter><F11>x<F11><F9><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "Press a key...")) << shots[0];
  EXPECT_TRUE(Shot(1, "Hello Bob")) << shots[1];
  EXPECT_EQ(workFileThere, std::vector<bool>{false});

  std::string copy =
      ">From alice Mon Dec 21 10:00:00 2026\n>From: alice@wonder.example\nTo: bob\n"
      "Subject: Hello Bob\n\nHi.\n>From the garden.\n\n\n";
  std::vector<std::string> lines;
  for (size_t at = 0; at < copy.size();) {
    size_t nl = copy.find('\n', at);
    lines.push_back(copy.substr(at, nl - at + 1));
    at = nl + 1;
  }
  std::sort(lines.rbegin(), lines.rend());
  std::string expected;
  for (const std::string& l : lines) expected += l;
  EXPECT_EQ(dir.Read("cwd/sorted.txt"), expected);
}

// From the message window, a program that is not there: the interpreter's
// own words stay readable behind "Press a key...", and the copy is gone.
TEST_F(MessageOutput, ThePipeOfTheMessageWindowTakesItsMessageAndCleansUpAfterAFailure) {
  EXPECT_EQ(Run("<Down><A-r><F10>igrep Second > found.txt<Enter>x<F10>ino-such-program-xyz"
                "<Enter><F11>x<F9><Esc><F10>x"),
            0);
  EXPECT_EQ(dir.Read("cwd/found.txt"), "Subject: Second\n");
  EXPECT_TRUE(Shot(0, "Press a key...")) << shots[0];
  EXPECT_EQ(workFileThere, std::vector<bool>{false});
}
