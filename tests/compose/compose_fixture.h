// A scratch installation for the compose tests: configuration directory
// (systems, domain, aliases, perms, sequence, password), mail, user and spool
// directories and KOVALA.INI under a fresh temporary directory, gState
// pointing at them; notices, questions and program exits captured.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/msgbox.h"
#include "scratch_dir.h"
#include "working_dir.h"

struct Notice {
  std::string title, body;
};

class ComposeTest : public ::testing::Test {
 public:
  static std::vector<int> exits;

 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Root() const { return scratch_.path; }
  std::string Path(const std::string& relative) const { return scratch_ / relative; }
  std::string Write(const std::string& relative, const std::string& content);
  static std::string Read(const std::string& hostPath);
  bool Exists(const std::string& relative) const;
  std::vector<std::string> List(const std::string& relative) const;

  void SetSequence(uint16_t value);
  uint16_t Sequence() const;
  // Sets a key of a section of KOVALA.INI (written anew and registered again).
  void Set(const std::string& section, const std::string& key, const std::string& value);
  void SetUser(const std::string& key, const std::string& value) { Set("User:bob", key, value); }

  // The host path of a spool file of a system.
  std::string SpoolFile(char kind, const std::string& site, uint16_t number,
                        const std::string& system) const;

  // Notices whose body contains text.
  int NoticesWith(const std::string& text) const;

  std::vector<Notice> notices;
  std::vector<MessageBoxRequest> questions;
  BoxAnswer answer = BoxAnswer::Yes;  // what every question is answered

 private:
  void WriteIni();
  ScratchDir scratch_;
  // Two levels down in the scratch directory: a relative name (a recipient
  // such as ../../etc/passwd read as a mail list) reaches nothing outside it.
  std::unique_ptr<ScopedWorkingDir> cwd_;
  std::map<std::string, std::map<std::string, std::string>> ini_;
};
