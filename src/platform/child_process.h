// Starting child programs with fork/exec and an argument vector.
//
// Name resolution: a name without '.' tries NAME.COM, NAME.EXE, NAME.BTM,
// NAME.BAT (any case), then the bare name; a name without a directory is
// searched along PATH. A program, a batch file too, needs its execute bit.
//
// What the mailer hands a child (file names, options from the
// configuration, text from mail) never passes through a command line that
// an interpreter parses: '<', '>', '$', ';' and the like in an argument are
// plain characters, and redirection is done by ChildRedirect in the child
// after fork, so the terminal the kit uses is never touched. A batch file
// (.BTM/.BAT) is run as "SHELL FILE ARG...", with SHELL the first POSIX
// shell among COMSPEC, SHELL and /bin/sh: the arguments are the script's
// parameters, never words of a command line. Only a command line the user
// typed (SpawnCommandLine) reaches the command interpreter.
//
// Details callers rely on:
// - A name without a directory is searched along the absolute entries of
//   PATH only. An empty, "." or other relative entry would mean the working
//   directory, which is where uudecode writes the files that mail brings: a
//   mailed "uudecode.bat" must never run, so such entries are skipped.
// - stdinPath wins over stdinFd. stdoutPath equal to stderrPath is one open
//   file (2>&1). Redirection targets are opened before fork (new files get
//   mode 0660); when one cannot be opened (or workDir does not exist)
//   nothing starts and startError holds that errno. stdoutFd is used when
//   no stdoutPath is given. keepFds lose their close-on-exec mark in the
//   child.
// - While the child runs, the caller ignores SIGINT and SIGQUIT (as
//   system() does); the child starts with default signal handling.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

struct ChildRedirect {
  std::string stdinPath;   // DOS path; empty: inherit
  std::string stdoutPath;  // DOS path; empty: inherit
  std::string stderrPath;  // DOS path; empty: inherit
  bool appendStdout = false;
  int stdinFd = -1;   // an open descriptor to use as standard input
  int stdoutFd = -1;  // an open descriptor to use as standard output
  std::vector<std::pair<std::string, std::string>> env;  // extra variables
  std::vector<int> keepFds;  // descriptors the child keeps open (e.g. PGPPASSFD)
  std::string workDir;       // DOS path of the child's working directory; empty: ours
  // The files the child makes are its caller's alone (umask 077): for the
  // work files an encoder or PGP writes from a user's composition.
  bool privateFiles = false;
};

// What became of a run. A program that is not there (found false) is told
// apart from one that is there but could not be started (startError with
// found true: no execute right, not an executable, a redirection target
// that cannot be opened) and from one that ran and failed (exitStatus).
struct ChildResult {
  bool found = false;  // the program file exists
  bool ran = false;    // it was started and has ended
  // errno when the program could not be started (ENOENT, EACCES, ENOEXEC, E2BIG, ENOMEM)
  int startError = 0;
  int exitStatus = 0;  // the child's exit status when it ran (128 + signal when killed)

  // It ran and ended with exit status 0.
  bool Succeeded() const { return ran && exitStatus == 0; }
};

// Resolves a program name as described above. Returns 0 and fills hostPath
// (and viaInterpreter) or an errno (ENOENT).
int ResolveProgram(const std::string& name, std::string& hostPath, bool& viaInterpreter);

// The interpreter for command lines the user types, and its "run this"
// switch: COMSPEC when set, else SHELL, else /bin/sh; "-c" for a POSIX shell
// (a name ending in "sh"), "/C" for anything else.
void CommandInterpreter(std::string& program, std::string& runSwitch);

// The shell that runs batch files: the first POSIX shell among COMSPEC,
// SHELL and /bin/sh.
std::string BatchShell();

// Runs argv[0] with the arguments, with name resolution and the batch-file
// rule above; waits for it to end.
ChildResult SpawnChild(const std::vector<std::string>& argv, const ChildRedirect& redirect = {});

// Waits for a child process (SpawnChild's own, or one started elsewhere such
// as the print spooler). On SIGHUP or SIGTERM, or a hang-up of the terminal
// on standard input, the child is sent that signal, after a moment a hang-up
// as well, and after another moment it is left running: the program ends
// promptly whatever the child does. False when the child was left running.
bool WaitForChildProcess(pid_t pid, int& wstatus);

// Runs a command line the user typed (a pipe command, say) through the
// command interpreter, with its switch and the line as one argument.
ChildResult SpawnCommandLine(const std::string& commandLine, const ChildRedirect& redirect = {});

// Whether a file stands at the DOS path for SpawnDirect to run (a device
// name is none): false is the run's found false. For a caller that makes
// the files of a run only when there is a program to run them.
bool ProgramFileExists(const std::string& programPath);

// Runs the program at the given DOS path with no resolution and no
// interpreter; each argument reaches it as it stands (blanks included).
ChildResult SpawnDirect(const std::string& programPath, const std::vector<std::string>& args,
                        const ChildRedirect& redirect = {});
