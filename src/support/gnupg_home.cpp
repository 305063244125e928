#include "support/gnupg_home.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/child_process.h"

namespace {

// The agent of the private home keeps a pass phrase for no time at all:
// even while it runs, no second request can use the one it was given.
constexpr const char* kAgentSettings =
    "# The agent of one decryption: it keeps no pass phrase.\n"
    "default-cache-ttl 0\n"
    "max-cache-ttl 0\n"
    "allow-loopback-pinentry\n";
constexpr const char* kAgentSettingsFile = "gpg-agent.conf";
// How long the agent may take to answer, and to end after being told to.
constexpr int kAgentReplySeconds = 2;
constexpr int kAgentEndWaitMs = 5000;
constexpr int kAgentEndPollMs = 10;

// What of the user's home is linked into the private one: everything but
// the agent's own settings and sockets and the lock files of the running
// programs (a lock must be taken where the file is, not through a link).
bool LinkedEntry(const std::string& name) {
  if (name == "." || name == ".." || name == kAgentSettingsFile) return false;
  if (name.compare(0, 2, "S.") == 0 || name.compare(0, 4, ".#lk") == 0) return false;
  return !(name.size() >= 5 && name.compare(name.size() - 5, 5, ".lock") == 0);
}

void LinkUserHome(const std::string& from, const std::string& to) {
  DIR* d = opendir(from.c_str());
  if (!d) return;  // no keys yet: the PGP program finds none
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (LinkedEntry(name)) (void)!symlink((from + "/" + name).c_str(), (to + "/" + name).c_str());
  }
  closedir(d);
}

bool WriteAgentSettings(const std::string& home) {
  std::string path = home + "/" + kAgentSettingsFile;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t n = strlen(kAgentSettings);
  bool ok = write(fd, kAgentSettings, n) == static_cast<ssize_t>(n);
  return close(fd) == 0 && ok;
}

// gpgconf writes ':' and '%' in a path as "%3a" and "%25".
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() &&
        isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Where the agent of that home listens, as GnuPG itself works it out; ""
// when gpgconf is not there (the PGP program is no GnuPG front end).
std::string AskAgentSocket(const std::string& home) {
  int out = memfd_create("gpgconf", MFD_CLOEXEC);
  if (out < 0) return "";
  ChildRedirect r;
  r.stdoutFd = out;
  r.stderrPath = "NUL";
  r.stdinPath = "NUL";
  r.env = {{"GNUPGHOME", home}};
  std::string socket;
  if (SpawnChild({"gpgconf", "--list-dirs", "agent-socket"}, r).Succeeded()) {
    char buf[4096];
    ssize_t n = pread(out, buf, sizeof buf - 1, 0);
    if (n > 0) {
      socket.assign(buf, static_cast<size_t>(n));
      socket.erase(socket.find_last_not_of("\r\n") + 1);
      socket = Unescape(socket);
    }
  }
  close(out);
  return socket;
}

// One line of the agent's answer; false when none came.
bool ReadLine(int fd, std::string& line) {
  line.clear();
  char c;
  while (read(fd, &c, 1) == 1) {
    if (c == '\n') return true;
    line += c;
  }
  return !line.empty();
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

void SleepMs(int ms) {
  struct timespec ts {
    0, ms * 1000000L
  };
  nanosleep(&ts, nullptr);
}

// Removes the private home. The agent, once told to end, takes its other
// sockets away after the one it listens on, so it may still be removing
// them while the tree is removed here: an entry that vanishes under
// remove_all makes it give up with the directory left. It is tried again
// until nothing is left (or the agent's time to end is over).
void RemoveHomeTree(const std::string& path) {
  for (int waited = 0;; waited += kAgentEndPollMs) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (!Exists(path) || waited >= kAgentEndWaitMs) return;
    SleepMs(kAgentEndPollMs);
  }
}

}  // namespace

std::string UserGnupgHome() {
  std::string home;
  if (const char* g = getenv("GNUPGHOME"); g && *g) {
    home = g;
  } else if (const char* h = getenv("HOME"); h && *h) {
    home = std::string(h) + "/.gnupg";
  } else {
    return "";
  }
  if (home[0] != '/') {
    std::error_code ec;
    home = (std::filesystem::current_path(ec) / home).string();
  }
  return home;
}

bool EndGnupgAgent(const std::string& socketPath) {
  sockaddr_un addr{};
  if (socketPath.empty() || socketPath.size() >= sizeof addr.sun_path) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  addr.sun_family = AF_UNIX;
  memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
  timeval limit{kAgentReplySeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  bool told = false;
  std::string line;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ReadLine(fd, line) &&
      line.compare(0, 2, "OK") == 0) {
    static const char kKill[] = "KILLAGENT\n";
    told =
        send(fd, kKill, sizeof kKill - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kKill - 1);
    if (told) ReadLine(fd, line);
  }
  close(fd);
  // The agent takes its sockets away as it ends.
  for (int waited = 0; told && Exists(socketPath) && waited < kAgentEndWaitMs;
       waited += kAgentEndPollMs)
    SleepMs(kAgentEndPollMs);
  return told;
}

PrivateGnupgHome::PrivateGnupgHome(const std::string& parentDir) {
  if (parentDir.empty()) return;
  std::string tmpl = parentDir + "/gnupg.XXXXXX";
  if (!mkdtemp(tmpl.data())) return;  // mode 0700
  path_ = tmpl;
  LinkUserHome(UserGnupgHome(), path_);
  if (!WriteAgentSettings(path_)) {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    path_.clear();
    return;
  }
  agentSocket_ = AskAgentSocket(path_);
}

PrivateGnupgHome::~PrivateGnupgHome() {
  if (path_.empty()) return;
  EndGnupgAgent(agentSocket_);
  // Not followed: remove_all removes a link, never what it points to.
  RemoveHomeTree(path_);
  // Where the system has a directory for such sockets, GnuPG made one for
  // this home; it is empty once the agent has gone.
  std::string socketDir = agentSocket_.substr(0, agentSocket_.rfind('/'));
  if (!agentSocket_.empty() && socketDir != path_ &&
      socketDir.compare(socketDir.rfind('/') + 1, 2, "d.") == 0)
    rmdir(socketDir.c_str());
}
