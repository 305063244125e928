// Printer status and output. PRN/LPTn print through lpr or lp (CUPS);
// lpstat -p tells whether a destination is ready. Without a print server the
// printer counts as off line. PrinterPort may also name a plain file.
#pragma once
#include <string>

enum class PrinterState { Ready, OffLine, NotPresent };

// Status of the printer behind a port name ("prn", "lpt1", or a file path:
// a file counts as Ready when it can be opened for appending).
PrinterState QueryPrinter(const std::string& port);
