// Running other programs while the mailer waits: the command interpreter,
// the uuencoder and uudecoder, PGP, a program a message is piped into, and
// the installation's own programs.
#pragma once
#include <string>
#include <vector>

#include "platform/child_process.h"

enum class ChildScreen {
  ShellScreen,  // full-screen window, cleared, with the shell banner
  PlainScreen,  // full-screen window, cleared
  NoScreen,     // no window of its own
};

// Runs argv[0] with its arguments (name resolution through .COM, .EXE, .BTM,
// .BAT; batch files and redirection through the command interpreter). The kit
// is suspended for the run and resumed after it. A program that cannot be
// started gets the failure report on the screen and a key wait. Returns 0
// when the program ran, -1 when it could not be started.
int RunChild(const std::vector<std::string>& argv, ChildScreen mode,
             const ChildRedirect& redirect = {});

// Runs a program by its path, without resolution or interpreter. Nothing is
// reported; the caller judges success by the program's output files.
void RunProgramDirect(const std::string& programPath, const std::string& commandTail,
                      const std::string& swapFile, const ChildRedirect& redirect = {});

// File > Dos Shell: the command interpreter (COMSPEC, else SHELL).
void DosShell();

// The failure report lines for a start error (for tests and the screen).
std::vector<std::string> ChildFailureReport(int error, const std::string& program);
