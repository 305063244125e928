#include "shell/shell.h"

int main(int argc, char** argv) {
  // The command line is looked at but changes nothing.
  (void)argc;
  (void)argv;
  MailerRunOptions options;
  options.backend = BackendKind::Terminal;
  return RunMailer(options);
}
