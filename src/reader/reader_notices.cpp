/*
 * Puts the failing path into fixed wording for an error notice.
 */
#include "reader/reader_notices.h"

#include <cstring>

#include "support/notice.h"

void ReportUnopenableMailbox(const std::string& path) {
  ErrorNotice("Can't open: " + path + " as mailbox");
}

// error must be an errno value: strerror makes the last line from it.
void ReportUnwritableWorkFile(const std::string& path, int error) {
  ErrorNotice(Centred("Cannot write the work file\n" + path + "\n" + std::strerror(error)));
}
