// Printer status: the print server's view of its destinations for PRN and
// LPTn, and for a plain file whether it could be opened for appending.
#include "platform/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/child_process.h"
#include "platform/dos_path.h"

namespace {

// Ready when lpstat -p succeeds and names at least one destination that is
// not disabled. Without lpstat, or without a print server (lpstat fails at
// once), the printer is off line.
PrinterState QueryPrintServer() {
  std::string lpstat;
  bool viaInterpreter = false;
  if (ResolveProgram("lpstat", lpstat, viaInterpreter) != 0) return PrinterState::OffLine;
  char report[] = "/tmp/kv_lpstat_XXXXXX";
  int fd = mkstemp(report);
  if (fd < 0) return PrinterState::OffLine;
  close(fd);
  ChildRedirect quiet;
  quiet.stdinPath = "NUL";
  quiet.stdoutPath = report;
  quiet.stderrPath = "NUL";
  ChildResult r = SpawnChild({"lpstat", "-p"}, quiet);
  std::ifstream in(report);
  std::string line;
  bool ready = false;
  while (std::getline(in, line)) {
    if (line.rfind("printer ", 0) == 0 && line.find("disabled") == std::string::npos) ready = true;
  }
  unlink(report);
  if (!r.ran || r.exitStatus != 0) return PrinterState::OffLine;
  return ready ? PrinterState::Ready : PrinterState::OffLine;
}

// A print file is ready when it could be opened for appending; the check
// creates nothing.
PrinterState QueryPrintFile(const std::string& port) {
  HostPathResult mapped = MapDosPath(port);
  if (!mapped.ok || mapped.host.empty()) return PrinterState::NotPresent;
  struct stat st;
  if (stat(mapped.host.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return PrinterState::NotPresent;
    int fd = open(mapped.host.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return PrinterState::NotPresent;
    close(fd);
    return PrinterState::Ready;
  }
  std::string host = mapped.host;
  size_t slash = host.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : host.substr(0, slash));
  return access(dir.c_str(), W_OK | X_OK) == 0 ? PrinterState::Ready : PrinterState::NotPresent;
}

}  // namespace

PrinterState QueryPrinter(const std::string& port) {
  DosDevice device = DeviceOf(port);
  if (device == DosDevice::Printer) return QueryPrintServer();
  if (device == DosDevice::Nul) return PrinterState::Ready;
  return QueryPrintFile(port);
}
