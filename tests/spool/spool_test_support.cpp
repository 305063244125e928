#include "spool_test_support.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/session.h"
#include "config/settings.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "support/notice.h"

std::vector<int> SpoolTest::exits;

namespace {
// Returns to its caller instead of ending the process, so code after a recorded exit runs on. A
// plain function has no fixture to write to, which is why exits is static.
void RecordExit(int status) {
  SpoolTest::exits.push_back(status);
}
}  // namespace

void SpoolTest::SetUp() {
  std::filesystem::create_directories(KovalaDir());
  std::filesystem::create_directories(SpoolDir());
  cwd_ = std::make_unique<ScopedWorkingDir>(scratch_ / "cwd/here");

  gState = ProgramState{};
  PathSettings& p = gState.paths;
  SetKovalaPath(p, KovalaDir());
  p.spool = SpoolDir();
  std::replace(p.spool.begin(), p.spool.end(), '/', '\\');
  p.pubDir = "\\pub";
  gState.config.site = "mysite";
  gState.config.domain = "my.dom";
  gState.config.user = "bob";
  gState.userName = "bob";

  notices.clear();
  exits.clear();
  SetNoticeSink([this](const std::string& title, const std::string& body) {
    notices.push_back({title, body});
  });
  SetSpoolExit(RecordExit);
  config_.clear();
  WriteIni();
  ReleaseExpandedRecipients();
  SetSequence(0);
}

void SpoolTest::TearDown() {
  DisarmWriteFault();
  SetNoticeSink(nullptr);
  SetSpoolExit(nullptr);
  RegisterConfigFile("");
  ReleaseExpandedRecipients();
  cwd_.reset();
}

void SpoolTest::ResetSpool() {
  std::filesystem::remove_all(SpoolDir());
  std::filesystem::create_directories(SpoolDir());
  notices.clear();
  exits.clear();
  gState.spoolWork = 0;
  SetSequence(0);
}

std::string SpoolTest::WriteFile(const std::string& relative, const std::string& content) {
  scratch_.Write(relative, content);
  return scratch_ / relative;
}

std::string SpoolTest::ReadFile(const std::string& hostPath) {
  return ScratchDir::ReadFile(hostPath);
}

bool SpoolTest::Exists(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0;
}

std::vector<std::string> SpoolTest::ListDir(const std::string& hostPath) {
  return ScratchDir::FilesAt(hostPath);
}

void SpoolTest::SetSequence(uint16_t value) {
  // Low byte first: 300 (0x012c) is stored as 2c 01.
  std::string bytes{char(value & 0xff), char(value >> 8)};
  WriteFile("kovala/sequence", bytes);
}

uint16_t SpoolTest::Sequence() const {
  std::string b = scratch_.Read("kovala/sequence");
  if (b.size() < 2) return 0;
  return uint16_t(uint8_t(b[0]) | (uint8_t(b[1]) << 8));
}

void SpoolTest::SetConfig(const std::string& key, const std::string& value) {
  config_[key] = value;
  WriteIni();
}

void SpoolTest::WriteIni() {
  std::string text = "[Config]\r\n";
  for (const auto& [k, v] : config_) text += k + "=" + v + "\r\n";
  std::string path = WriteFile("KOVALA.INI", text);
  RegisterConfigFile(path);
}

std::string SpoolTest::SpoolHostPath(const std::string& spoolName, const std::string& system) {
  // SpoolPath makes the kind's directory when it is missing, so merely asking for a path can
  // change the tree.
  return HostPath(SpoolPath(spoolName, system));
}
