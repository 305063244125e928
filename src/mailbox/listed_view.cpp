/*
 * Translates between rows of the mailbox list and positions in the message index, using one shared
 * state, gListed. While the view is not narrowed, row and index position are the same number and
 * no table is kept; otherwise a table of positions gives the mapping. RebuildListedView derives
 * that table from the shown flags in the index records. Changing those flags or the searched mark
 * leaves the table as it was until the next rebuild, so lookups can meet outdated rows.
 */
#include "mailbox/listed_view.h"

#include <algorithm>
#include <vector>

#include "config/session.h"
#include "mailbox/mailbox.h"

namespace {

struct ListedView {
  bool narrowed = false;         // listed holds the rows (some message is not listed)
  std::vector<uint32_t> listed;  // index positions of the listed messages
  bool searched = false;
  bool searchFromMessageWindow = false;
  WinHandle messageWindow = 0;
};
ListedView gListed;

}  // namespace

// A read that empties the index without redrawing the list (an empty or
// invalid file) leaves the rows of a searched view behind; they list nothing.
uint32_t ListedCount() {
  if (IndexCount() == 0) return 0;
  return gListed.narrowed ? uint32_t(gListed.listed.size()) : IndexCount();
}

bool ListedIndex(uint32_t row, uint32_t& index) {
  if (gListed.narrowed) {
    // The index may have shrunk since the rows were built, so the stored position is checked as
    // well as the row.
    if (row >= gListed.listed.size() || gListed.listed[row] >= IndexCount()) return false;
    index = gListed.listed[row];
    return true;
  }
  if (row >= IndexCount()) return false;
  index = row;
  return true;
}

bool ListedRow(uint32_t index, uint32_t& row) {
  if (!gListed.narrowed) {
    if (index >= IndexCount()) return false;
    row = index;
    return true;
  }
  // Binary search relies on the rebuild adding positions in ascending order. With rows {0, 3, 7},
  // index 3 gives row 1, while index 4 lands on 7 and is not listed.
  auto it = std::lower_bound(gListed.listed.begin(), gListed.listed.end(), index);
  if (it == gListed.listed.end() || *it != index) return false;
  row = uint32_t(it - gListed.listed.begin());
  return true;
}

bool CurrentListedIndex(uint32_t& index) {
  return ListedIndex(gState.currentMessage, index);
}

void RebuildListedView() {
  gListed.listed.clear();
  gListed.narrowed = false;
  uint32_t n = IndexCount();
  // A searched view skips this shortcut and gets a table even when every message is shown.
  if (!gListed.searched) {
    bool all = true;
    for (uint32_t i = 0; i < n && all; ++i) {
      const IndexEntry* r = IndexRecordAt(i);
      all = r && (r->status & kStatusShown);
    }
    if (all) return;
  }
  gListed.narrowed = true;
  for (uint32_t i = 0; i < n; ++i) {
    const IndexEntry* r = IndexRecordAt(i);
    if (r && (r->status & kStatusShown)) gListed.listed.push_back(i);
  }
}

bool ListedMessageRef(uint32_t row, MessageRef& ref) {
  uint32_t index = 0;
  return ListedIndex(row, index) && MessageRefAt(index, ref);
}

bool CurrentMessageRef(MessageRef& ref) {
  return ListedMessageRef(gState.currentMessage, ref);
}

void SelectListedMessage(uint32_t index) {
  uint32_t row = 0;
  // ListedRow does not compare a narrowed row with the index size; ListedCount is 0 for an emptied
  // index, which rejects leftover rows here.
  if (!ListedRow(index, row) || row >= ListedCount()) return;
  gState.currentMessage = row;
  IndexSeek(index);
  if (gMailboxListHooks.selectionMoved) gMailboxListHooks.selectionMoved();
}

bool SearchedViewActive() {
  return gListed.searched;
}

void StartSearchedView(bool listFound) {
  gListed.searched = true;
  if (!listFound) return;
  gState.currentMessage = 0;
  if (gMailboxListHooks.redrawAll) gMailboxListHooks.redrawAll();
  if (gMailboxListHooks.searchedViewTitle) gMailboxListHooks.searchedViewTitle(true);
}

void ForgetSearchedView() {
  gListed.searched = false;
}

void ListEveryMessage() {
  for (uint32_t i = 0; i < IndexCount(); ++i) {
    const IndexEntry* r = IndexRecordAt(i);
    // Only the shown bit is added; the other status bits stay.
    if (r && !(r->status & kStatusShown)) IndexSetStatusAt(i, uint8_t(r->status | kStatusShown));
  }
}

void EndSearchedView() {
  if (gMailboxListHooks.searchCommandsReset) gMailboxListHooks.searchCommandsReset();
  ListEveryMessage();
  gState.currentMessage = 0;
  if (gMailboxListHooks.searchedViewTitle) gMailboxListHooks.searchedViewTitle(false);
  // Cleared before the redraw, so a rebuild during it can return to the plain view.
  gListed.searched = false;
  gListed.searchFromMessageWindow = false;
  if (gMailboxListHooks.redrawAll) gMailboxListHooks.redrawAll();
}

void MarkSearchStartedInMessageWindow() {
  gListed.searchFromMessageWindow = true;
}

bool SearchStartedInMessageWindow() {
  return gListed.searchFromMessageWindow;
}

void SetListedMessageWindow(WinHandle window) {
  gListed.messageWindow = window;
}

WinHandle ListedMessageWindow() {
  return gListed.messageWindow;
}

void ResetListedView() {
  gListed = ListedView{};
}
