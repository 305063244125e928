// A send killed at any step of its spool writing (kill -9 as the write-fault
// switch's dead stop and the replacement steps stand for it): every command
// file left names data and execute files that are there and complete, and
// the send's record of who has the message names a remote recipient only
// once a command file carries it, so that taking the send up again never
// leaves anyone out.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>

#include "mail_installation.h"
#include "mailbox/outgoing_header.h"
#include "platform/replace_file.h"
#include "send/send.h"

namespace {

constexpr const char* kBody = "Hello all.\nSecond line.\n";

class SendKillTest : public MailInstallationTest {
 protected:
  void SetUp() override {
    MailInstallationTest::SetUp();
    SetUser("SaveOut", "0");
    Write("kovala/systems", "bar Any\nhub Any\noak Any\n");
    Write("kovala/domain", "oak.org oak\nfar.dom hub\n* bar\n");
    header = WorkFilePath(kHeaderWorkFile);
    records = Path("records");
  }
  // Sends to a local user and to remote recipients on three systems (bar's
  // To list long enough for two jobs, a Cc job for hub, a Bcc job for oak),
  // in a child process that stops dead at `stopAt`; true when it finished.
  bool SendStoppingAt(int stopAt) {
    std::filesystem::remove_all(Path("spool"));
    std::filesystem::create_directories(Path("spool"));
    std::filesystem::remove(records);
    std::filesystem::remove(Path("mail/bob"));
    SetSequence(0);
    pid_t pid = fork();
    if (pid == 0) {
      int reached = 0;
      SetReplaceStepHook([&](ReplaceStep, const std::string&) {
        if (++reached == stopAt) _exit(137);
      });
      const std::string to = "bob," + std::string(85, 'x') + "@bar,joe@bar,ann@bar";
      OutgoingMessage message;
      message.header.to = to;
      message.header.cc = "sue@far.dom";
      message.header.subject = "Plans";
      WriteOutgoingHeaderFile(message.header, header);
      message.files = {.header = header, .body = Write("tmp/body", kBody)};
      message.recipients = {.to = to, .cc = "sue@far.dom", .bcc = "kim@oak.org"};
      const int fd = open(records.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      message.record = [fd](const SendRecord& r) {
        if (r.kind != SendRecord::Kind::Sent) return;
        const std::string line = r.key + "\n";
        if (write(fd, line.data(), line.size()) < 0) _exit(2);
      };
      SendMessage(message);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 137) << WEXITSTATUS(status);
    return WEXITSTATUS(status) == 0;
  }
  // Checks every command file of the spool; the remote recipients the
  // queued jobs carry, as "Q system address".
  std::set<std::string> CheckJobs(const std::string& when) {
    static const std::regex command(
        "S D\\.mysite(\\d{4}) D\\.(\\w+)\\d{4} bob - D\\.\\w+ 0666 bob\n"
        "S D\\.mysite(\\d{4}) X\\.\\w+\\d{4} bob - X\\.\\w+ 0666 bob\n");
    std::set<std::string> carried;
    for (const char* system : {"bar", "hub", "oak"}) {
      if (!Exists("spool/" + std::string(system) + "/C")) continue;
      for (const std::string& name : List("spool/" + std::string(system) + "/C")) {
        if (name.rfind(".~", 0) == 0) continue;
        const std::string text = Read(Path("spool/" + std::string(system) + "/C/" + name));
        std::smatch m;
        EXPECT_TRUE(std::regex_match(text, m, command)) << when << ": " << text;
        if (m.empty()) continue;
        const std::string data =
            Read(SpoolFile('D', "mysite", uint16_t(std::stoi(m[1].str())), system));
        const std::string exec =
            Read(SpoolFile('D', "mysite", uint16_t(std::stoi(m[3].str())), system));
        EXPECT_NE(data.find("\nSubject: Plans\n"), std::string::npos) << when << ": " << data;
        EXPECT_EQ(data.substr(data.size() - std::string(kBody).size()), kBody) << when;
        const size_t rmail = exec.find("\nC rmail ");
        EXPECT_NE(rmail, std::string::npos) << when << ": " << exec;
        if (rmail == std::string::npos) continue;
        EXPECT_EQ(exec.back(), '\n') << when;
        std::string list = exec.substr(rmail + 9);
        list.pop_back();
        size_t pos = 0;
        while (pos <= list.size()) {
          size_t blank = std::min(list.find(' ', pos), list.size());
          carried.insert("Q " + std::string(system) + " " + list.substr(pos, blank - pos));
          pos = blank + 1;
        }
      }
    }
    return carried;
  }
  std::string header, records;
};

TEST_F(SendKillTest, AKillAtAnyStepLeavesWholeJobsAndRecordsOnlyWhatIsQueued) {
  int kills = 0;
  for (int stopAt = 1;; ++stopAt) {
    const bool finished = SendStoppingAt(stopAt);
    const std::string when = "killed at step " + std::to_string(stopAt);
    std::set<std::string> carried = CheckJobs(when);
    std::string recorded = Exists("records") ? Read(records) : "";
    size_t pos = 0;
    while (pos < recorded.size()) {
      size_t nl = recorded.find('\n', pos);
      const std::string key = recorded.substr(pos, nl - pos);
      if (key.rfind("Q ", 0) == 0) {
        EXPECT_TRUE(carried.count(key)) << when << ": " << key;
      }
      pos = nl + 1;
    }
    if (finished) {
      EXPECT_EQ(carried.size(), 5u);  // the long one, joe, ann; sue; kim
      break;
    }
    ++kills;
    ASSERT_LT(kills, 300) << "the send never finished";
  }
  EXPECT_GE(kills, 30);  // five jobs of three files each, several steps a file
}

}  // namespace
