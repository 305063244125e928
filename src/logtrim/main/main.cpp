// logtrim [max_log_len]: shortens the installation's three logs.
#include <cstdio>

#include "logtrim/logtrim.h"
#include "platform/dos_file.h"

int main(int argc, char** argv) {
  // The test-only write-fault switch, as the mailer has it.
  ArmWriteFaultFromEnvironment();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string out;
  int status = RunLogtrim(args, out);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return status;
}
