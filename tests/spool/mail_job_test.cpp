// Mail jobs in the spool tree: the three files byte for byte, the split of
// long recipient lists, the Bcc line, refused recipients, and every failure
// on the way, including a process that dies in the middle of a job.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "config/session.h"
#include "platform/dos_file.h"
#include "platform/replace_file.h"
#include "spool/spool.h"
#include "spool_test_support.h"

namespace {

// Queues mail jobs from a header file and a message file, then reads the spool files back and
// compares their text. A job draws two sequence numbers: the first names its data file, the second
// both its execute file and its command file. With the counter at 0 the first job therefore has
// its data under 1 and the other two files under 2, which are the numbers the tests pass to Data,
// Exec and Call. The failure tests arm a fault at a chosen write and check the report, the
// recorded exit status and the files left behind.
constexpr const char* kHeaderCrLf =
    "From bob Thu Dec 24 01:00:00 2026\r\n"
    "From: bob@my.dom\r\n"
    "To: joe@bar\r\n"
    "Subject: hello\r\n";
// Must stay the same text as kHeaderCrLf apart from the line ends, since the expected data files
// are built from it.
constexpr const char* kHeaderLf =
    "From bob Thu Dec 24 01:00:00 2026\n"
    "From: bob@my.dom\n"
    "To: joe@bar\n"
    "Subject: hello\n";
constexpr const char* kBody = "First line.\n\nLast line.\n";

class MailJobTest : public SpoolTest {
 protected:
  void SetUp() override {
    SpoolTest::SetUp();
    header = WriteFile("work/header", kHeaderCrLf);
    message = WriteFile("work/message", kBody);
  }
  std::string Data(int number, const std::string& system = "bar") {
    return ReadFile(SpoolHostPath(SpoolName('D', "mysite", uint16_t(number)), system));
  }
  std::string Exec(int number, const std::string& system = "bar") {
    return ReadFile(SpoolHostPath(SpoolName('D', "mysite", uint16_t(number)), system));
  }
  std::string Call(int number, const std::string& system = "bar") {
    return ReadFile(SpoolHostPath(SpoolName('C', system, uint16_t(number)), system));
  }
  std::vector<std::string> Files(const std::string& kind, const std::string& system = "bar") const {
    return ListDir(SpoolDir() + "/" + system + "/" + kind);
  }
  std::string header, message;
};

TEST_F(MailJobTest, WritesDataExecuteAndCommandFiles) {
  SetConfig("Mailflags", "0");
  EXPECT_EQ(QueueMailJob({.header = header, .body = message},
                         {.system = "bar", .recipients = "bar!joe sue@xdom"}, false),
            MailJobResult::Queued);
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(exits.empty());
  // The header read as text: CR LF arrives as LF.
  EXPECT_EQ(Data(1), std::string(kHeaderLf) + "\n" + kBody);
  EXPECT_EQ(Exec(2),
            "U rmail mysite\n"
            "R bob\n"
            "F D.bar0001\n"
            "I D.bar0001\n"
            "C rmail joe xdom!sue\n");
  EXPECT_EQ(Call(2),
            "S D.mysite0001 D.bar0001 bob - D.bar0001 0666 bob\n"
            "S D.mysite0002 X.bar0002 bob - X.bar0002 0666 bob\n");
  // Exactly the job's files: no temporary file is left behind.
  EXPECT_EQ(Files("D").size(), 2u);
  EXPECT_EQ(Files("C").size(), 1u);
  EXPECT_EQ(Sequence(), 2);
  EXPECT_EQ(gState.spoolWork, 1);
}

TEST_F(MailJobTest, CommandLinesUseForwardSlashes) {
  gState.config.site = "my\\site";
  gState.userName = "a\\b";
  QueueMailJob({.header = header, .body = message}, {.system = "bar", .recipients = "joe"}, false);
  EXPECT_EQ(Call(2),
            "S D.my/site0001 D.bar0001 a/b - D.bar0001 0666 a/b\n"
            "S D.my/site0002 X.bar0002 a/b - X.bar0002 0666 a/b\n");
}

TEST_F(MailJobTest, ABccJobCarriesItsOwnRecipientsBeforeTheEmptyLine) {
  QueueMailJob({.header = header, .body = message}, {.system = "bar", .recipients = "ann@x cid@y"},
               true);
  EXPECT_EQ(Data(1), std::string(kHeaderLf) + "Bcc: ann@x cid@y\n\n" + kBody);
  EXPECT_EQ(Exec(2).substr(Exec(2).rfind("C rmail")), "C rmail ann@x cid@y\n");
}

TEST_F(MailJobTest, AHeaderWithoutItsLastLineFeedKeepsTheBodyApart) {
  header = WriteFile("work/header2", "From: bob\nSubject: x");
  QueueMailJob({.header = header, .body = message}, {.system = "bar", .recipients = "joe"}, false);
  EXPECT_EQ(Data(1), std::string("From: bob\nSubject: x\n\n") + kBody);
}

struct SplitCase {
  std::string list;
  std::vector<std::string> parts;
};

std::string Word(char c, size_t n) {
  return std::string(n, c);
}

TEST(SplitRecipientListTest, CutsAtTheFirstBlankOrCommaFromIndexEighty) {
  // 39 + 1 + 40 is exactly 80 characters, which is still left whole.
  const std::string eighty = Word('a', 39) + " " + Word('b', 40);
  // 100 characters with blanks at index 40 and 85. The first is too early, so the cut is at 85: a
  // part of 85 characters, the blank dropped, and 14 left over.
  const std::string hundred = Word('u', 40) + " " + Word('v', 44) + " " + Word('w', 14);
  // The only blank is at index 79, one too early, so all 110 characters stay together: a part can
  // be longer than 80 and an address is never cut.
  const std::string noCut = Word('a', 79) + " " + Word('b', 30);
  // The blank at index 70 is passed over and the comma at index 86 is the cut. Like a blank, it
  // belongs to neither part.
  const std::string comma = Word('a', 70) + " " + Word('b', 15) + "," + Word('c', 5);
  const SplitCase cases[] = {
      {"joe", {"joe"}},
      {eighty, {eighty}},
      {hundred, {hundred.substr(0, 85), Word('w', 14)}},
      {noCut, {noCut}},
      {comma, {comma.substr(0, 86), Word('c', 5)}},
      // The rest is split again while it is longer than 80 characters.
      {Word('x', 81) + " " + Word('y', 81) + " z", {Word('x', 81), Word('y', 81), "z"}},
      {Word('x', 81) + " " + Word('y', 10) + " z", {Word('x', 81), Word('y', 10) + " z"}},
  };
  for (const SplitCase& c : cases) {
    // SplitRecipientList returns the first part and leaves the remainder in its argument, so the
    // loop works on a copy until that is empty.
    std::string rest = c.list;
    std::vector<std::string> parts;
    while (!rest.empty()) parts.push_back(SplitRecipientList(rest));
    EXPECT_EQ(parts, c.parts) << c.list;
  }
}

TEST_F(MailJobTest, ALongListMakesOneJobPerPart) {
  const std::string first = Word('u', 40) + " " + Word('v', 44);
  const std::string list = first + " " + Word('w', 14);
  QueueMailJob({.header = header, .body = message}, {.system = "bar", .recipients = list}, true);
  EXPECT_EQ(Sequence(), 4);  // two numbers per job
  EXPECT_EQ(Data(1), std::string(kHeaderLf) + "Bcc: " + first + "\n\n" + kBody);
  EXPECT_EQ(Data(3), std::string(kHeaderLf) + "Bcc: " + Word('w', 14) + "\n\n" + kBody);
  EXPECT_NE(Exec(4).find("C rmail " + Word('w', 14) + "\n"), std::string::npos);
  EXPECT_EQ(Call(4),
            "S D.mysite0003 D.bar0003 bob - D.bar0003 0666 bob\n"
            "S D.mysite0004 X.bar0004 bob - X.bar0004 0666 bob\n");
  EXPECT_EQ(Files("C").size(), 2u);
  EXPECT_EQ(Files("D").size(), 4u);
}

TEST_F(MailJobTest, AnEightyCharacterListIsOneJob) {
  QueueMailJob({.header = header, .body = message},
               {.system = "bar", .recipients = Word('a', 39) + " " + Word('b', 40)}, false);
  EXPECT_EQ(Sequence(), 2);
  EXPECT_EQ(Files("C").size(), 1u);
}

TEST_F(MailJobTest, RecipientsThatWouldReachAShellAreRefusedOthersGoOn) {
  const char* bad[] = {"a;b", "a&b",     "a|b",  "a<b",  "a>b",     "a`b",   "a$b",
                       "a(b", "a)b",     "a'b",  "a\"b", "a\\b",    "a*b",   "a?b",
                       "a[b", "-oQ/tmp", "a\rb", "a\nb", "x@-host", "bar!-f"};
  SetConfig("Mailflags", "0");
  for (const char* b : bad) {
    ResetSpool();
    QueueMailJob({.header = header, .body = message},
                 {.system = "bar", .recipients = std::string("ok1 ") + b + " ok2"}, false);
    ASSERT_EQ(notices.size(), 1u) << b;
    EXPECT_NE(notices[0].body.find("Address refused"), std::string::npos);
    EXPECT_NE(notices[0].body.find("not safe for the remote rmail"), std::string::npos);
    EXPECT_NE(Exec(2).find("C rmail ok1 ok2\n"), std::string::npos) << b;
  }
}

TEST_F(MailJobTest, ANulInsideAnAddressIsRefused) {
  QueueMailJob({.header = header, .body = message},
               {.system = "bar", .recipients = std::string("ok1 a\0b@x", 9)}, false);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].body.find("a^@b@x"), std::string::npos);
  EXPECT_NE(Exec(2).find("C rmail ok1\n"), std::string::npos);
}

TEST_F(MailJobTest, AListOfOnlyRefusedRecipientsQueuesNothing) {
  QueueMailJob({.header = header, .body = message}, {.system = "bar", .recipients = "$(reboot)"},
               false);
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(Sequence(), 0);
  EXPECT_EQ(gState.spoolWork, 0);
}

TEST_F(MailJobTest, ASystemNameThatLeavesTheSpoolTreeIsRefused) {
  for (const char* dest : {"../../etc", "a/b", "", "nul"}) {
    notices.clear();
    QueueMailJob({.header = header, .body = message}, {.system = dest, .recipients = "joe"}, false);
    ASSERT_EQ(notices.size(), 1u) << dest;
    EXPECT_EQ(notices[0].body.rfind("System name refused", 0), 0u);
  }
  EXPECT_EQ(Sequence(), 0);
  EXPECT_TRUE(ListDir(SpoolDir()).empty());
  EXPECT_FALSE(Exists(HostRoot() + "/etc"));
}

TEST_F(MailJobTest, AMissingHeaderFileEndsTheCallWithoutAJob) {
  const std::string missing = HostRoot() + "/work/none";
  const std::string list = Word('u', 40) + " " + Word('v', 44) + " " + Word('w', 14);
  EXPECT_EQ(QueueMailJob({.header = missing, .body = message},
                         {.system = "bar", .recipients = list}, false),
            MailJobResult::Failed);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body, "Can't open headerfile: " + missing + "\n");
  EXPECT_TRUE(exits.empty());
  EXPECT_TRUE(Files("D").empty());
  EXPECT_TRUE(Files("C").empty());
  EXPECT_EQ(Sequence(), 0);  // no number is drawn for jobs that cannot be made
  EXPECT_EQ(gState.spoolWork, 0);
}

TEST_F(MailJobTest, AMissingMessageFileEndsTheCallWithoutAJob) {
  const std::string missing = HostRoot() + "/work/none";
  EXPECT_EQ(QueueMailJob({.header = header, .body = missing},
                         {.system = "bar", .recipients = "joe"}, false),
            MailJobResult::Failed);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body, "Can't open Message file: " + missing + "\n");
  EXPECT_TRUE(Files("D").empty());
  EXPECT_TRUE(Files("C").empty());
}

// A failure the program cannot go on from is reported and returned: the
// caller (the send path) keeps the message first and then ends the program.
TEST_F(MailJobTest, ACommandFileThatCannotBeCreatedIsFatal) {
  WriteFile("spool/bar/C", "not a directory");
  EXPECT_EQ(QueueMailJob({.header = header, .body = message},
                         {.system = "bar", .recipients = "joe"}, false),
            MailJobResult::Fatal);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body, "Can't open Call file: " + gState.paths.spool + "\\bar\\C\\" +
                                 SpoolHash("bar0002") + "\n");
  EXPECT_TRUE(exits.empty());
  // No command file will name the job's data and execute files: they go.
  EXPECT_TRUE(Files("D").empty());
  EXPECT_TRUE(ListDir(SpoolDir() + "/bar").size() == 2u);  // C and D, no temporary file
  EXPECT_EQ(gState.spoolWork, 0);
}

// Reported in a notice box like every other failure: a line printed on the
// terminal would scroll the screen under the boxes that follow.
TEST_F(MailJobTest, ADataFileThatCannotBeCreatedIsReportedInANotice) {
  WriteFile("spool/bar/D", "not a directory");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  MailJobResult result = QueueMailJob({.header = header, .body = message},
                                      {.system = "bar", .recipients = "joe"}, false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body.rfind("Can't open outgoing\n", 0), 0u) << notices[0].body;
  EXPECT_EQ(result, MailJobResult::Fatal);
  EXPECT_TRUE(exits.empty());
  EXPECT_TRUE(Files("C").empty());
}

// Finished spool files have names of eight hex digits, a dot and two more. Any other name counts
// as a temporary file.
bool IsHashedName(const std::string& name) {
  static const std::regex hashed("[0-9a-f]{8}\\.[0-9a-f]{2}");
  return std::regex_match(name, hashed);
}

// Writes, in order: the job's two sequence numbers (in one write), the data
// file, the execute file, the command file; a sync of the spool's file
// system comes before the command file. A failure at each of them is
// reported as its own failure and leaves nothing of the job: no temporary
// file, no command file, and none of the data and execute files that no
// command file would name.
struct FaultCase {
  int failAt;          // the write that fails; 0: the sync fails
  const char* report;  // beginning of the notice
};

TEST_F(MailJobTest, EveryFailedWriteIsReportedAndLeavesNothingOfTheJob) {
  const FaultCase cases[] = {
      {1, "Can not write sequence file"}, {2, "Can't open outgoing"},
      {3, "Can't open Work file: "},      {0, "Cannot sync the spool directory of "},
      {4, "Can't open Call file: "},
  };
  for (const FaultCase& c : cases) {
    ResetSpool();
    WriteFault fault;
    fault.failAtWrite = c.failAt;
    fault.failDirectorySync = c.failAt == 0;
    fault.error = ENOSPC;
    ArmWriteFault(fault);
    MailJobResult result = QueueMailJob({.header = header, .body = message},
                                        {.system = "bar", .recipients = "joe"}, false);
    DisarmWriteFault();
    EXPECT_TRUE(WriteFaultFired()) << c.failAt;
    ASSERT_FALSE(notices.empty()) << c.failAt;
    EXPECT_EQ(notices[0].body.rfind(c.report, 0), 0u) << c.failAt << ": " << notices[0].body;
    EXPECT_EQ(result, MailJobResult::Fatal) << c.failAt;
    EXPECT_TRUE(exits.empty()) << c.failAt;
    EXPECT_TRUE(Files("C").empty()) << c.failAt;
    EXPECT_TRUE(Files("D").empty()) << c.failAt;
    for (const std::string& n : ListDir(SpoolDir() + "/bar"))
      EXPECT_TRUE(n == "C" || n == "D") << c.failAt << ": " << n;
    EXPECT_EQ(gState.spoolWork, 0);
  }
}

// A process killed at any write leaves either no command file or a complete
// job: the engine never finds a command file whose files are not all there.
TEST_F(MailJobTest, AProcessKilledMidJobNeverLeavesHalfAJob) {
  const std::string want = std::string(kHeaderLf) + "\n" + kBody;
  for (int stopAt = 1; stopAt <= 5; ++stopAt) {
    ResetSpool();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      WriteFault fault;
      fault.failAtWrite = stopAt;
      fault.stopDead = true;
      ArmWriteFault(fault);
      QueueMailJob({.header = header, .body = message}, {.system = "bar", .recipients = "joe"},
                   false);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    std::vector<std::string> calls;
    for (const std::string& n : Files("C"))
      if (IsHashedName(n)) calls.push_back(n);
    if (stopAt <= 4) {
      EXPECT_EQ(WEXITSTATUS(status), 137);
      EXPECT_TRUE(calls.empty()) << stopAt;
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(Data(1), want);
      EXPECT_NE(Exec(2).find("C rmail joe\n"), std::string::npos);
    }
  }
}

// ---------------------------------------------------------------------------
// Several systems' jobs written together, as a send writes them.

// Three systems: bar with two parts, baz and qux with one each.
const std::vector<SystemQueueEntry> kBatch = {
    {.system = "bar", .recipients = Word('a', 82) + " " + Word('b', 10)},
    {.system = "baz", .recipients = "joe"},
    {.system = "qux", .recipients = "sue ann"},
};

class MailJobBatchTest : public MailJobTest {
 protected:
  void TearDown() override {
    SetReplaceStepHook(nullptr);
    MailJobTest::TearDown();
  }
  void WriteBatch(MailJobBatch& batch, size_t systems = kBatch.size()) {
    for (size_t i = 0; i < systems; ++i)
      results.push_back(AddMailJobs(batch, {.header = header, .body = message}, kBatch[i], false));
  }
  // The hashed command files of every system, with their system.
  std::vector<std::pair<std::string, std::string>> CommandFiles() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const SystemQueueEntry& e : kBatch)
      for (const std::string& n : Files("C", e.system))
        if (IsHashedName(n)) out.push_back({e.system, n});
    return out;
  }
  // Every data and execute file some command file names is there and
  // complete; the number of complete jobs.
  size_t CheckEveryNamedFileIsComplete(const std::string& when) {
    const std::string data = std::string(kHeaderLf) + "\n" + kBody;
    static const std::regex line(
        "S D\\.mysite(\\d{4}) D\\.(\\w+)(\\d{4}) bob - D\\.\\w+ 0666 bob\n"
        "S D\\.mysite(\\d{4}) X\\.\\w+(\\d{4}) bob - X\\.\\w+ 0666 bob\n");
    size_t jobs = 0;
    for (const auto& [system, name] : CommandFiles()) {
      const std::string text = ReadFile(SpoolDir() + "/" + system + "/C/" + name);
      std::smatch m;
      EXPECT_TRUE(std::regex_match(text, m, line)) << when << ": " << text;
      if (m.empty()) continue;
      EXPECT_EQ(Data(std::stoi(m[1].str()), system), data) << when << ": " << system;
      const std::string exec = Exec(std::stoi(m[4].str()), system);
      EXPECT_EQ(exec.rfind("U rmail mysite\nR bob\nF D." + system + m[3].str() + "\n", 0), 0u)
          << when << ": " << exec;
      EXPECT_EQ(std::count(exec.begin(), exec.end(), '\n'), 5) << when << ": " << exec;
      ++jobs;
    }
    return jobs;
  }
  std::vector<MailJobResult> results;
};

// Every data and execute file is in place before the first command file, so
// that one sync can make them all durable first.
TEST_F(MailJobBatchTest, EveryJobsFilesComeBeforeAnyCommandFile) {
  std::vector<std::string> placed;
  SetReplaceStepHook([&](ReplaceStep step, const std::string& target) {
    if (step == ReplaceStep::Placed) placed.push_back(target);
  });
  MailJobBatch batch;
  size_t written = 0;
  batch.jobWritten = [&](const PendingMailJob&) { ++written; };
  WriteBatch(batch);
  EXPECT_TRUE(Files("C", "bar").empty());
  CommitMailJobs(batch);
  EXPECT_EQ(results, std::vector<MailJobResult>(3, MailJobResult::Queued));
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(written, 4u);
  ASSERT_EQ(placed.size(), 12u);
  for (size_t i = 0; i < placed.size(); ++i)
    EXPECT_EQ(placed[i].find("/C/") != std::string::npos, i >= 8) << i << ": " << placed[i];
  for (const PendingMailJob& job : batch.jobs) EXPECT_EQ(job.result, MailJobResult::Queued);
  EXPECT_EQ(CheckEveryNamedFileIsComplete("done"), 4u);
  // Numbers as one job after another would draw them: bar 1-4, baz 5-6, qux 7-8.
  EXPECT_EQ(Call(4, "bar").rfind("S D.mysite0003 D.bar0003", 0), 0u);
  EXPECT_EQ(Call(8, "qux").rfind("S D.mysite0007 D.qux0007", 0), 0u);
  EXPECT_EQ(Sequence(), 8);
  EXPECT_EQ(gState.spoolWork, 1);
}

// A system whose files cannot be written stops the batch there: the jobs
// before it still go out, its own job leaves nothing.
TEST_F(MailJobBatchTest, AFailureHalfWayKeepsTheJobsBeforeIt) {
  WriteFile("spool/baz/D", "not a directory");
  MailJobBatch batch;
  WriteBatch(batch, 2);
  CommitMailJobs(batch);
  EXPECT_EQ(results, (std::vector<MailJobResult>{MailJobResult::Queued, MailJobResult::Fatal}));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body, "Can't open outgoing\n");
  EXPECT_EQ(CheckEveryNamedFileIsComplete("done"), 2u);
  EXPECT_EQ(ListDir(SpoolDir() + "/baz"), (std::vector<std::string>{"C", "D"}));
}

// A command file that cannot be written: neither it nor any after it is
// written, and their jobs' files go; the jobs before it are queued.
TEST_F(MailJobBatchTest, ACommandFileThatFailsStopsTheRestAndLeavesNoOrphans) {
  MailJobBatch batch;
  WriteBatch(batch);
  std::filesystem::remove_all(SpoolDir() + "/baz/C");
  WriteFile("spool/baz/C", "not a directory");
  CommitMailJobs(batch);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body.rfind("Can't open Call file: " + gState.paths.spool + "\\baz\\C\\", 0),
            0u);
  ASSERT_EQ(batch.jobs.size(), 4u);
  EXPECT_EQ(batch.jobs[1].result, MailJobResult::Queued);
  EXPECT_EQ(batch.jobs[2].result, MailJobResult::Fatal);
  EXPECT_EQ(batch.jobs[3].result, MailJobResult::Fatal);
  EXPECT_EQ(CheckEveryNamedFileIsComplete("done"), 2u);
  EXPECT_TRUE(Files("D", "baz").empty());
  EXPECT_TRUE(Files("D", "qux").empty());
  EXPECT_TRUE(Files("C", "qux").empty());
}

// A process killed at any step of a batch (a file created, written, closed,
// placed, its temporary name gone) leaves only command files whose data and
// execute files are there and complete; left alone, the batch writes all.
TEST_F(MailJobBatchTest, AProcessKilledAtAnyStepNeverLeavesHalfAJob) {
  int steps = 0;
  for (int stopAt = 1;; ++stopAt) {
    ResetSpool();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int reached = 0;
      SetReplaceStepHook([&](ReplaceStep, const std::string&) {
        if (++reached == stopAt) _exit(137);
      });
      MailJobBatch batch;
      WriteBatch(batch);
      CommitMailJobs(batch);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    const std::string when = "killed at step " + std::to_string(stopAt);
    size_t jobs = CheckEveryNamedFileIsComplete(when);
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(jobs, 4u);
      break;
    }
    ASSERT_EQ(WEXITSTATUS(status), 137) << when;
    ++steps;
    ASSERT_LT(steps, 200) << "the batch never finished";
  }
  // Twelve files of five or six steps each.
  EXPECT_GE(steps, 60);
}
}  // namespace
