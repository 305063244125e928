// Scratch installations for the logtrim tests: a fresh directory under /tmp
// with a configuration directory, its log directory, and host folders for
// drives C: and D:, and the environment pointed at them.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "working_dir.h"

namespace fs = std::filesystem;

// Sets environment variables for the life of the object and puts the old
// values back afterwards.
class EnvGuard {
 public:
  EnvGuard() = default;
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;
  ~EnvGuard() {
    for (auto& [name, old] : saved_) {
      if (old)
        setenv(name.c_str(), old->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  void Set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Numbered log lines of varying length until the text is at least `size`
// bytes long; cut to exactly `size` bytes.
inline std::string MakeLogText(size_t size, const std::string& tag = "uucico") {
  std::string text;
  for (int n = 1; text.size() < size; ++n)
    text += tag + " line " + std::to_string(n) + std::string(static_cast<size_t>(n % 37), '.') +
            " done\n";
  text.resize(size);
  return text;
}

// What a trim to `limit` must leave: the bytes after the first line feed at
// or after the cut.
inline std::string ExpectedTrim(const std::string& text, size_t limit) {
  size_t lineFeed = text.find('\n', text.size() - limit);
  return text.substr(lineFeed + 1);
}

class LogtrimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/logtrim_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(ConfigDir() / "log");
    fs::create_directories(DriveC());
    fs::create_directories(DriveD());
    env_.Set("KOVALA", ConfigDir().string());
    env_.Set("KOVALA_DRIVE_C", DriveC().string());
    env_.Set("KOVALA_DRIVE_D", DriveD().string());
    // A directory named without a drive lies in the working directory.
    cwd_ = std::make_unique<ScopedWorkingDir>(WorkDir().string());
  }
  void TearDown() override {
    cwd_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path ConfigDir() const { return root_ / "kovala"; }
  fs::path LogDir() const { return ConfigDir() / "log"; }
  fs::path DriveC() const { return root_ / "c"; }
  fs::path DriveD() const { return root_ / "d"; }
  fs::path Root() const { return root_; }
  fs::path WorkDir() const { return root_ / "work"; }
  // A log's path as logtrim forms and reports it.
  std::string LogDosPath(const std::string& name = "uucp.log") const {
    return ConfigDir().string() + "\\log\\" + name;
  }

  fs::path root_;
  EnvGuard env_;
  std::unique_ptr<ScopedWorkingDir> cwd_;
};
