// The working directory a test runs in, set for the life of the object and
// put back afterwards. Tests whose paths may be relative (recipient names,
// typed file names, child programs) set one of their own, so that what a
// relative name reaches does not depend on where the tests were started.
#pragma once
#include <filesystem>
#include <string>

struct ScopedWorkingDir {
  std::string old;
  // Makes `dir` (created when missing) the working directory.
  explicit ScopedWorkingDir(const std::string& dir) {
    old = std::filesystem::current_path().string();
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
  }
  ~ScopedWorkingDir() { std::filesystem::current_path(old); }
  ScopedWorkingDir(const ScopedWorkingDir&) = delete;
  ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;
};
