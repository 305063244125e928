// The mailbox search: a text found in the shown message or in every message
// of the open mailbox, with the hit table that Next walks and, for a search
// of the whole mailbox, each message's shown flag and hit count set in the
// index. Logic only: it reports through the notice operations.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "reader/header_filter.h"

enum class SearchScope { Message, Mailbox };

struct SearchRequest {
  std::string text;
  bool caseSensitive = false;
  bool searchHeader = false;
  SearchScope scope = SearchScope::Mailbox;
};

// One match: the message (0-based index position for a mailbox search, the
// message number for a one-message search), the column in the line after tab
// expansion and the line as the message window counts it without breaking
// long lines (hidden header lines not counted). Wider than the 16 bits of old
// so that big mailboxes and long messages keep their positions.
struct HitRecord {
  uint32_t message = 0;
  uint16_t column = 0;
  uint32_t line = 0;
};

// The hit table has 100 slots and the last one ends it: 99 hits are kept,
// and the 100th match stops the search.
constexpr size_t kHitSlots = 100;
constexpr size_t kMaxStoredHits = kHitSlots - 1;
constexpr unsigned kMaxFindCount = 100;

struct SearchResult {
  std::vector<HitRecord> hits;
  uint32_t hitCount = 0;
  uint32_t messagesWithHits = 0;
  bool stopped = false;  // the 100th match ended the search
};

// How lines are filtered and expanded, as the message window does it.
struct SearchLineRules {
  HeaderFilterSettings filter;  // highlights prepared
  int tabs = 3;
};

// Searches one message of an open mailbox file: the lines from offset up to
// the next separator line, the end of the file or limit. Hits go to result
// with `message` as their message; returns the number of hits stored for
// this message. Sets result.stopped (with the tone and notice of the 100th
// match) when the table is full.
uint32_t SearchMessageLines(int fd, uint64_t offset, uint64_t limit, uint32_t message,
                            const SearchRequest& request, const SearchLineRules& rules,
                            SearchResult& result);

// Searches every message of the index in the file fd (of length fileLength),
// with the "Search Progress" box, and sets each message's shown flag and hit
// count in the index (messages after a stop lose both).
void SearchWholeMailbox(int fd, uint64_t fileLength, const SearchRequest& request,
                        const SearchLineRules& rules, SearchResult& result);

// The tones of the search (timer divisors and lengths in ticks).
constexpr unsigned kToneEmptyText = 2000;      // about 596.6 Hz, one tick
constexpr unsigned kToneNothingToShow = 3000;  // about 397.7 Hz, one tick
constexpr unsigned kToneLimit = 1750;          // about 681.8 Hz, two ticks
constexpr unsigned kToneDone = 1000;           // about 1193.2 Hz, one tick
