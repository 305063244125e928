// Receive requests, remote-execution jobs and the local paths they name.
#include <unistd.h>

#include "jobs_fixture.h"
#include "platform/dos_path.h"
#include "resources/catalogue.h"
#include "spool/spool.h"

namespace {

// Tests share one pending list that grows with each accepted request, so a test clears it when it
// wants to look at a single case. The helpers read results back from the test directory rather
// than from the functions under test.
class RequestsTest : public JobsTest {
 protected:
  std::vector<ReceiveRequest> pending;

  bool Add(const std::string& remote, const std::string& target) {
    return AddReceiveRequest(remote, target, pending);
  }
  // The newest request's target, or an empty string when nothing was added, so a refused request
  // shows up as a failed comparison and not as a read from an empty vector.
  std::string Target() const { return pending.empty() ? "" : pending.back().localTarget; }
  // Spool files lie under the system and the first letter of their name: D.bar0001 for bar is
  // looked up in spool/bar/D. SpoolFileName turns the rest into the name used on disk.
  std::string SpoolFile(const std::string& name, const std::string& system = "bar") const {
    return dir.Read("spool/" + system + "/" + name.substr(0, 1) + "/" + SpoolFileName(name));
  }
  // The counter is two bytes, low byte first, so 02 00 reads as 2. The casts to uint8_t keep a
  // byte above 0x7F from turning negative before the shift.
  size_t Sequence() const {
    std::string b = dir.Read("kovala/sequence");
    return size_t(uint8_t(b[0]) | (uint8_t(b[1]) << 8));
  }
};

TEST_F(RequestsTest, ReceiveTargetsAreCompletedByTheirForm) {
  std::string cwd = CurrentDosDirectory();
  // The bare-name case below expects a path under the current directory, so that directory must be
  // in the same normalized form as the targets.
  NormalizePath(cwd);
  dir.Write("pub/old.txt", "x");
  std::filesystem::create_directories(Host("in"));
  // The answers are the replies to the questions a target raises, y or n. In the wanted paths the
  // typed target comes out in upper case, while a file name taken from the remote side keeps its
  // case. "~/anything/deep" keeps just its last part, under the home directory.
  struct Case {
    const char* remote;
    const char* target;
    const char* answers;
    std::string want;
  } cases[] = {
      {"/usr/spool/notes.txt", "~", "", "K:\\PUB\\notes.txt"},
      {"a\\b\\c.zip", "~/anything/deep", "n", "K:\\USERS\\BOB\\DEEP"},
      {"a\\b\\c.zip", "~bob", "", "K:\\USERS\\BOB\\c.zip"},
      // A bare name is a new file in the current directory unless made one.
      {"notes", "notes", "n", cwd + "\\NOTES"},
      {"r.txt", "K:\\in\\new", "y", "K:\\IN\\NEW\\r.txt"},
      {"r.txt", "K:/in/other", "n", "K:\\IN\\OTHER"},
      {"old.txt", "~", "y", "K:\\PUB\\old.txt"},
  };
  for (const Case& c : cases) {
    pending.clear();
    Answer(c.answers);
    EXPECT_TRUE(Add(c.remote, c.target)) << c.target << " " << Bodies();
    // An answer left over means that an expected question was never asked, which the target alone
    // would not show.
    EXPECT_TRUE(AllAnswersUsed()) << c.target;
    EXPECT_EQ(Target(), c.want);
    // The remote name is kept exactly as typed, backslashes included; just the local target is
    // derived from its last part.
    EXPECT_EQ(pending.back().remoteFile, c.remote);
  }
  // Answering y created the directory and put the file inside it. Answering n made the last part a
  // file name, and adding the request creates nothing on disk.
  EXPECT_TRUE(std::filesystem::is_directory(Host("in/NEW")));
  EXPECT_FALSE(std::filesystem::exists(Host("in/OTHER")));
  EXPECT_EQ(PendingTransferText(pending.back()), "old.txt  -->  K:\\PUB\\old.txt");
  EXPECT_TRUE(notices.empty()) << Bodies();
}

TEST_F(RequestsTest, ReceiveRequestsAreRefusedWithTheirReasons) {
  // Gives the fifth case something to overwrite, so that its question comes up.
  dir.Write("pub/old.txt", "x");
  struct Case {
    const char* remote;
    const char* target;
    const char* answers;
    std::string notice;
  } cases[] = {
      {"  ", "~", "", MessageCatalogue(3168)},
      {"a", "", "", MessageCatalogue(3169)},
      {"a", "in\\x", "", "Must specify a Drive in path"},
      {"a", "K:\\nodir\\deeper\\x", "", "Path is not Valid"},
      {"old.txt", "~", "n", ""},  // No to overwriting: not added, nothing said
      {"a b", "~", "", "Name refused in a spool request: `a b'"},
  };
  for (const Case& c : cases) {
    notices.clear();
    Answer(c.answers);
    EXPECT_FALSE(Add(c.remote, c.target)) << c.remote << " " << c.target;
    EXPECT_TRUE(AllAnswersUsed()) << c.target;
    // An empty notice in the table means that the refusal must be silent; otherwise the first
    // notice has to match in full.
    EXPECT_EQ(notices.empty() ? "" : notices[0].body, c.notice);
  }
  // The list is not cleared inside the loop, so this one check covers all six refusals.
  EXPECT_TRUE(pending.empty());
}

// The engine writes received files with its own rights: nothing may lead
// a target out of its directory or into the installation's files.
TEST_F(RequestsTest, ReceiveTargetsNeverLeaveTheirDirectoryOrReachTheInstallation) {
  symlink("/etc", Host("pub/etc").c_str());
  std::filesystem::create_directories(Host("spool/bar/C"));
  struct Case {
    const char* remote;
    const char* target;
    const char* notice;  // the beginning of the refusal
  } cases[] = {
      {"..", "~", "Path refused:\n"},                // PubDir\..
      {"etc", "~", "Path refused:\n"},               // a symbolic link out of PubDir
      {"nul", "~", "Path refused:\n"},               // a device
      {"..", "~bob", "Path refused:\n"},             // out of the home directory
      {"x", "K:\\spool\\bar\\C", "\x1bVRefused: "},  // the spool tree
      {"x", "K:\\kovala", "\x1bVRefused: "},         // the configuration directory
      {"x", "K:\\mail", "\x1bVRefused: "},           // the mail directory
      {"x", "K:\\users\\alice", "\x1bVRefused: "},   // another user's home
      {"sysinst.exe", "K:\\bin", "\x1bVRefused: "},  // the installation's programs
      {"x", "K:\\bin\\sysinst.exe", "\x1bVRefused: "},
  };
  dir.Write("bin/sysinst.exe", "installer");
  for (const char* user : {"bob", "root"}) {
    gState.userName = user;
    for (const Case& c : cases) {
      // The administrator may receive into other users' homes, never into Bin.
      if (gState.userName == "root" && std::string(c.target).find("bin") == std::string::npos)
        continue;
      notices.clear();
      EXPECT_FALSE(Add(c.remote, c.target)) << c.remote << " " << c.target;
      EXPECT_TRUE(AllAnswersUsed()) << c.target;
      ASSERT_EQ(notices.size(), 1u) << c.target;
      EXPECT_EQ(notices[0].body.rfind(c.notice, 0), 0u) << notices[0].body;
    }
  }
  gState.userName = "bob";
  EXPECT_EQ(dir.Read("bin/sysinst.exe"), "installer");
  EXPECT_EQ(Files("spool/bar/C"), std::vector<std::string>{});
  // The user's own files are fine, wherever they are.
  EXPECT_TRUE(Add("x", "K:\\users\\bob"));
  EXPECT_EQ(Target(), "K:\\USERS\\BOB\\x");
}

TEST_F(RequestsTest, LocalPathsResolveInPubDirAndTheHome) {
  dir.Write("pub/data.txt", "d");
  std::string path;
  EXPECT_EQ(ResolveLocalPath("data.txt", path), LocalPathResult::Exists);
  EXPECT_EQ(path, "K:\\pub\\DATA.TXT");
  // A missing file still fills in the path. After "~/" the directory part is kept, giving SUB\X,
  // whereas "~bob/a/notes" drops "a" and puts NOTES directly under the home directory.
  EXPECT_EQ(ResolveLocalPath("~/sub/x", path), LocalPathResult::Missing);
  EXPECT_EQ(path, "K:\\pub\\SUB\\X");
  EXPECT_EQ(ResolveLocalPath("~bob/a/notes", path), LocalPathResult::Missing);
  EXPECT_EQ(path, "K:/users/bob\\NOTES");
  EXPECT_EQ(ResolveLocalPath("K:\\pub\\data.txt", path), LocalPathResult::Exists);
  EXPECT_EQ(path, "K:\\PUB\\DATA.TXT");
  // This user has no home to resolve against, which is reported as a result of its own and not as
  // a missing file.
  gState.userName = "nobody";
  EXPECT_EQ(ResolveLocalPath("~x", path), LocalPathResult::NoHome);
}

// "<!" names a local input and ">!" a local output. Both leave the command, so "C sort" ends in
// two blanks where its options and arguments would stand.
TEST_F(RequestsTest, TheRemoteExecutionExampleIsWrittenByteForByte) {
  dir.Write("pub/data.txt", "sorted later");
  Answer("");
  EXPECT_EQ(WriteExecuteJob("bar", "sort <!data.txt >!out.txt"), ExecuteResult::Written);
  EXPECT_TRUE(notices.empty()) << Bodies();
  EXPECT_EQ(SpoolFile("D.bar0001"),
            "U bob mysite\n"
            "# return status on failure\n"
            "Z\n"
            "# return address for status or input return\n"
            "R bob\n"
            "I K:\\pub\\DATA.TXT K:\\pub\\DATA.TXT\n"
            "F K:\\pub\\DATA.TXT K:\\pub\\DATA.TXT\n"
            "O K:\\pub\\OUT.TXT mysite\n"
            "C sort  \n");
  // The input is sent by the first line and the job itself by the second, arriving as X.bar0001.
  // Paths have forward slashes here but backslashes inside the job.
  EXPECT_EQ(SpoolFile("C.bar0001"),
            "S K:/pub/DATA.TXT K:/pub/DATA.TXT bob - D.0 0666 bob\n"
            "S D.bar0001 X.bar0001 bob - D.bar0001 0666 bob\n");
}

TEST_F(RequestsTest, CommandWordsOptionsAndInputFilesSplitAsTyped) {
  dir.Write("pub/more.txt", "m");
  EXPECT_EQ(WriteExecuteJob("bar", "  grep -i word !more.txt -c"), ExecuteResult::Written);
  std::string exec = SpoolFile("D.bar0001");
  EXPECT_NE(
      exec.find("R bob\nF K:\\pub\\MORE.TXT K:\\pub\\MORE.TXT\nC grep -i -c  word !more.txt\n"),
      std::string::npos)
      << exec;
  EXPECT_EQ(WriteExecuteJob("bar", "uptime"), ExecuteResult::Written);
  EXPECT_NE(SpoolFile("D.bar0002").find("\nC  uptime\n"), std::string::npos);
  EXPECT_EQ(WriteExecuteJob("bar", "   "), ExecuteResult::Empty);
  // The two written jobs took numbers 1 and 2; the blank command returned Empty without using one
  // up.
  EXPECT_EQ(Sequence(), 2u);
}

TEST_F(RequestsTest, AJobStoppedByAnArgumentQueuesNothing) {
  // Makes ">!exists.txt" ask about overwriting; the n then stops the job without a notice.
  dir.Write("pub/exists.txt", "e");
  struct Case {
    const char* command;
    const char* answers;
    std::string notice;
  } cases[] = {
      {"sort <!missing.txt", "", Centred("File Does not Exist")},
      {"cat !missing.txt", "", Centred("File Does not Exist")},
      {"sort >nosuch!out", "", Centred("System >nosuch< Not Found\nin Systems File")},
      {"sort >!exists.txt", "n", ""},
      {"sort <!~\\..\\kovala\\password", "", "Path refused:\nK:\\pub\\..\\KOVALA\\PASSWORD"},
      {"sort <!K:\\kovala\\password", "",
       Centred("Refused: K:\\KOVALA\\PASSWORD\nlies in the configuration directory.\n"
               "The file was left alone.")},
  };
  gState.userName = "bob";
  for (const Case& c : cases) {
    notices.clear();
    Answer(c.answers);
    EXPECT_EQ(WriteExecuteJob("bar", c.command), ExecuteResult::Stopped) << c.command;
    EXPECT_TRUE(AllAnswersUsed()) << c.command;
    EXPECT_EQ(notices.empty() ? "" : notices[0].body, c.notice) << c.command;
  }
  // Checked after all the cases: none of them may leave a spool directory behind or use up a
  // sequence number.
  EXPECT_FALSE(Exists("spool/bar"));
  EXPECT_EQ(Sequence(), 0u);
  gState.userName = "nobody";
  notices.clear();
  EXPECT_EQ(WriteExecuteJob("bar", "sort <!~x"), ExecuteResult::Stopped);
  EXPECT_EQ(notices.at(0).body, Centred("Cannot Find Path in\nPassword File"));
}

// The job is spooled for foo while its output goes to bar, so the O line ends in bar where a plain
// ">!" would name mysite.
TEST_F(RequestsTest, AnOutputForANeighbourNamesItsSystem) {
  Answer("");
  EXPECT_EQ(WriteExecuteJob("foo", "who >bar!list.txt"), ExecuteResult::Written);
  EXPECT_NE(SpoolFile("D.foo0001", "foo").find("O K:\\pub\\LIST.TXT bar\nC who  \n"),
            std::string::npos);
}

}  // namespace
