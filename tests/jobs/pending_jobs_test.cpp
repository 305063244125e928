// The pending-job browser's logic: the neighbour systems, the listing of the
// spool tree, deleting a command file or a request line, and the refresh.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "jobs_fixture.h"
#include "spool/spool.h"
#include "support/question.h"

namespace {

// A fixed present, passed to each listing and refresh, so the ages in the rows don't depend on the
// clock.
constexpr time_t kNow = 1767000000;

class PendingJobsTest : public JobsTest {
 protected:
  std::vector<std::string> systems;
  PendingJobList list;

  void SetUp() override {
    JobsTest::SetUp();
    ASSERT_TRUE(NeighbourList(systems));
  }
  // A command file written as the writers write it, with its time.
  void Job(const std::string& system, const std::string& name, const std::string& text,
           time_t mtime = kNow - 3 * 3600 - 5 * 60) {
    dir.Write("spool/" + system + "/C/" + name, text);
    struct timespec t[2] = {{mtime, 0}, {mtime, 0}};
    utimensat(AT_FDCWD, Host("spool/" + system + "/C/" + name).c_str(), t, 0);
  }
  // A file of a system's D directory by its spool name, with its time.
  std::string Data(const std::string& system, const std::string& spoolName, size_t size,
                   time_t mtime) {
    std::string relative = "spool/" + system + "/D/" + SpoolFileName(spoolName);
    dir.Write(relative, std::string(size, 'd'));
    struct timespec t[2] = {{mtime, 0}, {mtime, 0}};
    utimensat(AT_FDCWD, Host(relative).c_str(), t, 0);
    return SpoolFileName(spoolName);
  }
  std::string Spool(const std::string& relative) const { return dir.Read("spool/" + relative); }
  size_t Row(const std::string& text) const {
    for (size_t i = 0; i < list.lines.size(); ++i)
      if (list.lines[i].text.rfind(text, 0) == 0) return i;
    ADD_FAILURE() << "no row " << text;
    return 0;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const BrowserLine& l : list.lines) texts.push_back(l.text);
    return texts;
  }
  // A mail job of system bar: data and execute file in D, two S lines.
  void MailJob() {
    dir.Write("spool/bar/D/" + SpoolFileName("D.mysite0001"), std::string(1000, 'd'));
    dir.Write("spool/bar/D/" + SpoolFileName("D.mysite0002"), std::string(34, 'x'));
    Job("bar", SpoolFileName("C.bar0002"),
        "S D.mysite0001 D.bar0001 bob - D.bar0001 0666 bob\n"
        "S D.mysite0002 X.bar0002 bob - X.bar0002 0666 bob\n");
  }
};

TEST_F(PendingJobsTest, NeighboursAreTheFirstFieldsWithoutSiteCommentsAndEmptyLines) {
  // The order of the systems file is kept. `MYSITE` is left out as the site itself whatever its
  // case, and `../up`, which would lead out of the spool tree, is not taken as a system name.
  EXPECT_EQ(systems, (std::vector<std::string>{"bar", "foo", "x"}));
  std::filesystem::remove(Host("kovala/systems"));
  EXPECT_FALSE(NeighbourList(systems));
  EXPECT_TRUE(notices.empty());
  EXPECT_FALSE(NeighbourListOrReport(systems));
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].body, "Cannot Open System File!");
  EXPECT_EQ(notices[1].body, Centred("Cannot Open\nSystems File."));
}

TEST_F(PendingJobsTest, OnlySystemsWithCommandFilesAreListed) {
  EXPECT_EQ(ListPendingJobs(systems, true, list, kNow), 0u);
  std::filesystem::create_directories(Host("spool/foo/C"));  // empty C
  std::filesystem::create_directories(Host("spool/x/D"));    // no C at all
  dir.Write("spool/mysite/C/a", "S local\n");                // the site itself
  dir.Write("spool/bar/C/.~tmp.1.1", "S half\n");            // a writer's temporary file
  EXPECT_EQ(ListPendingJobs(systems, false, list, kNow), 0u);
  MailJob();
  Job("bar", "C.0", "P /dev/null ~ cron - /dev/null 666\r\n", kNow - 90);
  EXPECT_EQ(ListPendingJobs(systems, false, list, kNow), 6u);
  EXPECT_TRUE(list.lines.empty());
  EXPECT_EQ(ListPendingJobs(systems, true, list, kNow), 6u);
  std::string mailFile = SpoolFileName("C.bar0002");
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "System:  bar",
                         "C. File:  " + mailFile + "     3h05m  1034 bytes",
                         "S D.mysite0001 D.bar0001 bob - D.bar0001 0666 bob",
                         "S D.mysite0002 X.bar0002 bob - X.bar0002 0666 bob",
                         "C. File:  C.0                1m  0 bytes",
                         "P /dev/null ~ cron - /dev/null 666",
                     }));
  EXPECT_EQ(BrowserLineColumn(list.lines[0].kind), 0);
  EXPECT_EQ(BrowserLineColumn(list.lines[1].kind), 2);
  EXPECT_EQ(BrowserLineColumn(list.lines[2].kind), 6);
}

TEST_F(PendingJobsTest, AgesReadInMinutesHoursAndDays) {
  EXPECT_EQ(FormatJobAge(59), "0m");
  EXPECT_EQ(FormatJobAge(61 * 60), "1h01m");
  EXPECT_EQ(FormatJobAge(2 * 86400 + 4 * 3600 + 59), "2d04h");
  EXPECT_EQ(FormatJobAge(-5), "0m");  // a clock set back
}

TEST_F(PendingJobsTest, AFileSendJobCountsTheLocalFilesItSends) {
  dir.Write("pub/a.txt", std::string(300, 'a'));
  Job("foo", "j1",
      "S " + Host("pub/a.txt") + " ~ bob - D.0 0666 bob\nS /no/such ~ bob - D.0 0666 bob\n");
  // A system line, a command file and two requests. The file that isn't there keeps its row but
  // adds nothing to the 300 bytes.
  ASSERT_EQ(ListPendingJobs(systems, true, list, kNow), 4u);
  EXPECT_NE(list.lines[1].text.find("  300 bytes"), std::string::npos) << list.lines[1].text;
}

TEST_F(PendingJobsTest, DeletingAMailJobAsksForTheFileAndEachSpoolFile) {
  MailJob();
  Job("foo", "other", "R a K:/x bob -   K:/x 666 bob\n");
  ListPendingJobs(systems, true, list, kNow);
  // Yes to the command file, No to the first spool file, Yes to the second.
  Answer("yny");
  EXPECT_TRUE(DeleteSelectedEntry(list, Row("C. File:  " + SpoolFileName("C.bar0002"))));
  EXPECT_TRUE(AllAnswersUsed());
  EXPECT_TRUE(Exists("spool/bar/D/" + SpoolFileName("D.mysite0001")));
  EXPECT_FALSE(Exists("spool/bar/D/" + SpoolFileName("D.mysite0002")));
  EXPECT_FALSE(Exists("spool/bar/C/" + SpoolFileName("C.bar0002")));
  EXPECT_EQ(RefreshPendingJobs(list, systems, kNow), 3u);
  // The command file stays deleted; no other one is written again.
  EXPECT_FALSE(Exists("spool/bar/C/" + SpoolFileName("C.bar0002")));
  EXPECT_EQ(Spool("foo/C/other"), "R a K:/x bob -   K:/x 666 bob\n");
  EXPECT_EQ(list.lines[0].text, "System:  foo");
}

TEST_F(PendingJobsTest, TheDeleteQuestionsAsTheyAreShown) {
  MailJob();
  ListPendingJobs(systems, true, list, kNow);
  std::vector<MessageBoxRequest> asked;
  SetQuestionAnswerer([&](const MessageBoxRequest& r) {
    asked.push_back(r);
    return BoxAnswer::No;  // the first No ends the deletion
  });
  DeleteSelectedEntry(list, Row("C. File:  "));
  DeleteSelectedEntry(list, Row("S D.mysite0001"));
  SetQuestionAnswerer(nullptr);
  const struct {
    std::string body;
    bool symbol;
  } expected[] = {
      {"\x1bV\n\x1bVYou are about to\n\x1bVdelete the Entire C. File\n\x1bVContinue?", true},
      {"\x1bVDelete Spool File?\n\x1bVD.mysite0001 (" + SpoolFileName("D.mysite0001") +
           "), 1000 bytes",
       false},
  };
  ASSERT_EQ(asked.size(), 2u);
  for (size_t i = 0; i < asked.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(asked[i].title, "Delete Pending Mail");
    EXPECT_EQ(asked[i].body, expected[i].body);
    EXPECT_EQ(asked[i].buttons, ButtonSet::YesNo);
    EXPECT_EQ(asked[i].defaultButton, 0);  // Yes
    EXPECT_EQ(asked[i].symbol, expected[i].symbol);
  }
  EXPECT_EQ(Files("spool/bar/D").size(), 2u);
  EXPECT_EQ(Files("spool/bar/C").size(), 1u);
}

TEST_F(PendingJobsTest, AUserDeletesOnlyTheirOwnJobsTheAdministratorAny) {
  Job("bar", "alices",
      "S D.mysite0005 D.bar0005 alice - D.bar0005 0666 alice\n"
      "R a K:/x alice -   K:/x 666 alice\n");
  Job("foo", "C.0", "P /dev/null ~ cron - /dev/null 666\n");
  ListPendingJobs(systems, true, list, kNow);
  // The refusal comes before any question: two notices and no key read.
  EXPECT_FALSE(DeleteSelectedEntry(list, Row("C. File:  alices")));
  EXPECT_FALSE(DeleteSelectedEntry(list, Row("R a K:/x alice")));
  EXPECT_EQ(notices.size(), 2u);
  EXPECT_TRUE(AllAnswersUsed());  // nothing was asked
  Answer("y");
  EXPECT_TRUE(DeleteSelectedEntry(list, Row("C. File:  C.0")));  // a poll is nobody's
  EXPECT_EQ(RefreshPendingJobs(list, systems, kNow), 4u);
  EXPECT_TRUE(Exists("spool/bar/C/alices"));
  gState.userName = "root";
  Answer("y");
  // The row is looked up again because the refresh built the list anew and the index may have
  // moved.
  EXPECT_TRUE(DeleteSelectedEntry(list, Row("C. File:  alices")));
  EXPECT_FALSE(Exists("spool/bar/C/alices"));
}

TEST_F(PendingJobsTest, NoToTheCommandFileChangesNothing) {
  MailJob();
  ListPendingJobs(systems, true, list, kNow);
  Answer("n");
  EXPECT_FALSE(DeleteSelectedEntry(list, 1));
  EXPECT_TRUE(AllAnswersUsed());
  EXPECT_EQ(Files("spool/bar/D").size(), 2u);
  EXPECT_EQ(Files("spool/bar/C").size(), 1u);
}

TEST_F(PendingJobsTest, AReceiveLineGoesWithoutAQuestionAndTheEmptyFileIsDeleted) {
  Job("bar", "recv", "R /etc/motd K:/PUB/MOTD bob -   K:/PUB/MOTD 666 bob\n");
  ListPendingJobs(systems, true, list, kNow);
  // No key is scripted, so a question here would run the script out and fail the next check. After
  // the refresh a command file with no requests left is gone, not kept empty.
  EXPECT_TRUE(DeleteSelectedEntry(list, 2));
  EXPECT_TRUE(AllAnswersUsed());
  EXPECT_EQ(RefreshPendingJobs(list, systems, kNow), 0u);
  EXPECT_TRUE(Files("spool/bar/C").empty());
}

TEST_F(PendingJobsTest, ALocalSendLineIsDroppedAndItsFileLeftAlone) {
  dir.Write("pub/a.txt", "keep");
  std::string line1 = "S " + Host("pub/a.txt") + " ~ bob - D.0 0666 bob";
  std::string line2 = "S /pub/b ~ bob - D.0 0666 bob";
  Job("bar", "send", line1 + "\n" + line2 + "\n");
  ListPendingJobs(systems, true, list, kNow);
  EXPECT_TRUE(DeleteSelectedEntry(list, 2));
  EXPECT_TRUE(AllAnswersUsed());
  RefreshPendingJobs(list, systems, kNow);
  EXPECT_EQ(Spool("bar/C/send"), line2 + "\r\n");
  EXPECT_EQ(dir.Read("pub/a.txt"), "keep");
}

TEST_F(PendingJobsTest, DeleteOnASystemLineLeavesEveryFileUnchanged) {
  MailJob();
  std::string before = Spool("bar/C/" + SpoolFileName("C.bar0002"));
  ListPendingJobs(systems, true, list, kNow);
  // A system line stands for no file, so deleting it does nothing and says so by returning false.
  EXPECT_FALSE(DeleteSelectedEntry(list, 0));
  EXPECT_TRUE(AllAnswersUsed());
  EXPECT_EQ(Spool("bar/C/" + SpoolFileName("C.bar0002")), before);
  EXPECT_EQ(Files("spool/bar/D").size(), 2u);
}

TEST_F(PendingJobsTest, AJobTheEngineFinishedMeanwhileIsShownGone) {
  Job("bar", "a", "R x K:/X bob -   K:/X 666 bob\nR y K:/Y bob -   K:/Y 666 bob\n");
  Job("foo", "b", "S /pub/b ~ bob - D.0 0666 bob\n");
  ListPendingJobs(systems, true, list, kNow);
  std::filesystem::remove(Host("spool/foo/C/b"));  // the engine sent it
  EXPECT_TRUE(DeleteSelectedEntry(list, 2));
  // The list still holds foo's job from before, and writing it back would bring a finished job to
  // life again. The refresh skips it, which leaves bar's system line, command file and second
  // request.
  EXPECT_EQ(RefreshPendingJobs(list, systems, kNow), 3u);
  EXPECT_FALSE(Exists("spool/foo/C/b"));
  EXPECT_EQ(Spool("bar/C/a"), "R y K:/Y bob -   K:/Y 666 bob\r\n");
  EXPECT_TRUE(notices.empty());
}

TEST_F(PendingJobsTest, ARewriteThatFailsKeepsTheOldFileAndSaysSo) {
  Job("bar", "a", "R x K:/X bob -   K:/X 666 bob\nR y K:/Y bob -   K:/Y 666 bob\n");
  ListPendingJobs(systems, true, list, kNow);
  WriteFault fault;
  fault.failAtWrite = 1;
  fault.error = ENOSPC;
  ArmWriteFault(fault);
  EXPECT_TRUE(DeleteSelectedEntry(list, 2));
  DisarmWriteFault();
  RefreshPendingJobs(list, systems, kNow);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body.rfind("Can't rewrite C. File: a", 0), 0u) << notices[0].body;
  EXPECT_EQ(Spool("bar/C/a"), "R x K:/X bob -   K:/X 666 bob\nR y K:/Y bob -   K:/Y 666 bob\n");
  EXPECT_EQ(Files("spool/bar"), (std::vector<std::string>{"C"}));
  EXPECT_EQ(list.lines.size(), 4u);  // the list shows the disk as it is
}

// Deleting one's own send line never takes another user's data file: a
// source field that merely hashes to it (a file send of "d.a/aaarwjzc8k1"
// lands on the spool name of alice's D.kovala0041) deletes nothing, and
// the line goes without a question.
TEST_F(PendingJobsTest, ASendLineThatLooksLikeASpoolNameDeletesNoDataFile) {
  gState.config.site = "kovala";
  ASSERT_EQ(SpoolFileName("d.a/aaarwjzc8k1"), SpoolFileName("D.kovala0041"));  // the trap
  const std::string alicesData = "spool/bar/D/" + SpoolFileName("D.kovala0041");
  dir.Write(alicesData, "alice's queued letter");
  Job("bar", SpoolFileName("C.bar0042"),
      "S D.kovala0041 D.bar0041 alice - D.bar0041 0666 alice\n"
      "S D.kovala0042 X.bar0042 alice - X.bar0042 0666 alice\n");
  Job("bar", "bobs", "S d.a/aaarwjzc8k1 ~ bob - D.0 0666 bob\nS /pub/b ~ bob - D.0 0666 bob\n");
  ListPendingJobs(systems, true, list, kNow);
  EXPECT_TRUE(DeleteSelectedEntry(list, Row("S d.a/aaarwjzc8k1")));
  EXPECT_TRUE(AllAnswersUsed());  // nothing was asked
  EXPECT_EQ(dir.Read(alicesData), "alice's queued letter");
  EXPECT_EQ(Spool("bar/C/bobs"), "S /pub/b ~ bob - D.0 0666 bob\r\n");
  // Nor does a whole-file deletion of bob's job.
  Job("bar", "bobs", "S d.a/aaarwjzc8k1 ~ bob - D.0 0666 bob\n");
  ListPendingJobs(systems, true, list, kNow);
  Answer("y");
  EXPECT_TRUE(DeleteSelectedEntry(list, Row("C. File:  bobs")));
  EXPECT_TRUE(AllAnswersUsed());
  EXPECT_FALSE(Exists("spool/bar/C/bobs"));
  EXPECT_EQ(dir.Read(alicesData), "alice's queued letter");
  EXPECT_TRUE(notices.empty());
}

// A data file another job names too stays, whoever asks.
TEST_F(PendingJobsTest, ADataFileAnotherJobNamesIsKept) {
  MailJob();
  Job("bar", "copy", "S D.mysite0001 D.bar0001 bob - D.bar0001 0666 bob\n");
  ListPendingJobs(systems, true, list, kNow);
  notices.clear();
  EXPECT_TRUE(DeleteSelectedEntry(list, Row("S D.mysite0001")));
  EXPECT_TRUE(AllAnswersUsed());
  EXPECT_TRUE(Exists("spool/bar/D/" + SpoolFileName("D.mysite0001")));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].body.find("another job"), std::string::npos) << notices[0].body;
}

// Two sessions share the spool tree. A deletion writes only the command file
// it changes: what another session withdrew meanwhile from another file
// does not come back; and a file changed since it was listed is not written
// from the old list at all.
TEST_F(PendingJobsTest, ADeletionWritesOnlyItsOwnCommandFileAsItIsNow) {
  MailJob();
  Job("foo", "alices", "R a K:/A alice -   K:/A 666 alice\nR b K:/B alice -   K:/B 666 alice\n");
  Job("foo", "bobs", "R c K:/C bob -   K:/C 666 bob\nR d K:/D bob -   K:/D 666 bob\n");
  ListPendingJobs(systems, true, list, kNow);
  // Alice, in her session, withdraws her first line.
  dir.Write("spool/foo/C/alices", "R b K:/B alice -   K:/B 666 alice\n");
  EXPECT_TRUE(DeleteSelectedEntry(list, Row("R c K:/C bob")));
  EXPECT_EQ(Spool("foo/C/alices"), "R b K:/B alice -   K:/B 666 alice\n");
  EXPECT_EQ(Spool("foo/C/bobs"), "R d K:/D bob -   K:/D 666 bob\r\n");
  EXPECT_TRUE(notices.empty());

  // Bob's other session deletes a line of his mail job after this one
  // listed it: this deletion is refused, nothing is deleted.
  ListPendingJobs(systems, true, list, kNow);
  const std::string mailJob = "bar/C/" + SpoolFileName("C.bar0002");
  dir.Write("spool/" + mailJob, "S D.mysite0001 D.bar0001 bob - D.bar0001 0666 bob\n");
  Answer("y");
  EXPECT_TRUE(DeleteSelectedEntry(list, Row("S D.mysite0002")));
  EXPECT_TRUE(AllAnswersUsed());
  EXPECT_EQ(Spool(mailJob), "S D.mysite0001 D.bar0001 bob - D.bar0001 0666 bob\n");
  EXPECT_TRUE(Exists("spool/bar/D/" + SpoolFileName("D.mysite0002")));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].body.find("changed since it was listed"), std::string::npos);
  // The list read again shows the file as it is.
  RefreshPendingJobs(list, systems, kNow);
  EXPECT_EQ(Row("S D.mysite0001"), Row("C. File:  " + SpoolFileName("C.bar0002")) + 1);
  for (const BrowserLine& l : list.lines)
    EXPECT_EQ(l.text.find("S D.mysite0002"), std::string::npos);

  // A whole file changed since it was listed stays whole.
  Answer("y");
  dir.Write("spool/foo/C/bobs", "R d K:/D bob -   K:/D 666 bob\nR e K:/E bob -   K:/E 666 bob\n");
  notices.clear();
  EXPECT_TRUE(DeleteSelectedEntry(list, Row("C. File:  bobs")));
  EXPECT_TRUE(Exists("spool/foo/C/bobs"));
  EXPECT_EQ(notices.size(), 1u);
}

// A whole-job deletion asks every question before it touches a file: while
// any question is open, the command file and every file it names are
// there. Then the command file goes first, the spool files after it; and
// when another session changed the command file meanwhile (here during the
// last question), nothing is deleted, not even a file answered Yes.
TEST_F(PendingJobsTest, AWholeJobIsAskedAboutFirstAndItsCommandFileGoesFirst) {
  MailJob();
  const std::string job = "bar/C/" + SpoolFileName("C.bar0002");
  const std::string data = "bar/D/" + SpoolFileName("D.mysite0001");
  const std::string exec = "bar/D/" + SpoolFileName("D.mysite0002");
  int asked = 0;
  bool changeAtLast = true;
  SetQuestionAnswerer([&](const MessageBoxRequest&) {
    ++asked;
    EXPECT_TRUE(Exists("spool/" + job) && Exists("spool/" + data) && Exists("spool/" + exec))
        << "question " << asked;
    if (asked == 3 && changeAtLast)  // another session drops the second line
      dir.Write("spool/" + job, "S D.mysite0001 D.bar0001 bob - D.bar0001 0666 bob\n");
    return BoxAnswer::Yes;
  });
  ListPendingJobs(systems, true, list, kNow);
  EXPECT_TRUE(DeleteSelectedEntry(list, Row("C. File:  ")));
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(Exists("spool/" + data));
  EXPECT_TRUE(Exists("spool/" + exec));
  EXPECT_EQ(Spool(job), "S D.mysite0001 D.bar0001 bob - D.bar0001 0666 bob\n");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].body.find("changed since it was listed"), std::string::npos);

  // Listed again and asked again, unchanged: everything goes.
  MailJob();
  asked = 0;
  changeAtLast = false;
  ListPendingJobs(systems, true, list, kNow);
  EXPECT_TRUE(DeleteSelectedEntry(list, Row("C. File:  ")));
  SetQuestionAnswerer(nullptr);
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(Exists("spool/" + job));
  EXPECT_FALSE(Exists("spool/" + data));
  EXPECT_FALSE(Exists("spool/" + exec));
}

// A job written while the question is open that names the same data file
// keeps it: the deletion looks again when it deletes.
TEST_F(PendingJobsTest, ADataFileAnotherJobComesToNameMeanwhileIsKept) {
  MailJob();
  ListPendingJobs(systems, true, list, kNow);
  SetQuestionAnswerer([&](const MessageBoxRequest&) {
    Job("bar", "copy", "S D.mysite0001 D.bar0001 bob - D.bar0001 0666 bob\n");
    return BoxAnswer::Yes;
  });
  EXPECT_TRUE(DeleteSelectedEntry(list, Row("S D.mysite0001")));
  SetQuestionAnswerer(nullptr);
  EXPECT_TRUE(Exists("spool/bar/D/" + SpoolFileName("D.mysite0001")));
  EXPECT_EQ(Spool("bar/C/" + SpoolFileName("C.bar0002")),
            "S D.mysite0002 X.bar0002 bob - X.bar0002 0666 bob\r\n");
}

// Two windows delete from one command file at the same moment: the other
// session (here a thread) holds the system's lock while it drops the first
// line; this deletion of the second line, from the list both read, waits
// for it, finds the file changed and writes nothing, so the line the other
// dropped does not come back.
TEST_F(PendingJobsTest, TwoWindowsDeletingAtOnceTakeTurns) {
  const std::string first = "R a K:/A bob -   K:/A 666 bob";
  const std::string second = "R b K:/B bob -   K:/B 666 bob";
  Job("bar", "job", first + "\n" + second + "\n");
  ListPendingJobs(systems, true, list, kNow);
  std::promise<void> locked;
  std::thread other([&] {
    FdHolder c(open(Host("spool/bar/C").c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_EQ(flock(c.fd, LOCK_EX), 0);
    locked.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    dir.Write("spool/bar/C/job", second + "\r\n");
  });
  locked.get_future().wait();
  EXPECT_TRUE(DeleteSelectedEntry(list, Row(second)));
  other.join();
  EXPECT_EQ(Spool("bar/C/job"), second + "\r\n");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].body.find("changed since it was listed"), std::string::npos);
}

// A send killed before its command file was written leaves its data and
// execute files, which no job names: they are listed under their system,
// after its jobs, with their age and size; the files of the jobs listed are
// not among them, nor a file young enough to belong to a job being written.
TEST_F(PendingJobsTest, FilesNoJobNamesAreListedUnderTheirSystem) {
  const time_t old = kNow - 2 * 86400 - 3600;
  MailJob();
  Data("bar", "D.mysite0001", 1000, old);  // named by the mail job
  Data("bar", "D.mysite0002", 34, old);
  std::string data = Data("bar", "D.mysite0007", 20000, old);
  std::string exec = Data("bar", "D.mysite0008", 99, old);
  Data("bar", "D.mysite0009", 5, kNow - kUnnamedFileMinAge + 1);  // its job is being written
  std::string lone = Data("foo", "D.mysite0010", 7, kNow - kUnnamedFileMinAge);
  EXPECT_EQ(ListPendingJobs(systems, false, list, kNow), 8u);
  EXPECT_EQ(ListPendingJobs(systems, true, list, kNow), 8u);
  std::vector<std::string> texts = Texts();
  std::vector<std::string> unnamed = {
      "D. File:  " + data + "     2d01h  20000 bytes  named by no job",
      "D. File:  " + exec + "     2d01h  99 bytes  named by no job",
  };
  std::sort(unnamed.begin(), unnamed.end());  // directory order
  EXPECT_EQ(std::vector<std::string>(texts.begin() + 4, texts.begin() + 6), unnamed);
  EXPECT_EQ(texts[6], "System:  foo");
  EXPECT_EQ(texts[7], "D. File:  " + lone + "       10m  7 bytes  named by no job");
  EXPECT_EQ(list.lines[7].kind, BrowserLineKind::UnnamedFile);
  EXPECT_EQ(BrowserLineColumn(BrowserLineKind::UnnamedFile), 2);
  EXPECT_EQ(texts.size(), 8u);

  // A command file that cannot be read might name any of them: then none of
  // its system's files counts as named by no job.
  // (A host name holding '\\' is listed but names no file the DOS way.)
  dir.Write("spool/x/C/un\\readable", "S D.mysite0011 D.x0011 bob - D.x0011 0666 bob\n");
  Data("x", "D.mysite0011", 5, old);
  ListPendingJobs(systems, true, list, kNow);
  EXPECT_EQ(Texts().back(), "C. File:  un\\readable        0m  0 bytes");
}

// Delete asks about the file by its name and size and removes it; a No
// keeps it; a file that changed since it was listed, or that a job written
// since names, stays.
TEST_F(PendingJobsTest, DeleteRemovesAFileNoJobNames) {
  const time_t old = kNow - 3600;
  std::string a = Data("bar", "D.mysite0007", 20, old);
  std::string b = Data("bar", "D.mysite0008", 30, old);
  std::string c = Data("bar", "D.mysite0009", 40, old);
  ListPendingJobs(systems, true, list, kNow);
  std::vector<MessageBoxRequest> asked;
  BoxAnswer answer = BoxAnswer::No;
  SetQuestionAnswerer([&](const MessageBoxRequest& r) {
    asked.push_back(r);
    return answer;
  });
  EXPECT_FALSE(DeleteSelectedEntry(list, Row("D. File:  " + a)));
  EXPECT_TRUE(Exists("spool/bar/D/" + a));
  answer = BoxAnswer::Yes;
  EXPECT_TRUE(DeleteSelectedEntry(list, Row("D. File:  " + a)));
  EXPECT_FALSE(Exists("spool/bar/D/" + a));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].title, "Delete Pending Mail");
  EXPECT_EQ(asked[1].body, Centred("Delete Spool File?\n" + a + ", 20 bytes"));
  EXPECT_TRUE(notices.empty());

  // Written to since it was listed.
  Data("bar", "D.mysite0008", 31, old);
  EXPECT_TRUE(DeleteSelectedEntry(list, Row("D. File:  " + b)));
  EXPECT_TRUE(Exists("spool/bar/D/" + b));
  // Named by a job written since.
  Job("bar", SpoolFileName("C.bar0009"), "S D.mysite0009 D.bar0009 bob - D.bar0009 0666 bob\n");
  EXPECT_TRUE(DeleteSelectedEntry(list, Row("D. File:  " + c)));
  EXPECT_TRUE(Exists("spool/bar/D/" + c));
  SetQuestionAnswerer(nullptr);
  ASSERT_EQ(notices.size(), 2u);
  for (const JobsNotice& n : notices)
    EXPECT_NE(n.body.find("changed since it was listed"), std::string::npos) << n.body;
  ListPendingJobs(systems, true, list, kNow);
  EXPECT_EQ(Row("D. File:  " + b), 3u);  // after the new job and its line
}

}  // namespace
