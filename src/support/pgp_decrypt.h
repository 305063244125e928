// Running the PGP program to decrypt, with the pass phrase kept off every
// command line, environment, file and screen.
//
// The option text (DeCrypt_opt, "-l -f -z%s +bat" by default) asks for the
// phrase on the command line, where every local user can read it
// (/proc/PID/cmdline). Its "-z%s" is left out instead, and the phrase goes
// through a pipe whose descriptor the program finds in PGPPASSFD (PGP 2.x
// and pgpgpg both read it there); the environment names only the number.
// The phrase is cleared from memory once it is in the pipe, and no agent
// keeps it after the run (see gnupg_home.h).
#pragma once
#include <string>
#include <vector>

#include "platform/child_process.h"

struct PgpDecryptRun {
  std::string program;         // DOS path of the PGP program (EnCrypt_dir\EnCrypt)
  std::string programDir;      // its directory: the working directory while it runs
  std::string optionTemplate;  // the option text (DeCrypt_opt)
  std::string inputPath;       // the armoured text, read as standard input
  std::string outputPath;      // standard output: the decrypted data
  std::string errorPath;       // standard error: what the program says
  std::string runningNote;     // shown on the terminal while it runs ("" : nothing)
};

// The arguments of a decryption's option text: its words, where the word
// "-z%s", a "%s" word (with a "-z" word right before it) and any other word
// that would take the phrase are left out. No placeholder is ever filled
// in, so the phrase cannot reach a command line whatever the text says.
std::vector<std::string> DecryptArguments(const std::string& optionTemplate);

// Runs the program by its path (no resolution, no interpreter) with the
// arguments above, standard input from inputPath, standard output and
// error into outputPath and errorPath (created anew, mode 0600, never
// through a link), the phrase on the pipe named in PGPPASSFD and a GnuPG
// home of its own in the work directory. The kit is suspended for the run.
// passPhrase is cleared (its bytes overwritten) before this returns, on
// every path. What became of the run is returned; a program that is not
// there has found false, and one that could not be given its phrase or
// files did not run (startError). Nothing is reported on the screen.
ChildResult RunPgpDecrypt(const PgpDecryptRun& run, std::string& passPhrase);

// Overwrites the text's bytes, then empties it.
void ClearSecret(std::string& secret);
// Clears the secret (ClearSecret) when this goes, whichever way the code
// that holds it ends.
struct SecretWiper {
  std::string& secret;
  ~SecretWiper() { ClearSecret(secret); }
};
