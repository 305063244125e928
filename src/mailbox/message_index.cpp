// The message index and the low-memory reports of its allocations.
#include "mailbox/message_index.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "mailbox/header_format.h"
#include "support/notice.h"

namespace {

// textAt: the block number above, the byte within it below.
constexpr unsigned kBlockShift = 20;
static_assert(SummaryTextStore::kBlockBytes == size_t{1} << kBlockShift);
constexpr size_t kMaxBlocks = size_t{1} << (32 - kBlockShift);

}  // namespace

bool SummaryTextStore::Add(std::string_view compact, IndexEntry& entry) {
  if (compact.empty()) {
    entry.textSize = 0;
    entry.textAt = 0;
    return true;
  }
  if (blocks.empty() || used + compact.size() > kBlockBytes) {
    if (blocks.size() >= kMaxBlocks) return false;
    // The pages of a block cost memory only once written, and go back whole
    // when the index is emptied.
    MappedBlock block;
    if (!block.Resize(kBlockBytes)) return false;
    try {
      blocks.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
      return false;
    }
    used = 0;
  }
  std::memcpy(blocks.back().data() + used, compact.data(), compact.size());
  entry.textSize = static_cast<uint16_t>(compact.size());
  entry.textAt = static_cast<uint32_t>(((blocks.size() - 1) << kBlockShift) | used);
  used += compact.size();
  return true;
}

std::string_view SummaryTextStore::Text(const IndexEntry& entry) const {
  if (entry.textSize == 0) return {};
  size_t block = entry.textAt >> kBlockShift;
  if (block >= blocks.size()) return {};
  return {blocks[block].data() + (entry.textAt & (kBlockBytes - 1)), entry.textSize};
}

namespace {

IndexEntries gEntries;
SummaryTextStore gTexts;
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

IndexEntry* EntryAt(int64_t i) {
  if (i == -1) i = gCursor;
  if (i < 0 || static_cast<uint64_t>(i) >= gEntries.size()) return nullptr;
  return &gEntries[static_cast<size_t>(i)];
}

// The fields a record and an index entry share, all but the text.
template <typename From, typename To>
void CopyFields(const From& from, To& to) {
  to.offset = from.offset;
  to.lines = from.lines;
  to.number = from.number;
  to.status = from.status;
  to.hits = from.hits;
}

// The text of a record copied out: false (the text empty, the other
// fields as they were) when the copy cannot be had.
bool CopyOut(const IndexEntry& from, MessageRecord& to) {
  std::string().swap(to.indexText);
  if (AllocationFails(IndexAllocFailure::TextCopy)) {
    ReportLowMemory("Low memory(1)");
    return false;
  }
  try {
    to.indexText = ExpandCompactSummary(gTexts.Text(from), from.number);
  } catch (const std::bad_alloc&) {
    ReportLowMemory("Low memory(1)");
    return false;
  }
  CopyFields(from, to);
  return true;
}

// A caller's record copied in; its text is kept anew (the old one's bytes
// stay unused in their block). On failure the text is empty and the other
// fields keep their old values.
bool CopyIn(const MessageRecord& from, IndexEntry& to) {
  if (AllocationFails(IndexAllocFailure::TextCopy)) {
    to.textSize = 0;
    to.textAt = 0;
    ReportLowMemory("Low memory(1)");
    return false;
  }
  // A status change stores the text it fetched: the text kept stays.
  const bool same = to.textSize != 0 && from.number == to.number &&
                    ExpandCompactSummary(gTexts.Text(to), to.number) == from.indexText;
  if (!same) {
    thread_local std::string compact;
    compact.clear();
    CompactSummaryText(from.indexText, compact);
    to.textSize = 0;
    to.textAt = 0;
    if (!gTexts.Add(compact, to)) {
      ReportLowMemory("Low memory(1)");
      return false;
    }
  }
  CopyFields(from, to);
  return true;
}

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

bool PushEntry(const IndexEntry& entry) {
  try {
    gEntries.push_back(entry);
  } catch (const std::bad_alloc&) {
    ReportLowMemory("Low memory(2c)");
    return false;
  }
  if (gEntries.size() == 1) gCursor = 0;
  return true;
}

}  // namespace

void SetIndexAllocFailure(IndexAllocFailure mode, int skip) {
  gFailMode = mode;
  gFailSkip = skip;
}

bool IndexAppend(const MessageRecord& rec) {
  if (!RecordAllocated()) return false;
  IndexEntry entry;
  if (!CopyIn(rec, entry)) {
    ReportLowMemory("Low memory(2a)");
    return false;
  }
  return PushEntry(entry);
}

bool IndexAppend(MessageRecord&& rec) {
  if (!IndexAppend(static_cast<const MessageRecord&>(rec))) return false;
  std::string().swap(rec.indexText);
  return true;
}

void IndexReserve(size_t more) {
  const size_t want = gEntries.size() + more;
  if (want <= gEntries.capacity()) return;
  // Room for half as many again: the pages of the room cost nothing until
  // records are written there, and the new-mail checks that follow append
  // without copying every record each time.
  try {
    gEntries.reserve(want + want / 2);
  } catch (const std::bad_alloc&) {
    // The appends report it, one record at a time.
  }
}

size_t IndexAppendRead(IndexEntries& entries, SummaryTextStore& texts) {
  // The records' texts move over with their blocks: a record's block number
  // grows by the blocks held before them.
  const size_t base = gTexts.blocks.size();
  if (base + texts.blocks.size() > kMaxBlocks) {
    ReportLowMemory("Low memory(1)");
    ReportLowMemory("Low memory(2a)");
    return 0;
  }
  const bool simulated = gFailMode != IndexAllocFailure::None;
  size_t appended = 0;
  for (IndexEntry& e : entries) {
    if (simulated) {
      if (!RecordAllocated()) break;
      if (AllocationFails(IndexAllocFailure::TextCopy)) {
        ReportLowMemory("Low memory(1)");
        ReportLowMemory("Low memory(2a)");
        break;
      }
    }
    if (e.textSize != 0) e.textAt += static_cast<uint32_t>(base << kBlockShift);
    if (!PushEntry(e)) break;
    ++appended;
  }
  if (!texts.blocks.empty()) {
    for (auto& block : texts.blocks) gTexts.blocks.push_back(std::move(block));
    gTexts.used = texts.used;
  }
  texts = SummaryTextStore();
  return appended;
}

void IndexFirst() {
  gCursor = 0;
}

void IndexLast() {
  gCursor = gEntries.empty() ? 0 : static_cast<uint32_t>(gEntries.size() - 1);
}

bool IndexNext() {
  if (gCursor + 1 >= gEntries.size()) return false;
  ++gCursor;
  return true;
}

bool IndexPrev() {
  if (gCursor == 0 || gEntries.empty()) return false;
  --gCursor;
  return true;
}

bool IndexSeek(uint32_t i) {
  if (i >= gEntries.size()) return false;
  gCursor = i;
  return true;
}

bool IndexFetch(MessageRecord& rec) {
  return IndexFetchAt(-1, rec);
}

bool IndexStore(const MessageRecord& rec) {
  IndexEntry* node = EntryAt(-1);
  if (!node) return false;
  if (CopyIn(rec, *node)) return true;
  ReportLowMemory("Low memory(3)");
  return false;
}

bool IndexFetchAt(int64_t i, MessageRecord& rec) {
  IndexEntry* node = EntryAt(i);
  if (!node) return false;
  if (CopyOut(*node, rec)) return true;
  ReportLowMemory("Low memory(5)");
  return false;
}

bool IndexStoreAt(int64_t i, const MessageRecord& rec) {
  IndexEntry* node = EntryAt(i);
  if (!node) return false;
  if (CopyIn(rec, *node)) return true;
  ReportLowMemory("Low memory(4)");
  return false;
}

uint32_t IndexPosition() {
  return gCursor;
}

uint32_t IndexCount() {
  return static_cast<uint32_t>(gEntries.size());
}

void IndexClear() {
  IndexEntries().swap(gEntries);
  gTexts = SummaryTextStore();
  gCursor = 0;
}

const IndexEntry* IndexRecordAt(uint32_t i) {
  return EntryAt(i);
}

std::string IndexText(uint32_t i) {
  const IndexEntry* e = EntryAt(i);
  return e ? ExpandCompactSummary(gTexts.Text(*e), e->number) : std::string();
}

bool IndexSetStatusAt(uint32_t i, uint8_t status) {
  IndexEntry* node = EntryAt(i);
  if (!node) return false;
  node->status = status;
  return true;
}

bool IndexSetStatusAt(uint32_t i, uint8_t status, uint8_t hits) {
  IndexEntry* node = EntryAt(i);
  if (!node) return false;
  node->status = status;
  node->hits = hits;
  return true;
}
