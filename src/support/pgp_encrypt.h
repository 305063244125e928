// Running the PGP program to encrypt a text or a file for a recipient
// (Encrypt Message, an enclosure sent encrypted).
#pragma once
#include <string>
#include <vector>

#include "platform/child_process.h"

struct PgpEncryptRun {
  std::string program;         // DOS path of the PGP program (EnCrypt_dir\EnCrypt)
  std::string programDir;      // its directory: the working directory while it runs
  std::string optionTemplate;  // the option text (EnCrypt_opt, "-fea %s")
  std::string recipient;       // the user id to encrypt to, blanks and all
  std::string inputPath;       // read as standard input
  std::string outputPath;      // standard output ("" : not redirected), created anew, 0600
  std::string outputBase;      // "-o" and this are added when not empty ("crypt.")
};

// The option text's words with the recipient put in for "%s" as one
// argument, then "-o" and the output base when there is one.
std::vector<std::string> EncryptArguments(const std::string& optionTemplate,
                                          const std::string& recipient,
                                          const std::string& outputBase);

// Runs the program by its path with those arguments and standard input
// from inputPath. The kit is suspended for the run; nothing is reported on
// the screen. A program that is not there has found false; one that ran
// and failed (a recipient without a key) a non-zero exit status.
ChildResult RunPgpEncrypt(const PgpEncryptRun& run);
