// logtrim [max_log_len]: shortens the installation's three logs.
#include <cstdio>

#include "logtrim/logtrim.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string out;
  int status = RunLogtrim(args, out);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return status;
}
