// Help > Status...: the message counts of the open mailbox and the sizes of
// the user's saved, out and read files.
#pragma once

void SystemStatusBox();

struct MailboxCounts {
  unsigned total = 0, read = 0, deleted = 0;
};
// Walks the message index of the open mailbox, leaving the current message.
MailboxCounts CountMailboxStatus();
