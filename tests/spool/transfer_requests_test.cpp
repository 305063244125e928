// Command and execute files of file send, file receive, poll and remote
// execution requests.
#include <functional>

#include "config/session.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "spool/spool.h"
#include "spool_test_support.h"

namespace {

class TransferRequestTest : public SpoolTest {
 protected:
  std::vector<std::string> CallFiles(const std::string& system = "bar") {
    return ListDir(SpoolDir() + "/" + system + "/C");
  }
  std::string Call(int number, const std::string& system = "bar") {
    return ReadFile(SpoolHostPath(SpoolName('C', system, uint16_t(number)), system));
  }
};

TEST_F(TransferRequestTest, SendLineKeepsTheLocalFilesSpelling) {
  EXPECT_EQ(FormatSendLine("C:\\Docs\\Report.TXT", "~\\In", "bob"),
            "S C:/Docs/Report.TXT ~\\In bob - D.0 0666 bob\n");
}

TEST_F(TransferRequestTest, TwentyFilesMakeOneCommandFile) {
  std::vector<std::string> files;
  std::string want;
  for (int i = 0; i < 20; ++i) {
    files.push_back("C:\\F" + std::to_string(i));
    want += "S C:/F" + std::to_string(i) + " ~ bob - D.0 0666 bob\n";
  }
  EXPECT_TRUE(WriteSendRequests("bar", "~", files));
  EXPECT_EQ(CallFiles().size(), 1u);
  EXPECT_EQ(Call(1), want);
  EXPECT_TRUE(notices.empty());
}

TEST_F(TransferRequestTest, TheTwentyFirstFileGoesIntoASecondCommandFile) {
  std::vector<std::string> files(21, "C:\\A");
  files[20] = "C:\\LAST";
  EXPECT_TRUE(WriteSendRequests("bar", "/tmp", files));
  EXPECT_EQ(CallFiles().size(), 2u);
  EXPECT_EQ(Call(2), "S C:/LAST /tmp bob - D.0 0666 bob\n");
  EXPECT_EQ(Sequence(), 2);
}

TEST_F(TransferRequestTest, NoFilesWriteNoCommandFile) {
  EXPECT_FALSE(WriteSendRequests("bar", "~", {}));
  EXPECT_TRUE(CallFiles().empty());
  EXPECT_EQ(Sequence(), 0);
}

TEST_F(TransferRequestTest, AFileNameThatWouldBreakTheLineIsRefused) {
  EXPECT_FALSE(WriteSendRequests("bar", "~", {"C:\\A", "C:\\x\nR /etc/passwd", "C:\\B"}));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].body.find("C:\\x^JR /etc/passwd"), std::string::npos);
  EXPECT_EQ(Call(1), "S C:/A ~ bob - D.0 0666 bob\nS C:/B ~ bob - D.0 0666 bob\n");
}

TEST_F(TransferRequestTest, ACommandFileThatCannotBeWrittenIsReported) {
  // A plain file in the place of C makes the directory impossible, so the write fails without an
  // injected fault.
  WriteFile("spool/bar/C", "not a directory");
  EXPECT_FALSE(WriteSendRequests("bar", "~", {"C:\\A"}));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body, "Can't open Call file: " + gState.paths.spool + "\\bar\\C\\" +
                                 SpoolHash("bar0001") + "\n");
}

TEST_F(TransferRequestTest, ReceiveLinesHaveThreeBlanksAfterTheDash) {
  // Unlike in a send line, the local path keeps its capitals and only its backslashes turn; it
  // stands in the line twice, and the mode has three digits.
  EXPECT_EQ(FormatReceiveLine({"/usr/spool/x.txt", "C:\\IN\\X.TXT"}, "bob"),
            "R /usr/spool/x.txt C:/IN/X.TXT bob -   C:/IN/X.TXT 666 bob\n");
  EXPECT_TRUE(WriteReceiveRequests("bar", {{"a", "C:\\A"}, {"b", "C:\\B"}}));
  EXPECT_EQ(Call(1),
            "R a C:/A bob -   C:/A 666 bob\n"
            "R b C:/B bob -   C:/B 666 bob\n");
}

TEST_F(TransferRequestTest, AReceiveFileThatCannotBeWrittenIsReported) {
  WriteFile("spool/bar/C", "not a directory");
  EXPECT_FALSE(WriteReceiveRequests("bar", {{"a", "C:\\A"}}));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body, "\nCan't open outgoing.");
}

TEST_F(TransferRequestTest, ASecondPollReplacesTheFirst) {
  // Makes C exist, since a poll creates no directory; "keep" also shows that only C.0 is replaced.
  WriteFile("spool/bar/C/keep", "");
  EXPECT_TRUE(WritePollRequest("bar"));
  EXPECT_TRUE(WritePollRequest("bar"));
  EXPECT_EQ(CallFiles(), (std::vector<std::string>{"C.0", "keep"}));
  EXPECT_EQ(ReadFile(SpoolDir() + "/bar/C/C.0"), "P /dev/null ~ cron - /dev/null 666\r\n");
  EXPECT_EQ(Sequence(), 0);  // a poll takes no job number
}

TEST_F(TransferRequestTest, APollForASystemWithoutDirectoryIsReported) {
  EXPECT_FALSE(WritePollRequest("bar"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body, "Can't create poll file");
  EXPECT_FALSE(Exists(SpoolDir() + "/bar"));
}

TEST_F(TransferRequestTest, RemoteExecutionWritesTheExecuteFileAndItsSendLines) {
  RemoteExecutionJob job;
  job.files.push_back({RemoteFileRole::StandardInput, "\\PUB\\DATA.TXT", ""});
  job.files.push_back({RemoteFileRole::Input, "\\PUB\\MORE.TXT", ""});
  job.files.push_back({RemoteFileRole::Output, "\\PUB\\OUT.TXT", "mysite"});
  // The two parts are joined as they are, with both blanks between them, and the blank at the end
  // is dropped: "sort -r " and " more.txt " give "sort -r  more.txt".
  job.commandPart = "sort -r ";
  job.argumentPart = " more.txt ";
  EXPECT_TRUE(WriteRemoteExecutionJob("bar", 5, job));
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(ReadFile(SpoolHostPath("D.bar0005", "bar")),
            "U bob mysite\n"
            "# return status on failure\n"
            "Z\n"
            "# return address for status or input return\n"
            "R bob\n"
            "I \\PUB\\DATA.TXT \\PUB\\DATA.TXT\n"
            "F \\PUB\\DATA.TXT \\PUB\\DATA.TXT\n"
            "F \\PUB\\MORE.TXT \\PUB\\MORE.TXT\n"
            "O \\PUB\\OUT.TXT mysite\n"
            "C sort -r  more.txt\n");
  // The execute file is sent last, after the files it works on, and under the new name X.bar0005.
  // The S lines carry forward slashes where the execute file keeps backslashes.
  EXPECT_EQ(Call(5),
            "S /PUB/DATA.TXT /PUB/DATA.TXT bob - D.0 0666 bob\n"
            "S /PUB/MORE.TXT /PUB/MORE.TXT bob - D.0 0666 bob\n"
            "S D.bar0005 X.bar0005 bob - D.bar0005 0666 bob\n");
}

TEST_F(TransferRequestTest, RemoteExecutionWithoutACommandFileQueuesNothing) {
  // The command file is what sends D.bar0005; without it the execute file would lie in D with
  // nothing to pick it up, so D has to end up empty.
  WriteFile("spool/bar/C", "not a directory");
  RemoteExecutionJob job;
  job.commandPart = "ls ";
  EXPECT_FALSE(WriteRemoteExecutionJob("bar", 5, job));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body, "\nCan't open outgoing C. File.");
  EXPECT_TRUE(ListDir(SpoolDir() + "/bar/D").empty());
}

TEST_F(TransferRequestTest, RequestsForUnsafeSystemNamesWriteNothing) {
  RemoteExecutionJob job;
  job.commandPart = "ls ";
  EXPECT_FALSE(WriteSendRequests("../x", "~", {"C:\\A"}));
  EXPECT_FALSE(WriteReceiveRequests("a\\b", {{"a", "C:\\A"}}));
  EXPECT_FALSE(WritePollRequest(".."));
  EXPECT_FALSE(WriteRemoteExecutionJob("../x", 1, job));
  EXPECT_EQ(notices.size(), 4u);
  EXPECT_TRUE(ListDir(SpoolDir()).empty());
  EXPECT_EQ(Sequence(), 0);
}

// A full disk at the write of each request file: the writer's own refusal,
// false, and nothing of the request in the spool.
struct RequestFault {
  const char* name;
  int failAt;  // the sequence file is write 1 where a number is drawn
  std::function<bool()> write;
  std::string notice;  // empty: the command file's path follows the text
};

TEST_F(TransferRequestTest, AFullDiskAtEachRequestFileIsRefused) {
  RemoteExecutionJob job;
  job.commandPart = "ls ";
  // The poll uses a fixed name and the execution is handed number 5, so neither touches the
  // sequence file and their counts begin at 1.
  const RequestFault cases[] = {
      {"send", 2, [] { return WriteSendRequests("bar", "~", {"C:\\A"}); }, ""},
      {"receive", 2,
       [] {
         return WriteReceiveRequests("bar", {{"a", "C:\\A"}});
       },
       "\nCan't open outgoing."},
      {"poll", 1, [] { return WritePollRequest("bar"); }, "Can't create poll file"},
      {"execute file", 1, [&] { return WriteRemoteExecutionJob("bar", 5, job); },
       "\nCan't open outgoing D. File."},
      {"execution command file", 2, [&] { return WriteRemoteExecutionJob("bar", 5, job); },
       "\nCan't open outgoing C. File."},
  };
  for (const RequestFault& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the counter back to 0, so the send case fails on bar0001, and drops the notices of the
    // case before.
    ResetSpool();
    WriteFile("spool/bar/C/keep", "");  // the poll's directory is not made for it
    ArmWriteFault({.failAtWrite = c.failAt, .error = ENOSPC});
    bool written = c.write();
    // Without this check a request refused for some other reason would pass. If it stops the test
    // here, TearDown disarms the fault.
    ASSERT_TRUE(WriteFaultFired());
    DisarmWriteFault();
    EXPECT_FALSE(written);
    ASSERT_EQ(notices.size(), 1u);
    if (c.notice.empty()) {
      EXPECT_EQ(notices[0].body, "Can't open Call file: " + gState.paths.spool + "\\bar\\C\\" +
                                     SpoolHash("bar0001") + "\n");
    } else {
      EXPECT_EQ(notices[0].body, c.notice);
    }
    EXPECT_EQ(CallFiles(), std::vector<std::string>{"keep"});
    EXPECT_TRUE(ListDir(SpoolDir() + "/bar/D").empty());
    // An empty D may stay behind, so the directory itself is allowed; any other name would be a
    // leftover.
    for (const std::string& name : ListDir(SpoolDir() + "/bar"))
      EXPECT_TRUE(name == "C" || name == "D") << name;  // no temporary file
  }
}

}  // namespace
