// The printer behind a port name: which CUPS destination a printer device
// prints to, whether it is ready, and the spooler command that takes a job.
// The tools run with an argument vector and the C locale (their reports are
// read); their diagnostics never reach the screen.
#include "platform/printer.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/child_process.h"
#include "platform/dos_path.h"

namespace {

// The longest queue name CUPS accepts.
constexpr size_t kMaxQueueName = 127;

// What lpstat says before the default destination's name.
constexpr const char* kDefaultDestinationLead = "system default destination: ";

// A queue name as CUPS allows it (printable, no blank, none of / \ ' " ? #),
// with an optional "/instance"; one that starts with '-' is refused too, so
// that no name can pass for an option.
bool ValidDestination(const std::string& name) {
  if (name.empty() || name.size() > kMaxQueueName || name[0] == '-' || name[0] == '/') return false;
  size_t slashes = 0;
  for (unsigned char c : name) {
    if (c <= ' ' || c >= 0x7F || std::strchr("\\'\"?#", c)) return false;
    if (c == '/') ++slashes;
  }
  return slashes == 0 || (slashes == 1 && name.back() != '/');
}

// Runs an lpstat query and gives its standard output ("" when it could not
// run or failed).
std::string AskLpstat(const std::vector<std::string>& argv) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/kv_lpstat_XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return "";
  close(fd);
  std::string report(name.data());
  ChildRedirect quiet;
  quiet.stdinPath = "NUL";
  quiet.stdoutPath = report;
  quiet.stderrPath = "NUL";
  quiet.env = {{"LC_ALL", "C"}, {"LANG", "C"}};
  ChildResult r = SpawnChild(argv, quiet);
  std::ifstream in(report, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  unlink(report.c_str());
  if (!r.ran || r.exitStatus != 0) return "";
  return text.str();
}

std::string DefaultDestination() {
  std::istringstream report(AskLpstat({"lpstat", "-d"}));
  std::string line;
  size_t lead = std::strlen(kDefaultDestinationLead);
  while (std::getline(report, line)) {
    if (line.compare(0, lead, kDefaultDestinationLead) != 0) continue;
    std::string name = line.substr(lead);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    return ValidDestination(name) ? name : std::string();
  }
  return "";
}

// Ready when lpstat -p knows the printer and does not call it disabled:
// "printer NAME is idle.  enabled since ..." or "printer NAME now printing
// ..." against "printer NAME disabled since ...".
bool DestinationReady(const std::string& destination) {
  std::string printer = destination.substr(0, destination.find('/'));
  std::istringstream report(AskLpstat({"lpstat", "-p", printer}));
  std::string line;
  while (std::getline(report, line)) {
    std::istringstream words(line);
    std::string word, name, state;
    words >> word >> name >> state;
    if (word == "printer" && name == printer) return state != "disabled";
  }
  return false;
}

// The spooler program along the absolute entries of PATH ("" when none).
std::string FindTool(const char* name) {
  std::string host;
  bool viaInterpreter = false;
  if (ResolveProgram(name, host, viaInterpreter) != 0 || viaInterpreter) return "";
  if (access(host.c_str(), X_OK) != 0) return "";
  return host;
}

}  // namespace

std::string PrinterPortOf(const std::string& dosPath) {
  if (DeviceOf(dosPath) != DosDevice::Printer) return "";
  size_t cut = dosPath.find_last_of("\\/:");
  std::string stem = dosPath.substr(cut == std::string::npos ? 0 : cut + 1);
  stem = stem.substr(0, stem.find('.'));
  for (char& c : stem) c = char(std::toupper(static_cast<unsigned char>(c)));
  return stem == "PRN" ? "LPT1" : stem;
}

std::string PrintDestination(const std::string& dosPath) {
  std::string port = PrinterPortOf(dosPath);
  if (port.empty()) return "";
  const char* mapped = std::getenv((kPrinterQueueVariable + port).c_str());
  if (mapped && *mapped) return ValidDestination(mapped) ? std::string(mapped) : std::string();
  return DefaultDestination();
}

bool PrinterReady(const std::string& port) {
  if (DeviceOf(port) != DosDevice::Printer) return true;
  std::string destination = PrintDestination(port);
  return !destination.empty() && DestinationReady(destination);
}

bool PrintSpoolerCommand(const std::string& dosPath, std::vector<std::string>& argv) {
  argv.clear();
  std::string destination = PrintDestination(dosPath);
  if (!destination.empty()) {
    // The destination goes with its option in one argument.
    if (std::string lpr = FindTool("lpr"); !lpr.empty()) {
      argv = {lpr, "-P" + destination};
    } else if (std::string lp = FindTool("lp"); !lp.empty()) {
      argv = {lp, "-d" + destination};
    }
  }
  if (argv.empty()) errno = ENODEV;
  return !argv.empty();
}
