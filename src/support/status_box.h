// Help > Status...: the message counts of the open mailbox and the sizes of
// the user's saved, out and read files.
#pragma once
#include <functional>

void SystemStatusBox();

struct MailboxCounts {
  unsigned total = 0, read = 0, deleted = 0;
};
// Where the counts come from: the layer that owns the message index installs
// a routine that walks it (leaving the current message). Without one, the
// counts are zero.
using MailboxCountsSource = std::function<MailboxCounts()>;
void SetMailboxCountsSource(MailboxCountsSource source);
