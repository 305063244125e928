/*
 * Builds a scratch mail installation for each compose test and swaps the program's outside effects
 * for recorders. SetUp lays out the directories, resets the global state, then writes the system
 * files; from then on notices, questions and spool exit codes collect in vectors the test can
 * inspect. TearDown detaches the recorders. The helpers take paths relative to the scratch root,
 * except Read, which wants a full host path.
 */
#include "compose_fixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compose/compose.h"
#include "compose/editor.h"
#include "config/session.h"
#include "config/settings.h"
#include "mailbox/outgoing_header.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/speaker.h"
#include "spool/spool.h"
#include "support/notice.h"
#include "support/question.h"
#include "support/work_files.h"

// Static so that RecordExit, a plain function with no fixture pointer, can reach it; it therefore
// outlives each test and SetUp has to empty it.
std::vector<int> ComposeTest::exits;

namespace {
void RecordExit(int status) {
  ComposeTest::exits.push_back(status);
}
}  // namespace

void ComposeTest::SetUp() {
  for (const char* d : {"kovala", "mail", "users/bob", "users/ann", "spool", "tmp"})
    std::filesystem::create_directories(Path(d));
  setenv("TMPDIR", Path("tmp").c_str(), 1);
  setenv("TZ", "UTC", 1);
  cwd_ = std::make_unique<ScopedWorkingDir>(Path("cwd/here"));

  // The reset comes before the assignments below, which it would otherwise wipe.
  gState = ProgramState{};
  PathSettings& p = gState.paths;
  SetKovalaPath(p, Path("kovala"));
  p.mail = Path("mail");
  p.uDir = Path("users");
  p.spool = Path("spool");
  gState.config.site = "mysite";
  gState.config.domain = "my.dom";
  gState.config.user = "bob";
  gState.userName = "bob";
  gState.userSection = "User:bob";
  gState.userAliasFile = p.uDir + "\\bob\\alias";

  Write("kovala/password",
        "root|root|0|0|Administrator|/|\n"
        "bob|bob123|100|100|Bob|/home/bob|\n"
        "Ann|x|101|101|Ann Other|/home/ann|\n"
        "alice|w|102|102|Alice|/home/alice|\n");
  Write("kovala/systems", "bar Any ACU 9600 5551234\nhub Any ACU 9600 5554321\n");
  Write("kovala/domain", "far.dom hub\n* hub\n");
  Write("kovala/alias", "");
  Write("kovala/perms", "");
  SetSequence(0);

  notices.clear();
  questions.clear();
  exits.clear();
  answer = BoxAnswer::Yes;
  // This sink and the answerer below capture the fixture, so TearDown must detach them before it
  // is destroyed.
  SetNoticeSink([this](const std::string& title, const std::string& body) {
    notices.push_back({title, body});
  });
  SetQuestionAnswerer([this](const MessageBoxRequest& r) {
    questions.push_back(r);
    // Read at each question, so a test can change the reply between two boxes.
    return answer;
  });
  SetSpoolExit(RecordExit);
  SetRealWaits(false);
  ClearToneLog();
  ini_.clear();
  Set("Config", "Mailflags", "1");
  ReleaseExpandedRecipients();
  gSystemQueue.entries.clear();
  gOutgoingHeader = OutgoingHeader{};
  gComposeState = ComposeState{};
  gAutoEncryptKey.clear();
}

void ComposeTest::TearDown() {
  DisarmWriteFault();
  RemoveWorkDirectory();
  SetNoticeSink(nullptr);
  SetQuestionAnswerer(nullptr);
  SetSpoolExit(nullptr);
  RegisterConfigFile("");
  ReleaseExpandedRecipients();
  gSystemQueue.entries.clear();
  unsetenv("TMPDIR");
  cwd_.reset();
}

std::string ComposeTest::Write(const std::string& relative, const std::string& content) {
  scratch_.Write(relative, content);
  return Path(relative);
}

std::string ComposeTest::Read(const std::string& hostPath) {
  return ScratchDir::ReadFile(hostPath);
}

bool ComposeTest::Exists(const std::string& relative) const {
  // A directory counts as existing too.
  struct stat st;
  return stat(Path(relative).c_str(), &st) == 0;
}

std::vector<std::string> ComposeTest::List(const std::string& relative) const {
  return scratch_.Files(relative);
}

void ComposeTest::SetSequence(uint16_t value) {
  // Low byte first: 258 (0x0102) is stored as 02 01.
  Write("kovala/sequence", std::string{char(value & 0xff), char(value >> 8)});
}

uint16_t ComposeTest::Sequence() const {
  std::string b = Read(Path("kovala/sequence"));
  if (b.size() < 2) return 0;
  // The uint8_t casts stop sign extension: where char is signed, a stored FF 00 would otherwise
  // read as 65535 instead of 255.
  return uint16_t(uint8_t(b[0]) | (uint8_t(b[1]) << 8));
}

void ComposeTest::Set(const std::string& section, const std::string& key,
                      const std::string& value) {
  ini_[section][key] = value;
  WriteIni();
}

// Rewrites the whole file from ini_ and registers it again; after SetUp it holds "[Config]",
// "Mailflags=1" and a blank line, each ended by CR LF.
void ComposeTest::WriteIni() {
  std::string text;
  for (const auto& [section, keys] : ini_) {
    text += "[" + section + "]\r\n";
    for (const auto& [k, v] : keys) text += k + "=" + v + "\r\n";
    text += "\r\n";
  }
  RegisterConfigFile(Write("KOVALA.INI", text));
}

std::string ComposeTest::SpoolFile(char kind, const std::string& site, uint16_t number,
                                   const std::string& system) const {
  return HostPath(SpoolPath(SpoolName(kind, site, number), system));
}

// Searches bodies, not titles; a body holding the text twice counts once, and an empty text
// matches every notice.
int ComposeTest::NoticesWith(const std::string& text) const {
  return static_cast<int>(std::count_if(notices.begin(), notices.end(), [&](const Notice& n) {
    return n.body.find(text) != std::string::npos;
  }));
}
