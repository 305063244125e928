#include "platform/dos_file.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  // The command line is looked at but changes nothing.
  (void)argc;
  (void)argv;
  // End-to-end tests make chosen writes of the real program fail.
  ArmWriteFaultFromEnvironment();
  MailerRunOptions options;
  options.backend = BackendKind::Terminal;
  return RunMailer(options);
}
