// The listed view: which messages of the index the mailbox list shows and
// in which rows, which row is current, and whether a search has narrowed the
// list to the messages it found (the searched view), with the mark of a
// search begun in the message window. The list window draws it; the reader,
// the status commands and the shell read and move it here, so neither of
// the two windows calls the other.
//
// The current row is the session's current message (gState.currentMessage,
// which the status line shows); the per-message hit counts of a search stay
// in the index records.
#pragma once
#include <cstdint>

#include "kit/window.h"
#include "mailbox/message_ref.h"

// Number of listed messages (all of them, or the hits of a searched view).
uint32_t ListedCount();
// Index position of list row `row`; false when there is no such row.
bool ListedIndex(uint32_t row, uint32_t& index);
// The list row of index position `index`; false when it is not listed.
bool ListedRow(uint32_t index, uint32_t& row);
// Index position of the current row; false when nothing is listed.
bool CurrentListedIndex(uint32_t& index);
// Rebuilds the rows from the shown flags of the index: every message while
// all are shown and no search narrowed the list, else the shown ones.
void RebuildListedView();

// The reference to the message of list row `row` (of the current row), in
// the mailbox the index was read from; false when there is none. What a
// command of the list (a reply, a save, a pipe) acts on.
bool ListedMessageRef(uint32_t row, MessageRef& ref);
bool CurrentMessageRef(MessageRef& ref);

// Makes the message at index position `index` current when it is listed
// (the index cursor follows it) and lets the list follow. Nothing when it
// is not listed.
void SelectListedMessage(uint32_t index);

// Whether a search's Show made the view a searched one.
bool SearchedViewActive();
// The search's Show: the view is a searched one from now on. With
// listFound (a search of the whole mailbox), the list holds the messages the
// search left shown, the first of them current, and is redrawn and titled
// as the searched mailbox.
void StartSearchedView(bool listFound);
// A new search begins: the view is no longer a searched one (the search
// sets the shown flags anew; the list is left as it is until Show).
void ForgetSearchedView();
// Every message gets its shown flag again (the list is not redrawn): after
// a search of the whole mailbox that was not shown.
void ListEveryMessage();
// Ends the searched view: every message listed again, the first current,
// Search Reset off and Find on, the list titled by its mailbox and redrawn.
// Ends the mark of a search begun in the message window too.
void EndSearchedView();
// The search dialog was opened from the message window: closing that window
// ends the searched view (the mark goes with EndSearchedView).
void MarkSearchStartedInMessageWindow();
bool SearchStartedInMessageWindow();

// The message window open over the list, 0 while there is none: the reader
// names it when it opens and clears it when it closes; the list's Delete
// and Move close it to move on to the next message.
void SetListedMessageWindow(WinHandle window);
WinHandle ListedMessageWindow();

// A fresh start of the program (or of a test run): nothing searched, every
// message listed.
void ResetListedView();
