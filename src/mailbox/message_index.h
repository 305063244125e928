// The message index: one record per message of the open mailbox, in file
// order, with a cursor that rests on the current message.
//
// The records sit in one sequence reached by position, which keeps every
// operation of the doubly linked list with a cursor (append, first, last,
// next, prev, seek, fetch, store, at, position, count, clear) and its
// results, while seeking to message i costs O(1) even for 200 000 messages.
// A record keeps its summary text in a compact form (blank runs folded, the
// message number filled in when the text is asked for) in large shared
// blocks: a million messages cost no allocation each and about 130 bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mapped_memory.h"

// Status flags of a message.
constexpr uint8_t kStatusRead = 0x01;
constexpr uint8_t kStatusDeleted = 0x02;
constexpr uint8_t kStatusForwarded = 0x04;
constexpr uint8_t kStatusReplied = 0x08;
constexpr uint8_t kStatusUnused = 0x10;
constexpr uint8_t kStatusShown = 0x20;
constexpr uint8_t kStatusSaved = 0x40;
constexpr uint8_t kStatusMoved = 0x80;
// A freshly read message: shown, plus bit 10h which has no meaning.
constexpr uint8_t kStatusFresh = 0x30;

// A message's record as the commands fetch and store it.
struct MessageRecord {
  std::string indexText;  // the Headerfmt summary; its two lines split by '\n'
  uint64_t offset = 0;    // file position of the first header line
  uint32_t lines = 0;     // header and body lines, the blank line not counted
  uint32_t number = 0;    // 1 for the first message of the file
  uint8_t status = 0;
  uint8_t hits = 0;  // search matches
};

// What the index keeps of a message: the record's fields, its text apart.
struct IndexEntry {
  uint64_t offset = 0;
  uint32_t lines = 0;
  uint32_t number = 0;
  uint8_t status = 0;
  uint8_t hits = 0;
  uint16_t textSize = 0;  // bytes of the compact summary text
  uint32_t textAt = 0;    // where it lies in the text blocks
};

using IndexEntries = std::vector<IndexEntry, MappedAllocator<IndexEntry>>;

// The compact summary texts of a run of records, in blocks of 1 MB taken
// from the system as they fill (a text never spans two blocks).
struct SummaryTextStore {
  static constexpr size_t kBlockBytes = size_t{1} << 20;
  std::vector<MappedBlock> blocks;
  size_t used = 0;  // bytes taken in the last block

  // Keeps a compact text; false when no block could be had.
  bool Add(std::string_view compact, IndexEntry& entry);
  std::string_view Text(const IndexEntry& entry) const;
};

// New record at the end (a copy of rec); the first record also becomes the
// cursor. False, with the index unchanged, when memory runs out.
bool IndexAppend(const MessageRecord& rec);
// The same, taking rec's text over instead of copying it (rec's text is left
// empty when the record is added).
bool IndexAppend(MessageRecord&& rec);
void IndexFirst();
void IndexLast();
// Cursor to the successor / predecessor; false (cursor unchanged) at the end.
bool IndexNext();
bool IndexPrev();
// Cursor to record i (0-based); false when there are fewer records.
bool IndexSeek(uint32_t i);
// Copies the cursor's record into rec; false when the index is empty or the
// copy of the index text failed (rec's text is then empty).
bool IndexFetch(MessageRecord& rec);
// Copies rec into the cursor's record; false when the index is empty or the
// text copy failed (the record's text is then empty, its flags unchanged).
bool IndexStore(const MessageRecord& rec);
// The same for record i, the cursor staying where it is; i = -1 is the cursor.
bool IndexFetchAt(int64_t i, MessageRecord& rec);
bool IndexStoreAt(int64_t i, const MessageRecord& rec);
// 0-based position of the cursor (0 when empty).
uint32_t IndexPosition();
uint32_t IndexCount();
// Frees all records; count 0.
void IndexClear();

// Direct read access for loops over the whole index that copy nothing
// (the save, the status dialog, the list); nullptr past the end.
const IndexEntry* IndexRecordAt(uint32_t i);
// The summary text of record i ("" past the end).
std::string IndexText(uint32_t i);
// Sets the status (and the hit count) of record i without touching its text.
bool IndexSetStatusAt(uint32_t i, uint8_t status);
bool IndexSetStatusAt(uint32_t i, uint8_t status, uint8_t hits);

// The records a mailbox read made, in file order, their numbers and
// status set, their texts in `texts`: appended as IndexAppend appends them
// one by one, with the same low-memory reports and results (the first
// that fails ends it). Returns how many were appended.
size_t IndexAppendRead(IndexEntries& entries, SummaryTextStore& texts);
// Room for `more` records beyond those held (a read that knows its count).
void IndexReserve(size_t more);

// Test switch for the allocations of the index: the chosen kind of
// allocation fails after `skip` successful ones of that kind, and keeps
// failing until the switch is reset with IndexAllocFailure::None.
enum class IndexAllocFailure { None, TextCopy, Record, Node };
void SetIndexAllocFailure(IndexAllocFailure mode, int skip = 0);
