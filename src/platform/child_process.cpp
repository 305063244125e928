// Starting child programs with fork and exec and an argument vector. No
// argument ever becomes part of a command line a shell parses: batch files
// get theirs as script parameters, and only the user's own command lines go
// to the interpreter.
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/dos_path.h"
#include "platform/termination.h"

extern char** environ;

namespace {

// Opens a redirection target in the parent, close-on-exec and above the
// standard descriptors; -1 with errno.
int OpenTarget(const std::string& dosPath, int flags) {
  HostPathResult mapped = MapDosPath(dosPath);
  if (!mapped.ok || mapped.host.empty()) {
    errno = mapped.device == DosDevice::Printer ? ENODEV : ENOENT;
    return -1;
  }
  int fd = open(mapped.host.c_str(), flags | O_CLOEXEC, kCreatedFileMode);
  if (fd < 0 || fd > 2) return fd;
  int high = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  int saved = errno;
  close(fd);
  errno = saved;
  return high;
}

struct Targets {
  int in = -1, out = -1, err = -1;
  ~Targets() {
    for (int fd : {in, out, err})
      if (fd >= 0) close(fd);
  }
};

// 0, or the errno of the target that could not be opened.
int OpenTargets(const ChildRedirect& r, Targets& t) {
  if (!r.stdinPath.empty() && (t.in = OpenTarget(r.stdinPath, O_RDONLY)) < 0) return errno;
  int outFlags = O_WRONLY | O_CREAT | (r.appendStdout ? O_APPEND : O_TRUNC);
  if (!r.stdoutPath.empty() && (t.out = OpenTarget(r.stdoutPath, outFlags)) < 0) return errno;
  if (r.stdoutPath.empty() && r.stdoutFd >= 0) {
    // A descriptor of the caller's: a duplicate above the standard ones, so
    // that moving the others into place in the child cannot close it.
    if ((t.out = fcntl(r.stdoutFd, F_DUPFD_CLOEXEC, 3)) < 0) return errno;
  }
  if (!r.stderrPath.empty()) {
    // The same file for both must be one open file, or each would write
    // over the other's output.
    if (r.stderrPath == r.stdoutPath) return 0;
    if ((t.err = OpenTarget(r.stderrPath, O_WRONLY | O_CREAT | O_TRUNC)) < 0) return errno;
  }
  return 0;
}

std::vector<std::string> BuildEnvironment(const ChildRedirect& r) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry = *e;
    bool replaced = false;
    for (const auto& [name, value] : r.env)
      replaced = replaced || entry.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [name, value] : r.env) env.push_back(name + "=" + value);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> p;
  for (std::string& t : texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

// In the child: tells the parent why the start failed and ends.
[[noreturn]] void FailStart(int statusFd, int error) {
  (void)!write(statusFd, &error, sizeof error);
  _exit(127);
}

// In the child: every descriptor above 2 is closed at exec except those the
// caller keeps (which lose their close-on-exec mark).
void CloseOthersAtExec(const std::vector<int>& keep) {
#ifdef CLOSE_RANGE_CLOEXEC
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
#endif
  {
    long max = sysconf(_SC_OPEN_MAX);
    if (max < 0 || max > 65536) max = 65536;
    for (int fd = 3; fd < max; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  for (int fd : keep)
    if (fd > 2) fcntl(fd, F_SETFD, 0);
}

// A child told to end for the program's own termination gets this long
// before it is sent a hang-up as well (an interactive shell ignores SIGTERM
// but ends for SIGHUP, and ends its jobs with it), and as long again before
// the program stops waiting for it: the program ends promptly either way.
constexpr uint32_t kChildGraceMs = 600;
// Without a process descriptor the child is looked at this often.
constexpr int kChildPollMs = 50;

uint32_t NowMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(ts.tv_sec * 1000u + ts.tv_nsec / 1000000);
}

}  // namespace

// A hang-up or termination of the program while the child runs is handed
// on to the child (a shell the user left open would otherwise keep the
// program from ending). The program's terminal is watched as well: a child
// that took the terminal (a shell with job control) owns its foreground, so
// a hang-up signals only the child's process group, and the program learns
// of it from the terminal itself.
bool WaitForChildProcess(pid_t pid, int& wstatus) {
  bool watchTerminal = isatty(STDIN_FILENO) != 0;
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  bool handedOn = false, hungUpSent = false, waited = true;
  uint32_t handedOnAt = 0;
  for (;;) {
    pid_t got = waitpid(pid, &wstatus, WNOHANG);
    if (got == pid || (got < 0 && errno != EINTR)) break;
    if (watchTerminal && !TerminationRequested() && TerminalHungUp(STDIN_FILENO)) raise(SIGHUP);
    int timeout = pidfd >= 0 ? -1 : kChildPollMs;
    if (TerminationRequested()) {
      int sig = TerminationSignal();
      if (!handedOn) {
        kill(pid, sig);
        handedOn = true;
        handedOnAt = NowMs();
      }
      uint32_t spent = NowMs() - handedOnAt;
      if (spent >= 2 * kChildGraceMs) {
        // The child stays, and may still own the terminal's foreground:
        // restoring the terminal's modes from the background must not stop
        // the program.
        signal(SIGTTOU, SIG_IGN);
        signal(SIGTTIN, SIG_IGN);
        waited = false;
        break;
      }
      if (spent >= kChildGraceMs && !hungUpSent && sig != SIGHUP) {
        kill(pid, SIGHUP);
        hungUpSent = true;
      }
      uint32_t next = spent < kChildGraceMs ? kChildGraceMs : 2 * kChildGraceMs;
      timeout = static_cast<int>(next - spent);
      if (pidfd < 0) timeout = std::min(timeout, kChildPollMs);
    }
    struct pollfd fds[2];
    nfds_t count = 0;
    if (pidfd >= 0) fds[count++] = {pidfd, POLLIN, 0};
    // A hung-up terminal reports so at every poll: watch it only until then.
    if (watchTerminal && !TerminationRequested()) fds[count++] = {STDIN_FILENO, 0, 0};
    poll(fds, count, timeout);  // a signal ends it early (EINTR): looked at above
  }
  if (pidfd >= 0) close(pidfd);
  return waited;
}

namespace {

// Runs an already resolved (found) program and waits for it.
ChildResult RunProgram(const std::string& execPath, std::vector<std::string> args,
                       const ChildRedirect& r) {
  ChildResult result;
  result.found = true;
  Targets t;
  if (int err = OpenTargets(r, t)) {
    result.startError = err;
    return result;
  }
  std::string workDir;
  if (!r.workDir.empty()) {
    HostPathResult mapped = MapDosPath(r.workDir);
    if (!mapped.ok || mapped.host.empty()) {
      result.startError = ENOENT;
      return result;
    }
    workDir = mapped.host;
  }
  std::vector<std::string> envTexts = BuildEnvironment(r);
  std::vector<char*> envp = Pointers(envTexts);
  std::vector<char*> argp = Pointers(args);
  bool errToOut = !r.stderrPath.empty() && r.stderrPath == r.stdoutPath;

  int status[2];
  if (pipe2(status, O_CLOEXEC) != 0) {
    result.startError = errno;
    return result;
  }
  // While the child runs, a Ctrl-C or Ctrl-\ on the shared terminal is the
  // child's business, as with system().
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  fflush(stdout);
  fflush(stderr);

  pid_t pid = fork();
  if (pid == 0) {
    close(status[0]);
    for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU, SIGTERM, SIGHUP, SIGCHLD})
      signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int in = t.in >= 0 ? t.in : r.stdinFd;
    if (in >= 0 && in != 0 && dup2(in, 0) < 0) FailStart(status[1], errno);
    if (t.out >= 0 && dup2(t.out, 1) < 0) FailStart(status[1], errno);
    if (t.err >= 0 && dup2(t.err, 2) < 0) FailStart(status[1], errno);
    if (errToOut && dup2(1, 2) < 0) FailStart(status[1], errno);
    CloseOthersAtExec(r.keepFds);
    if (r.privateFiles) umask(077);
    if (!workDir.empty() && chdir(workDir.c_str()) != 0) FailStart(status[1], errno);
    execve(execPath.c_str(), argp.data(), envp.data());
    FailStart(status[1], errno);
  }
  int forkError = errno;
  close(status[1]);
  if (pid < 0) {
    close(status[0]);
    result.startError = forkError == EAGAIN ? ENOMEM : forkError;
  } else {
    int startError = 0;
    ssize_t n;
    while ((n = read(status[0], &startError, sizeof startError)) < 0 && errno == EINTR) {
    }
    close(status[0]);
    int wstatus = 0;
    // A child left running counts as ended by the signal it was sent.
    if (!WaitForChildProcess(pid, wstatus)) wstatus = TerminationSignal();
    if (n == static_cast<ssize_t>(sizeof startError)) {
      result.startError = startError;
    } else {
      result.ran = true;
      result.exitStatus = WIFSIGNALED(wstatus) ? 128 + WTERMSIG(wstatus) : WEXITSTATUS(wstatus);
    }
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return result;
}

}  // namespace

ChildResult SpawnChild(const std::vector<std::string>& argv, const ChildRedirect& redirect) {
  ChildResult result;
  if (argv.empty()) {
    result.startError = ENOENT;
    return result;
  }
  std::string program;
  bool viaInterpreter = false;
  if (int err = ResolveProgram(argv[0], program, viaInterpreter)) {
    result.startError = err;
    return result;
  }
  std::vector<std::string> args = argv;
  if (!viaInterpreter) {
    args[0] = program;
    return RunProgram(program, args, redirect);
  }
  std::string shellHost;
  bool nested = false;
  if (int err = ResolveProgram(BatchShell(), shellHost, nested)) {
    result.found = true;  // the batch file is there; its shell is not
    result.startError = err;
    return result;
  }
  args[0] = program;
  args.insert(args.begin(), shellHost);
  return RunProgram(shellHost, args, redirect);
}

ChildResult SpawnCommandLine(const std::string& commandLine, const ChildRedirect& redirect) {
  ChildResult result;
  std::string interpreter, runSwitch, interpreterHost;
  CommandInterpreter(interpreter, runSwitch);
  bool nested = false;
  if (int err = ResolveProgram(interpreter, interpreterHost, nested)) {
    result.startError = err;
    return result;
  }
  return RunProgram(interpreterHost, {interpreterHost, runSwitch, commandLine}, redirect);
}

bool ProgramFileExists(const std::string& programPath) {
  HostPathResult mapped = MapDosPath(programPath);
  struct stat st;
  return mapped.ok && !mapped.host.empty() && mapped.device == DosDevice::None &&
         stat(mapped.host.c_str(), &st) == 0;
}

ChildResult SpawnDirect(const std::string& programPath, const std::vector<std::string>& args,
                        const ChildRedirect& redirect) {
  ChildResult result;
  if (!ProgramFileExists(programPath)) {
    result.startError = ENOENT;
    return result;
  }
  HostPathResult mapped = MapDosPath(programPath);
  std::vector<std::string> argv{mapped.host};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(mapped.host, argv, redirect);
}
