// Starting child programs with fork/exec and an argument vector.
//
// Name resolution: a name without '.' tries NAME.COM, NAME.EXE, NAME.BTM,
// NAME.BAT (any case), then the bare name as an executable; a name without a
// directory is searched along PATH. A batch file (.BTM/.BAT), a bare name
// that resolves only through the command interpreter, or an argument holding
// '<' or '>' runs through the command interpreter: COMSPEC when set, else
// SHELL, else /bin/sh; a POSIX shell gets "-c" where a DOS one gets "/C".
// Redirection of the child's standard handles happens in the child after
// fork, so the terminal the kit uses is never touched.
//
// Details callers rely on:
// - A name without a directory is searched along PATH only (an empty PATH
//   entry means the working directory), never in the working directory
//   first: uudecode writes files from mail there.
// - Under a POSIX shell the command line is the resolved program followed by
//   the arguments split at blanks; every word is quoted except the
//   redirections ("<", ">", ">>", "2>", ">&2"), so "$$$$.uue", '*' or ';'
//   reach the program unchanged. A DOS interpreter gets "/C" and the line
//   joined with single spaces, unquoted.
// - stdinPath wins over stdinFd. stdoutPath equal to stderrPath is one open
//   file (2>&1). Redirection targets are opened before fork; when one cannot
//   be opened (or workDir does not exist) nothing starts and startError
//   holds that errno. keepFds lose their close-on-exec mark in the child.
// - While the child runs, the caller ignores SIGINT and SIGQUIT (as
//   system() does); the child starts with default signal handling.
#pragma once
#include <string>
#include <vector>

struct ChildRedirect {
  std::string stdinPath;   // DOS path; empty: inherit
  std::string stdoutPath;  // DOS path; empty: inherit
  std::string stderrPath;  // DOS path; empty: inherit
  bool appendStdout = false;
  int stdinFd = -1;  // an open descriptor to use as standard input
  std::vector<std::pair<std::string, std::string>> env;  // extra variables
  std::vector<int> keepFds;  // descriptors the child keeps open (e.g. PGPPASSFD)
  std::string workDir;       // DOS path of the child's working directory; empty: ours
};

struct ChildResult {
  int startError =
      0;  // errno when the program could not be started (ENOENT, EACCES, ENOEXEC, E2BIG, ENOMEM)
  int exitStatus = 0;  // the child's exit status when it ran (128 + signal when killed)
  bool ran = false;
};

// Resolves a program name as described above. Returns 0 and fills hostPath
// (and viaInterpreter) or an errno (ENOENT).
int ResolveProgram(const std::string& name, std::string& hostPath, bool& viaInterpreter);

// The interpreter and its "run this" switch.
void CommandInterpreter(std::string& program, std::string& runSwitch);

// Runs argv[0] with the arguments, with name resolution and the interpreter
// rule above; waits for it to end.
ChildResult SpawnChild(const std::vector<std::string>& argv, const ChildRedirect& redirect = {});

// Runs the program at the given path with no resolution and no interpreter;
// the command tail is split at blanks into arguments.
ChildResult SpawnDirect(const std::string& programPath, const std::string& commandTail,
                        const ChildRedirect& redirect = {});
