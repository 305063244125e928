// The state of the one message window and of the search, shared by the
// files of this folder only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kit/window.h"
#include "mailbox/message_index.h"
#include "mailbox/message_ref.h"
#include "reader/mailbox_search.h"
#include "reader/message_layout.h"

// A stretch of a row drawn in the hit colour.
struct HitMark {
  size_t row = 0;
  size_t column = 0;
  size_t length = 0;
};

struct ViewerState {
  WinHandle window = 0;
  bool open = false;
  MessageLayout layout;
  MessageRef message;            // the shown message, in the mailbox it was read from
  ParsedHeader header;           // its header, as the window read it
  bool moveOnFromShown = false;  // Delete or Move: the list moves on from it
  bool showAllAtShow = false;
  size_t top = 0, left = 0;  // first row and column in view
  size_t pageRows = 0, pageCols = 0;
  bool horizontalScroll = false;
  std::vector<HitMark> marks;  // the coloured hit
};

struct SearchState {
  SearchRequest last;  // text and choices kept for the next dialog
  bool haveLast = false;
  SearchResult result;
  SearchScope resultScope = SearchScope::Mailbox;
  uint32_t messagesFound = 0;
  uint32_t visited = 0;  // hits of the shown message already coloured
};

extern ViewerState gViewer;
extern SearchState gSearch;
extern bool gShowAllHeaders;

// The message window's attributes.
uint8_t NormalTextAttr();
uint8_t SelectionAttr();
constexpr uint8_t kHitAttr = 0x71;  // blue on light grey

// Opens the message window for the laid-out message in gViewer.
void OpenMessageWindow(const std::string& title);
// Scrolls so that row `row` stands 12 rows below the top (within the page).
void ScrollRowIntoView(size_t row);
// Closes the message window (its close routine runs).
void CloseMessageWindow();
// The line rules of the search as the viewer applies them.
SearchLineRules CurrentLineRules(bool showAll);
