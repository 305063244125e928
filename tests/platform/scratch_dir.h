// A fresh scratch directory under /tmp for one test, removed afterwards, with
// small helpers to put and read files there.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Both types undo in their destructors what their constructors did, so a test that leaves early
// through a failed ASSERT still cleans up. The file helpers take names relative to the scratch
// directory.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    // mkdtemp overwrites the X's in place, so this must be a writable array.
    char tmpl[] = "/tmp/kv_platform_XXXXXX";
    char* made = mkdtemp(tmpl);
    EXPECT_NE(made, nullptr);
    path = made ? made : "";
  }
  ~ScratchDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string At(const std::string& rel) const { return path + "/" + rel; }
  void Put(const std::string& rel, const std::string& bytes, mode_t mode = 0644) const {
    std::filesystem::create_directories(std::filesystem::path(At(rel)).parent_path());
    std::ofstream(At(rel), std::ios::binary) << bytes;
    // Set explicitly because the umask limits the mode at creation.
    chmod(At(rel).c_str(), mode);
  }
  bool Exists(const std::string& rel) const {
    struct stat st;
    // lstat does not follow links, so a dangling symlink counts as existing.
    return lstat(At(rel).c_str(), &st) == 0;
  }
  void Remove(const std::string& rel) const { std::filesystem::remove(At(rel)); }
  std::string Read(const std::string& rel) const {
    std::ifstream in(At(rel), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Sets an environment variable for the life of the object.
struct EnvSetting {
  std::string name;
  std::string old;
  // Tells a variable that was unset from one set to empty.
  bool had = false;
  EnvSetting(const std::string& n, const char* value) : name(n) {
    if (const char* v = std::getenv(n.c_str())) {
      had = true;
      old = v;
    }
    if (value)
      setenv(n.c_str(), value, 1);
    else
      unsetenv(n.c_str());
  }
  ~EnvSetting() {
    if (had)
      setenv(name.c_str(), old.c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};
