// A scratch installation for the spool tests: a configuration directory, a
// spool root and KOVALA.INI under a fresh temporary directory, gState
// pointing at them, notices and program exits captured.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scratch_dir.h"
#include "spool/spool.h"
#include "working_dir.h"

struct CapturedNotice {
  std::string title;
  std::string body;
};

class SpoolTest : public ::testing::Test {
 public:
  // Exit statuses handed to the spool's exit function.
  static std::vector<int> exits;

 protected:
  void SetUp() override;
  void TearDown() override;

  // Empties the spool tree, the notices and exits, and sets the counter to 0.
  void ResetSpool();

  // Host paths.
  std::string HostRoot() const { return scratch_.path; }
  std::string KovalaDir() const { return scratch_ / "kovala"; }
  std::string SpoolDir() const { return scratch_ / "spool"; }

  // Writes a file under the root (relative host path), making directories.
  std::string WriteFile(const std::string& relative, const std::string& content);
  static std::string ReadFile(const std::string& hostPath);
  static bool Exists(const std::string& hostPath);
  // Names of the entries of a host directory, sorted; empty when missing.
  static std::vector<std::string> ListDir(const std::string& hostPath);

  // The two bytes of the sequence file.
  void SetSequence(uint16_t value);
  uint16_t Sequence() const;

  // Sets keys of the [Config] section of KOVALA.INI (rewrites the file and
  // registers it again, so the settings cache is dropped).
  void SetConfig(const std::string& key, const std::string& value);

  // The host path of a spool file as SpoolPath names it.
  static std::string SpoolHostPath(const std::string& spoolName, const std::string& system);

  std::vector<CapturedNotice> notices;

 private:
  void WriteIni();
  ScratchDir scratch_;
  // Two levels down in the scratch directory, so that a relative name (a
  // recipient read as a mail list) reaches nothing outside it.
  std::unique_ptr<ScopedWorkingDir> cwd_;
  std::map<std::string, std::string> config_;
};
