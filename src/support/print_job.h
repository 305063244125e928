// Printing: text written to the printer port as the installation sets it
// up ([Config] PrinterPort, a printer device or a file; PrinterInit written
// first; "\f\r" last when AddFormFeed is set), and PrintWindow, which prints
// the text of a window.
//
//   PrintJob job;
//   if (StartPrintJob(job) != PrintStart::Started) ...   // off line, no port
//   PrintLine(job, "text");                               // text + CR LF
//   bool printed = FinishPrintJob(job);
//
// A print counts as printed only when every write and the close succeeded:
// a print file that could not be written, or a job the print spooler
// refused or failed, is a failed print.
#pragma once
#include <string_view>

#include "kit/window.h"
#include "platform/dos_file.h"

enum class PrintStart { Started, OffLine, CannotOpen };

struct PrintJob {
  FilePtr port;
  bool failed = false;  // a write failed
};

// Asks whether the printer is ready (PrinterReady), opens the port for
// binary writing ("wb": a print file is replaced) and writes PrinterInit
// when it is not empty. OffLine or CannotOpen leave nothing open.
PrintStart StartPrintJob(PrintJob& job);

// Writes the line as it is, then CR LF.
void PrintLine(PrintJob& job, std::string_view line);

// Writes "\f\r" when AddFormFeed is set and closes the port. False when a
// write or the close failed.
bool FinishPrintJob(PrintJob& job);

// Prints the text of window w as the window shows it: every row
// (WindowTextRows), colours dropped, each cut at its first NUL and without
// its trailing blanks and control characters (codes below 33), ended by CR
// LF. The cursor is hidden meanwhile. Reports "Printer Off Line!" or
// "Can't Print File!" (centred) with ErrorNotice; nothing for a window that
// does not exist.
void PrintWindow(WinHandle w);
