#include "support/pgp_decrypt.h"

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "support/child_program.h"
#include "support/gnupg_home.h"
#include "support/option_words.h"
#include "support/work_files.h"

namespace {

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

// The read end of a pipe that holds the phrase and a line end, and nothing
// more: the program reads one line and meets the end. -1 with errno when
// the pipe cannot take it (a phrase longer than a pipe holds, E2BIG). The
// write end is closed before the program starts, so it never waits on us.
int PassPhrasePipe(const std::string& phrase) {
  int p[2];
  if (pipe2(p, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  // Above the standard descriptors, which the child's redirection replaces.
  int readEnd = fcntl(p[0], F_DUPFD_CLOEXEC, 3);
  int saved = errno;
  close(p[0]);
  if (readEnd < 0) {
    close(p[1]);
    errno = saved;
    return -1;
  }
  bool whole = write(p[1], phrase.data(), phrase.size()) == static_cast<ssize_t>(phrase.size()) &&
               write(p[1], "\n", 1) == 1;
  close(p[1]);
  if (!whole) {
    close(readEnd);
    errno = E2BIG;
    return -1;
  }
  // The program reads it as any descriptor: blocking.
  fcntl(readEnd, F_SETFL, 0);
  return readEnd;
}

bool IsPassPhraseFlag(const std::string& word) {
  return word == "-z" || word == "-Z";
}

}  // namespace

void ClearSecret(std::string& secret) {
  explicit_bzero(secret.data(), secret.size());
  secret.clear();
}

std::vector<std::string> DecryptArguments(const std::string& optionTemplate) {
  std::vector<std::string> words = SplitOptionWords(optionTemplate);
  std::vector<std::string> args;
  for (const std::string& word : words) {
    if (HoldsPlaceholder(word)) {
      // "-z %s": the flag goes with the phrase it stood for.
      if (word == "%s" && !args.empty() && IsPassPhraseFlag(args.back())) args.pop_back();
      continue;
    }
    size_t none = 0;
    args.push_back(FillPlaceholders(word, {}, &none));
  }
  return args;
}

ChildResult RunPgpDecrypt(const PgpDecryptRun& run, std::string& passPhrase) {
  SecretWiper wiper{passPhrase};
  ChildResult result;
  if (!ProgramFileExists(run.program)) {
    result.startError = ENOENT;
    return result;
  }
  result.found = true;
  for (const std::string& path : {run.outputPath, run.errorPath}) {
    FILE* f = CreateWorkFile(path);
    if (!f) {
      result.startError = errno ? errno : ENOENT;
      return result;
    }
    fclose(f);
  }
  PrivateGnupgHome home(CreateWorkDirectory() ? WorkDirectory() : "");
  if (!home.Ok()) {
    result.startError = errno ? errno : ENOENT;
    return result;
  }
  Descriptor pass{PassPhrasePipe(passPhrase)};
  if (pass.fd < 0) {
    result.startError = errno;
    return result;
  }
  ClearSecret(passPhrase);

  ChildRedirect r;
  r.stdinPath = run.inputPath;
  r.stdoutPath = run.outputPath;
  r.stderrPath = run.errorPath;
  r.workDir = run.programDir;
  r.keepFds = {pass.fd};
  r.env = {{"PGPPASSFD", std::to_string(pass.fd)}, {"GNUPGHOME", home.Path()}};
  return RunProgramDirect(run.program, DecryptArguments(run.optionTemplate), "", r,
                          run.runningNote);
}
