// The message index and the low-memory reports of its allocations.
#include "mailbox/message_index.h"

#include <deque>
#include <new>

#include "support/notice.h"

namespace {

std::deque<MessageRecord> gRecords;
uint32_t gCursor = 0;

IndexAllocFailure gFailMode = IndexAllocFailure::None;
int gFailSkip = 0;

// True when the simulated allocation of this kind is to fail now.
bool AllocationFails(IndexAllocFailure kind) {
  if (gFailMode != kind) return false;
  if (gFailSkip > 0) {
    --gFailSkip;
    return false;
  }
  return true;
}

// A failed allocation is traced and never ends the program.
void ReportLowMemory(const char* text) {
  MonoTrace("%s", text);
}

// Record copy: the target's text is dropped first; when the new text cannot
// be had, the target keeps an empty text and its other fields.
bool CopyRecord(const MessageRecord& from, MessageRecord& to) {
  if (&from == &to) return true;
  std::string().swap(to.indexText);
  if (AllocationFails(IndexAllocFailure::TextCopy)) {
    ReportLowMemory("Low memory(1)");
    return false;
  }
  try {
    to.indexText = from.indexText;
  } catch (const std::bad_alloc&) {
    ReportLowMemory("Low memory(1)");
    return false;
  }
  to.offset = from.offset;
  to.lines = from.lines;
  to.number = from.number;
  to.status = from.status;
  to.hits = from.hits;
  return true;
}

MessageRecord* RecordAt(int64_t i) {
  if (i == -1) i = gCursor;
  if (i < 0 || static_cast<uint64_t>(i) >= gRecords.size()) return nullptr;
  return &gRecords[static_cast<size_t>(i)];
}

}  // namespace

void SetIndexAllocFailure(IndexAllocFailure mode, int skip) {
  gFailMode = mode;
  gFailSkip = skip;
}

namespace {

// The allocations of a new record other than its text.
bool RecordAllocated() {
  if (AllocationFails(IndexAllocFailure::Node)) {
    ReportLowMemory("Low memory(2c)");
    return false;
  }
  if (AllocationFails(IndexAllocFailure::Record)) {
    ReportLowMemory("Low memory(2b)");
    return false;
  }
  return true;
}

bool PushRecord(MessageRecord&& rec) {
  try {
    gRecords.push_back(std::move(rec));
  } catch (const std::bad_alloc&) {
    ReportLowMemory("Low memory(2c)");
    return false;
  }
  if (gRecords.size() == 1) gCursor = 0;
  return true;
}

}  // namespace

bool IndexAppend(MessageRecord&& rec) {
  if (!RecordAllocated()) return false;
  // The text is taken over, not copied: only the failure a copy could meet
  // is still simulated, with the same report and the same result.
  if (AllocationFails(IndexAllocFailure::TextCopy)) {
    ReportLowMemory("Low memory(1)");
    ReportLowMemory("Low memory(2a)");
    return false;
  }
  return PushRecord(std::move(rec));
}

bool IndexAppend(const MessageRecord& rec) {
  if (!RecordAllocated()) return false;
  MessageRecord copy;
  if (!CopyRecord(rec, copy)) {
    ReportLowMemory("Low memory(2a)");
    return false;
  }
  return PushRecord(std::move(copy));
}

void IndexFirst() {
  gCursor = 0;
}

void IndexLast() {
  gCursor = gRecords.empty() ? 0 : static_cast<uint32_t>(gRecords.size() - 1);
}

bool IndexNext() {
  if (gCursor + 1 >= gRecords.size()) return false;
  ++gCursor;
  return true;
}

bool IndexPrev() {
  if (gCursor == 0 || gRecords.empty()) return false;
  --gCursor;
  return true;
}

bool IndexSeek(uint32_t i) {
  if (i >= gRecords.size()) return false;
  gCursor = i;
  return true;
}

bool IndexFetch(MessageRecord& rec) {
  MessageRecord* node = RecordAt(-1);
  if (!node) return false;
  if (CopyRecord(*node, rec)) return true;
  ReportLowMemory("Low memory(5)");
  return false;
}

bool IndexStore(const MessageRecord& rec) {
  MessageRecord* node = RecordAt(-1);
  if (!node) return false;
  if (CopyRecord(rec, *node)) return true;
  ReportLowMemory("Low memory(3)");
  return false;
}

bool IndexFetchAt(int64_t i, MessageRecord& rec) {
  MessageRecord* node = RecordAt(i);
  if (!node) return false;
  if (CopyRecord(*node, rec)) return true;
  ReportLowMemory("Low memory(5)");
  return false;
}

bool IndexStoreAt(int64_t i, const MessageRecord& rec) {
  MessageRecord* node = RecordAt(i);
  if (!node) return false;
  if (CopyRecord(rec, *node)) return true;
  ReportLowMemory("Low memory(4)");
  return false;
}

uint32_t IndexPosition() {
  return gCursor;
}

uint32_t IndexCount() {
  return static_cast<uint32_t>(gRecords.size());
}

void IndexClear() {
  std::deque<MessageRecord>().swap(gRecords);
  gCursor = 0;
}

const MessageRecord* IndexRecordAt(uint32_t i) {
  return RecordAt(i);
}

bool IndexSetStatusAt(uint32_t i, uint8_t status) {
  MessageRecord* node = RecordAt(i);
  if (!node) return false;
  node->status = status;
  return true;
}
