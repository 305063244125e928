/*
 * Fills and runs the status dialog. Opening it sets up the help context, registers a handler and
 * enters the dialog loop; the handler then pulls the counts from the installed source and the file
 * sizes from disk. The source is kept for the whole process, so it can be installed at any time
 * before the box is filled.
 */
#include "support/status_box.h"

#include <cstdio>

#include "config/installation.h"
#include "config/settings.h"
#include "kit/dialog.h"
#include "platform/dos_path.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "support/help_context.h"
#include "support/modal_bracket.h"

namespace {

std::string Count(unsigned n) {
  char buf[16];
  snprintf(buf, sizeof buf, "%4u", n);
  return buf;
}

// Size of a file in thousands of bytes; 0K for a file that cannot be opened.
std::string KiloSize(const std::string& path) {
  long long size = DosFileSize(path);
  if (size < 0) size = 0;
  char buf[24];
  // The division drops the remainder: 1999 bytes show as "   1K" and 999 as "   0K".
  snprintf(buf, sizeof buf, "%4ldK", long(size / 1000));
  return buf;
}

MailboxCountsSource gCountsSource;

void FillStatus() {
  // An empty std::function would throw when called, hence the test. One call supplies all three
  // counts, so they belong to the same walk.
  MailboxCounts c = gCountsSource ? gCountsSource() : MailboxCounts{};
  SetDialogText(kItemStatusTotal, Count(c.total));
  SetDialogText(kItemStatusRead, Count(c.read));
  SetDialogText(kItemStatusDeleted, Count(c.deleted));
  SetDialogText(kItemStatusSavedFile, KiloSize(UserMailFile("savfile")));
  SetDialogText(kItemStatusOutFile, KiloSize(UserMailFile("outfile")));
  SetDialogText(kItemStatusReadFile, KiloSize(UserMailFile("msgfile")));
}

}  // namespace

void SystemStatusBox() {
  HelpContextScope help(kHelpSystemStatus);
  SetDialogHandlers(kResKovalaStatusDlg, {{kItemAccept, [](int& phase) {
                                             // `phase` is a reference: writing to it is how the
                                             // handler answers an accept with a close.
                                             if (phase == kPhaseFill)
                                               FillStatus();
                                             else if (phase == kPhaseAccept)
                                               phase = kPhaseClose;
                                           }}});
  ModalBracket bracket;
  RunDialog(kResKovalaStatusDlg);
}

void SetMailboxCountsSource(MailboxCountsSource source) {
  gCountsSource = std::move(source);
}
