// A private CUPS print server for one test (tests/fixtures/print_server/
// print_server.sh): a fresh directory under /tmp, a cupsd reached only
// through the socket file in it, and one queue, the server's default
// destination, whose device is a file. While the object lives CUPS_SERVER
// points at it, so lpr, lp and lpstat (and the mailer's printing) talk to
// it alone. The server is ended and its directory removed afterwards; it
// also ends when the test process dies (it is sent TERM then).
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

struct PrintServer {
  std::string dir;
  std::string queue = "kvq";
  pid_t pid = -1;
  bool running = false;

  PrintServer() {
    char tmpl[] = "/tmp/kvcups.XXXXXX";
    char* made = mkdtemp(tmpl);
    EXPECT_NE(made, nullptr);
    if (!made) return;
    dir = made;
    for (const char* name : {"PRINTER", "LPDEST"}) SaveAndUnset(name);
    SaveAndSet("CUPS_SERVER", (dir + "/cups.sock").c_str());
    pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      std::string script = Script();
      execl("/bin/bash", "bash", script.c_str(), "serve", dir.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    running = pid > 0 && Tool("bash '" + Script() + "' wait '" + dir + "'");
    EXPECT_TRUE(running) << "the private print server did not start (scripts/install-deps)";
  }
  ~PrintServer() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
    }
    RestoreEnvironment();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  PrintServer(const PrintServer&) = delete;
  PrintServer& operator=(const PrintServer&) = delete;

  // The file the queue prints into.
  std::string OutputPath() const { return dir + "/printed"; }
  bool Printed() const { return std::filesystem::exists(OutputPath()); }

  // Stops the queue (cupsdisable): jobs sent to it wait, and lpstat calls
  // the printer disabled. Enable starts it again.
  bool Disable() const { return Tool("cupsdisable " + queue); }
  bool Enable() const { return Tool("cupsenable " + queue); }
  // Makes the queue refuse new jobs (cupsreject); Accept takes them again.
  bool Reject() const { return Tool("cupsreject " + queue); }
  bool Accept() const { return Tool("cupsaccept " + queue); }

  // True when no job waits in the queue.
  bool QueueEmpty() const { return Capture("lpstat -o " + queue).empty(); }

  // Waits (5 s at most) until every job has been printed, then gives what
  // the last one printed ("" when nothing was printed).
  std::string JobOutput() const {
    for (int i = 0; i < 100; ++i) {
      if (QueueEmpty() && Printed()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream in(OutputPath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;

  static std::string Script() {
    const char* source = std::getenv("KV_SOURCE_DIR");
    return std::string(source ? source : KV_SOURCE_DIR) +
           "/tests/fixtures/print_server/print_server.sh";
  }
  static bool Tool(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }
  static std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
      char buf[256];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      pclose(p);
    }
    return out;
  }
  void Save(const char* name) {
    const char* old = std::getenv(name);
    saved_.push_back({name, {old != nullptr, old ? old : ""}});
  }
  void SaveAndUnset(const char* name) {
    Save(name);
    unsetenv(name);
  }
  void SaveAndSet(const char* name, const char* value) {
    Save(name);
    setenv(name, value, 1);
  }
  void RestoreEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second.first)
        setenv(it->first.c_str(), it->second.second.c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
    saved_.clear();
  }
};
