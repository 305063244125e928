#include "reader/saved_marks.h"

#include "mailbox/mailbox.h"

bool MessageRefAtOffset(const MailboxIdentity& mailbox, uint64_t offset, MessageRef& ref) {
  // The records stand in file order: the one that starts at offset is found
  // by halving.
  uint32_t low = 0, high = IndexCount();
  while (low < high) {
    uint32_t mid = low + (high - low) / 2;
    const IndexEntry* r = IndexRecordAt(mid);
    if (!r) return false;
    if (r->offset < offset)
      low = mid + 1;
    else
      high = mid;
  }
  const IndexEntry* r = IndexRecordAt(low);
  if (!r || r->offset != offset || !MessageRefAt(low, ref)) return false;
  // Mail appended since the scan leaves the messages it found where they were.
  return SameMailbox(mailbox, ref.mailbox);
}

void MarkMessagesSaved(const MailboxIdentity& mailbox, const std::vector<uint64_t>& offsets) {
  for (uint64_t offset : offsets) {
    MessageRef ref;
    if (MessageRefAtOffset(mailbox, offset, ref)) SetMessageStatus(ref, kStatusSaved, true);
  }
}
