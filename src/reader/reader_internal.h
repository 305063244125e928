// What the files of this folder share: the message window's state as they
// change it, and the state of the search.
//
// The search is program-wide: one search at a time, whose text and choices
// the next dialog offers again and whose hits Next walks in the message
// window. ShowAllHeaders (Alt-F12) is program-wide too: it keeps its value
// for the rest of the run and takes effect at the next message shown.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "reader/mailbox_search.h"
#include "reader/message_window.h"

struct SearchState {
  SearchRequest last;  // text and choices kept for the next dialog
  bool haveLast = false;
  SearchResult result;
  SearchScope resultScope = SearchScope::Mailbox;
  uint32_t messagesFound = 0;
  uint32_t visited = 0;  // hits of the shown message already coloured
};

extern SearchState gSearch;
extern bool gShowAllHeaders;

// Opens the message window over its state (the message laid out, its
// reference and header set) with the title given; the window holds the
// state until it has closed.
void OpenMessageWindow(std::shared_ptr<MessageWindowState> state, const std::string& title);
// Closes the message window (its close routine runs).
void CloseMessageWindow();
// The state of the message window w, or of the open one, to change it;
// nullptr when there is none.
MessageWindowState* MessageWindowStateFor(WinHandle w);
MessageWindowState* OpenMessageWindowState();
// A fresh start of the program: no message window's state is left.
void ForgetMessageWindows();
// Closes the digest window opened over message window w, if one is (its
// close routine then leaves the list closed); before w itself goes.
void CloseDigestWindowOf(WinHandle w);
// A fresh start of the program: no digest window's state is left.
void ForgetDigestWindows();
// The line rules of the search as the viewer applies them.
SearchLineRules CurrentLineRules(bool showAll);
