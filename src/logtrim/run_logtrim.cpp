// The order of work of the program.
#include "logtrim/logtrim.h"

namespace {

// Handled in this order.
constexpr const char* kLogNames[] = {"uucp.log", "uuxqt.log", "rmail.log"};

}  // namespace

int RunLogtrim(const std::vector<std::string>& args, std::string& out) {
  KeywordConfiguration config;
  if (!ReadKeywordConfiguration(config, out)) return 1;
  if (args.size() > 1) {
    out += "Usage:\n\nlogtrim <max_log_len>\n\n";
    return 1;
  }
  long limit = args.empty() ? kMinLogLimit : ReadLogLimit(args[0]);
  for (const char* name : kLogNames)
    if (TrimLog(config.configDir, name, limit, out) == TrimOutcome::Failed) return 1;
  return 0;
}
