// Running other programs while the mailer waits: the command interpreter,
// the uuencoder and uudecoder, PGP, a program a message is piped into, and
// the installation's own programs.
#pragma once
#include <string>
#include <vector>

#include "kit/window.h"
#include "platform/child_process.h"

enum class ChildScreen {
  ShellScreen,  // full-screen window, cleared, with the shell banner
  PlainScreen,  // full-screen window, cleared
  NoScreen,     // no window of its own
};

// Runs argv[0] with its arguments (name resolution through .COM, .EXE, .BTM,
// .BAT; batch files through a POSIX shell with the arguments as their
// parameters). No argument is ever parsed as a command line: the standard
// handles are redirected through redirect, never by '<' or '>' in an
// argument. The kit is suspended for the run and resumed after it. A
// program that cannot be started gets the failure report on the screen and
// a key wait. Returns what became of the run: whether the program was
// found, whether it ran, and its exit status, so that a caller tells a
// missing program and a failed run from success.
ChildResult RunChild(const std::vector<std::string>& argv, ChildScreen mode,
                     const ChildRedirect& redirect = {});

// What happens when a program has run: the mailer's screen comes back at
// once, or "Press a key..." waits for a key first, so that what the program
// wrote can be read (a program that could not be started has its failure
// report and that report's own key wait instead).
enum class AfterRun { Return, WaitForKey };

// Runs a command line the user typed (the program a message is piped into)
// through the command interpreter, as RunChild runs a program. Only text
// the user typed for this purpose may be passed here.
ChildResult RunUserCommand(const std::string& commandLine, ChildScreen mode,
                           const ChildRedirect& redirect = {}, AfterRun after = AfterRun::Return);

// Runs a program by its path, without resolution or interpreter, with each
// argument as it stands. The kit is suspended for the run; nothing is
// reported on the screen: the caller says what the result means. A
// runningNote is what the terminal shows meanwhile (centred, blinking), for
// a program that writes nothing there itself: the kit's own window saying
// so is gone while the kit is suspended.
ChildResult RunProgramDirect(const std::string& programPath, const std::vector<std::string>& args,
                             const std::string& swapFile, const ChildRedirect& redirect = {},
                             const std::string& runningNote = "");

// The cleared full-screen window of a PlainScreen run, open while the
// object lives: for a caller that runs a program by its path
// (RunProgramDirect) and wants the screen the uuencoder gets.
class PlainChildScreen {
 public:
  PlainChildScreen();
  ~PlainChildScreen();
  PlainChildScreen(const PlainChildScreen&) = delete;
  PlainChildScreen& operator=(const PlainChildScreen&) = delete;

 private:
  WinHandle window_ = 0;
};

// File > Dos Shell: the command interpreter (COMSPEC, else SHELL).
void DosShell();

// The failure report lines for a start error (for tests and the screen).
std::vector<std::string> ChildFailureReport(int error, const std::string& program);
