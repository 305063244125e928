// Reading mail: the message window and the mailbox search. What this folder
// offers the rest of the mailer:
//
//   RegisterReaderCommands   binds Read (201), Find (206), Search Reset
//                            (211) and the message window's commands
//   ShowMessage              opens the message window on the list selection
//   the findings of the shown message (digest parts, uuencoded content, PGP)
//   the searched view and the hit table
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/window.h"
#include "mailbox/message_index.h"
#include "mailbox/message_ref.h"
#include "reader/mailbox_search.h"
#include "reader/message_layout.h"

// Binds the command numbers of this folder with RegisterCommand and sets the
// shell hooks; the shell calls it once at start-up.
void RegisterReaderCommands();

// Read (command 201): shows the message at the list selection in the message
// window and runs the window's keys until it is closed. Nothing while a
// message window is open already.
void ShowMessage();

// The open message window (0 when none) and its rows.
WinHandle MessageWindow();
bool MessageWindowOpen();
const MessageLayout& ShownMessageLayout();
// The shown message: its mailbox as indexed, its record (number, offset,
// flags as shown) and its index position.
const MessageRef& ShownMessage();

// What the shown message holds, for the digest and decoding commands.
const std::vector<DigestEntry>& MessageDigestEntries();
bool EncodedContentFound();
const std::string& EncodedStartLine();
bool PgpBlockFound();

// Alt-F12: no header line is hidden while on; takes effect the next time a
// message is shown.
void ToggleShowAllHeaders();
bool ShowAllHeaders();

// Search Reset (command 211): the search's hits dropped and the searched
// view ended (EndSearchedView of mailbox/listed_view.h): every message
// listed again, the first current.
void SearchReset();
// Next (command 527): colours the next hit of the shown message.
void ShowNextHit();
// The hits of the last search (at most 99).
const std::vector<HitRecord>& SearchHits();

// Seams for the Parts that build on the message window: the digest window
// (closed with the message window).
struct ReaderHooks {
  std::function<WinHandle()> digestWindow;
};
extern ReaderHooks gReaderHooks;
