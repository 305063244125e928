// A fresh scratch directory under /tmp for one test, removed afterwards,
// with small helpers to write, read and list files in it.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ScratchDir {
  std::string path;
  ScratchDir() {
    char tmpl[] = "/tmp/kvtest.XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string operator/(const std::string& name) const { return path + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(*this / name).parent_path());
    std::ofstream out(*this / name, std::ios::binary);
    out << bytes;
  }
  std::string Read(const std::string& name) const { return ReadFile(*this / name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(*this / name); }
  // The names in a directory of it, sorted (none when it does not exist).
  std::vector<std::string> Files(const std::string& name) const { return FilesAt(*this / name); }
  // The same for a host directory anywhere.
  static std::vector<std::string> FilesAt(const std::string& hostPath) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(hostPath, ec))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Every regular file under a host directory whose bytes hold the text (a
  // secret that must be in no file left behind).
  static std::vector<std::string> FilesHolding(const std::string& root, const std::string& text) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
      if (ReadFile(it->path().string()).find(text) != std::string::npos)
        found.push_back(it->path().string());
    }
    return found;
  }

  static std::string ReadFile(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};
