/*
 * Builds the argument list from the option text and runs the encryption program on redirected
 * files. A missing program or an output file that cannot be created ends the run early, with the
 * reason in startError.
 */
#include "support/pgp_encrypt.h"

#include <cerrno>
#include <cstdio>

#include "support/child_program.h"
#include "support/option_words.h"
#include "support/work_files.h"

std::vector<std::string> EncryptArguments(const std::string& optionTemplate,
                                          const std::string& recipient,
                                          const std::string& outputBase) {
  // With "-fea %s", recipient "Ann Lee" and base "crypt." the program gets four arguments: -fea,
  // Ann Lee, -o, crypt.
  std::vector<std::string> args = ExpandOptionWords(optionTemplate, {recipient});
  if (!outputBase.empty()) {
    args.push_back("-o");
    args.push_back(outputBase);
  }
  return args;
}

ChildResult RunPgpEncrypt(const PgpEncryptRun& run) {
  ChildResult result;
  if (!ProgramFileExists(run.program)) {
    result.startError = ENOENT;
    return result;
  }
  result.found = true;
  if (!run.outputPath.empty()) {
    FILE* f = CreateWorkFile(run.outputPath);
    if (!f) {
      // A failure must not leave startError at 0, so ENOENT stands in when errno was not set.
      result.startError = errno ? errno : ENOENT;
      return result;
    }
    fclose(f);
  }
  ChildRedirect r;
  r.stdinPath = run.inputPath;
  r.stdoutPath = run.outputPath;
  r.workDir = run.programDir;
  r.privateFiles = true;  // the armour of a user's text or file
  return RunProgramDirect(
      run.program, EncryptArguments(run.optionTemplate, run.recipient, run.outputBase), "", r);
}
