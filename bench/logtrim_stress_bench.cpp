// Stress of logtrim under writers that append to the log while it is trimmed
// again and again: for each kind of writer it prints the lines written, the
// lines seen in the log, the lines lost and the torn lines.
//
// A line counts as seen when a whole copy of it was read from the log in the
// copy taken after each run of logtrim. Before each run the trim loop
// appends a block of filler lines, so that every run cuts something; the
// runs follow each other closely enough that a line written after one copy
// is still in the log at the next (the cut takes the filler and what is
// older), so a line never seen was lost. Nothing else holds the log open. Torn lines are lines of
// those copies that are not a whole line of some writer.
//
// Usage: logtrim_stress_bench [path-to-logtrim] [seconds-per-kind]
// (default: the logtrim beside this build's bench directory, 3 seconds).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

enum class WriterKind { OpenAppendClose, ReopenEvery20, HeldOpen };

struct Scenario {
  const char* name;
  WriterKind kind;
  int writers;
  int linesPerSecond;  // per writer; 0: as fast as it can
  // False where the writers outrun the copies, so that lines are cut away
  // as old before any copy has them: only torn lines are counted.
  bool countsLost = true;
};

const Scenario kScenarios[] = {
    {"open-append-close, 2000 lines/s", WriterKind::OpenAppendClose, 1, 2000},
    {"reopen every 20 lines, 2000 lines/s", WriterKind::ReopenEvery20, 1, 2000},
    {"held open, 10 lines/s", WriterKind::HeldOpen, 1, 10},
    {"held open, 200 lines/s", WriterKind::HeldOpen, 1, 200},
    {"held open, 5000 lines/s", WriterKind::HeldOpen, 1, 5000},
    {"3 x open-append-close, 10 000 lines/s", WriterKind::OpenAppendClose, 3, 10000},
    {"3 x open-append-close, 33 333 lines/s", WriterKind::OpenAppendClose, 3, 33333, false},
};

// Log line `seq` of writer `id`: unique, of varying length, whole when it
// ends in its own checksum.
std::string LogLine(int id, long seq) {
  std::string body = "W" + std::to_string(id) + " " + std::to_string(seq) + " uucico call " +
                     std::string(static_cast<size_t>(seq % 41), '.');
  return body + " #" + std::to_string(body.size()) + "\n";
}

bool IsWholeLine(const std::string& line, int& id, long& seq) {
  size_t hash = line.rfind(" #");
  if (line.empty() || line[0] != 'W' || hash == std::string::npos) return false;
  if (std::to_string(hash) != line.substr(hash + 2)) return false;
  if (std::sscanf(line.c_str(), "W%d %ld", &id, &seq) != 2) return false;
  return LogLine(id, seq) == line + "\n";
}

// Sleeps until `seconds` after `start`.
void SleepUntil(std::chrono::steady_clock::time_point start, double seconds) {
  std::this_thread::sleep_until(start +
                                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(seconds)));
}

// One writer process: writes its lines for `seconds`, then exits with the
// count written in a file.
[[noreturn]] void RunWriter(const Scenario& s, int id, const std::string& log, double seconds,
                            const std::string& countFile) {
  auto start = std::chrono::steady_clock::now();
  auto end = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(seconds));
  long seq = 0;
  int held = -1;
  while (std::chrono::steady_clock::now() < end) {
    if (held < 0 || s.kind == WriterKind::OpenAppendClose ||
        (s.kind == WriterKind::ReopenEvery20 && seq % 20 == 0)) {
      if (held >= 0) close(held);
      held = open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
      if (held < 0) _exit(2);
    }
    std::string line = LogLine(id, seq);
    if (write(held, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
    ++seq;
    if (s.kind == WriterKind::OpenAppendClose) {
      close(held);
      held = -1;
    }
    if (s.linesPerSecond > 0) SleepUntil(start, static_cast<double>(seq) / s.linesPerSecond);
  }
  std::ofstream(countFile) << seq << "\n";
  _exit(0);
}

// Lines the trim loop adds before each run, so that every run has something
// to cut even when the writers are slow.
const std::string kFillerLine = "F filler line of the stress run, cut away by the next trims";
constexpr size_t kFillerBytes = 4096;

void AppendFiller(const std::string& log) {
  std::string filler;
  while (filler.size() < kFillerBytes) filler += kFillerLine + "\n";
  int fd = open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
  if (fd < 0) return;
  if (write(fd, filler.data(), filler.size()) < 0) std::perror("filler");
  close(fd);
}

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

struct Tally {
  std::unordered_set<std::string> seen;
  long torn = 0;
};

// Adds the whole lines of `text` to the seen set and counts the torn ones;
// a last line without its line feed is still being written.
void Collect(const std::string& text, Tally& tally) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    std::string line = text.substr(at, end - at);
    int id;
    long seq;
    if (IsWholeLine(line, id, seq))
      tally.seen.insert(line);
    else if (line != kFillerLine)
      ++tally.torn;
    at = end + 1;
  }
}

bool RunLogtrim(const std::string& program) {
  pid_t child = fork();
  if (child == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    execle(program.c_str(), program.c_str(), "32767", nullptr, environ);
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void RunScenario(const Scenario& s, const std::string& logtrim, const fs::path& root,
                 double seconds) {
  fs::path log = root / "kovala" / "log" / "uucp.log";
  fs::remove(log);
  std::vector<pid_t> writers;
  for (int id = 0; id < s.writers; ++id) {
    std::string countFile = (root / ("count." + std::to_string(id))).string();
    pid_t child = fork();
    if (child == 0) RunWriter(s, id, log.string(), seconds, countFile);
    writers.push_back(child);
  }
  Tally tally;
  long trims = 0;
  long failedRuns = 0;
  auto end = std::chrono::steady_clock::now() +
             std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                 std::chrono::duration<double>(seconds + 0.2));
  while (std::chrono::steady_clock::now() < end) {
    AppendFiller(log.string());
    if (!RunLogtrim(logtrim)) ++failedRuns;
    ++trims;
    Collect(ReadAll(log.string()), tally);
  }
  for (pid_t w : writers) waitpid(w, nullptr, 0);
  std::string last = ReadAll(log.string());
  Collect(last, tally);
  long written = 0;
  long lost = 0;
  for (int id = 0; id < s.writers; ++id) {
    long count = 0;
    std::ifstream(root / ("count." + std::to_string(id))) >> count;
    written += count;
    for (long seq = 0; seq < count; ++seq) {
      std::string line = LogLine(id, seq);
      line.pop_back();
      if (!tally.seen.count(line)) ++lost;
    }
  }
  std::string lostText = s.countsLost ? std::to_string(lost) : "n/a";
  std::printf("%-40s written %8ld  seen %8ld  lost %7s  torn %4ld  (%ld trims%s)\n", s.name,
              written, static_cast<long>(tally.seen.size()), lostText.c_str(), tally.torn, trims,
              failedRuns ? ", some failed" : "");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::string logtrim =
      argc > 1 ? argv[1] : (fs::path(argv[0]).parent_path().parent_path() / "logtrim").string();
  double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
  if (access(logtrim.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "logtrim_stress_bench: no program at %s\n", logtrim.c_str());
    return 1;
  }
  char pattern[] = "/tmp/logtrim_stress.XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  fs::path root = pattern;
  fs::create_directories(root / "kovala" / "log");
  std::ofstream(root / "kovala" / "Kovala.INI") << "# logtrim stress\n";
  setenv("KOVALA", (root / "kovala").c_str(), 1);
  std::printf("logtrim under appending writers, limit 32767, %.0f s per kind (%s)\n", seconds,
              logtrim.c_str());
  for (const Scenario& s : kScenarios) RunScenario(s, logtrim, root, seconds);
  fs::remove_all(root);
  return 0;
}
