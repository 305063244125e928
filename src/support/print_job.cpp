// One print to the printer port, and the printing of a window's text.
#include "support/print_job.h"

#include <cstdio>
#include <string>

#include "config/session.h"
#include "kit/screen.h"
#include "platform/printer.h"
#include "support/notice.h"

namespace {

constexpr const char* kOffLine = "Printer Off Line!";
constexpr const char* kCannotPrint = "Can't Print File!";
constexpr const char* kLineEnd = "\r\n";
constexpr const char* kFormFeed = "\f\r";
// Trailing characters below this code are left off a printed row.
constexpr unsigned char kFirstVisibleCode = 33;

void Write(PrintJob& job, std::string_view text) {
  if (!job.port || text.empty()) return;
  if (fwrite(text.data(), 1, text.size(), job.port.get()) != text.size()) job.failed = true;
}

// A row as it is printed: up to its first NUL, without the blanks and
// control characters at its end.
std::string_view PrintedRow(std::string_view row) {
  row = row.substr(0, row.find('\0'));
  size_t end = row.size();
  while (end > 0 && static_cast<unsigned char>(row[end - 1]) < kFirstVisibleCode) --end;
  return row.substr(0, end);
}

// Hides the cursor for its lifetime and puts it back as it was.
struct HiddenCursor {
  int row = 0, col = 0;
  bool visible = false;
  HiddenCursor() {
    ScreenCursor(row, col, visible);
    ScreenSetCursor(row, col, false);
  }
  ~HiddenCursor() { ScreenSetCursor(row, col, visible); }
};

}  // namespace

PrintStart StartPrintJob(PrintJob& job) {
  const ConfigSettings& config = gState.config;
  if (!PrinterReady(config.printerPort)) return PrintStart::OffLine;
  job.port = DosOpenPtr(config.printerPort, "wb");
  if (!job.port) return PrintStart::CannotOpen;
  job.failed = false;
  Write(job, config.printerInit);
  return PrintStart::Started;
}

void PrintLine(PrintJob& job, std::string_view line) {
  Write(job, line);
  Write(job, kLineEnd);
}

bool FinishPrintJob(PrintJob& job) {
  if (!job.port) return false;
  if (gState.config.addFormFeed) Write(job, kFormFeed);
  bool closed = fclose(job.port.release()) == 0;
  return closed && !job.failed;
}

void PrintWindow(WinHandle w) {
  if (!WindowExists(w)) return;
  HiddenCursor hidden;
  PrintJob job;
  switch (StartPrintJob(job)) {
    case PrintStart::OffLine:
      ErrorNotice(Centred(kOffLine));
      return;
    case PrintStart::CannotOpen:
      ErrorNotice(Centred(kCannotPrint));
      return;
    case PrintStart::Started:
      break;
  }
  WindowTextRows(w, [&](std::string_view row) { PrintLine(job, PrintedRow(row)); });
  if (!FinishPrintJob(job)) ErrorNotice(Centred(kCannotPrint));
}
