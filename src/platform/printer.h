// The printer behind a port name. PRN and LPT1 to LPT3 (PRN is LPT1, as on
// DOS) print through CUPS: the destination is the queue that the
// environment variable KOVALA_PRINTER_LPTn of the port names when it is
// set, else the CUPS default destination (lpstat -d, which also honours
// LPDEST and PRINTER). The job goes to that one destination by name
// ("lpr -P DEST", or "lp -d DEST" when there is no lpr), and the status is
// asked of that same destination, so the queue asked is the queue printed
// on. Without a print server, a destination or the tools, the printer
// counts as off line. Any other name is a plain file, written directly.
//
// The tools (lpr, lp, lpstat) are looked for along the absolute entries of
// PATH only: an empty, "." or other relative entry would run a planted
// ./lpr of the working directory, where files from mail land.
#pragma once
#include <string>
#include <vector>

// Environment variables that map a port onto a CUPS queue.
constexpr const char* kPrinterQueueVariable = "KOVALA_PRINTER_";

// The port a printer device name stands for ("LPT1" for PRN, "LPT2" for
// lpt2.out), or "" when the path names no printer device.
std::string PrinterPortOf(const std::string& dosPath);

// The CUPS destination a printer device prints to: the mapped queue, else
// the default destination; "" when there is none (or the mapped name is
// not a queue name CUPS allows).
std::string PrintDestination(const std::string& dosPath);

// Whether the printer behind a port is ready. A printer device: its
// destination exists and is not disabled (stopped). NUL and plain files are
// always ready; whether a file can be written shows when it is opened.
bool PrinterReady(const std::string& port);

// The command that takes a print job for a printer device on its standard
// input: {"/usr/bin/lpr", "-P", DEST}. False (errno ENODEV) when there is
// no destination or no spooler program.
bool PrintSpoolerCommand(const std::string& dosPath, std::vector<std::string>& argv);
