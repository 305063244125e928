// Reading mail: the message window, the digest window, the mailbox search,
// saving, piping and decoding what a message holds. What this folder offers
// the rest of the mailer:
//
//   RegisterReaderCommands   binds Read (201), Find (206), Search Reset
//                            (211), File > Save and PipeItem of the list
//                            and the message window (106, 107, 523, 534),
//                            Digest (525) and the digest window's Save
//                            and PipeItem (530, 535) and Uudecode (537)
//                            and the message window's commands
//   ShowMessage              opens the message window on the list selection
//   message_window.h         the message window's own state: the shown
//                            message, its header, its layout and findings
//   message_view.h           the paging and painting of a window of message
//                            rows, which the windows built on it reuse
//   message_output.h         File > Save and PipeItem of a MessageRef
//   digest_window.h          Digest (525), the "Digest List" and the digest
//                            window over the message window, with its state
//   digest_part.h            a digest part laid out, DigestAuthor
//   decoding.h               Uudecode and Decrypt of a MessageRef, and the
//                            hook that shows a decrypted text
//   the search: Search Reset, Next and the hit table
//
// Inside, the decoding works without windows on the mailbox file:
// section_assembly.h and pgp_part_assembly.h collect the sections and PGP
// parts from the whole mailbox (through mailbox_lines.h), uudecode_input.h,
// begin_line.h and pgp_split.h make what the decoder and PGP are given,
// binary_bytes.h, decrypted_result.h and decoded_file.h judge and place
// what comes back, and saved_marks.h marks the messages used.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/window.h"
#include "mailbox/message_index.h"
#include "mailbox/message_ref.h"
#include "reader/digest_window.h"
#include "reader/mailbox_search.h"
#include "reader/message_layout.h"
#include "reader/message_window.h"

// Binds the command numbers of this folder with RegisterCommand; the shell
// calls it once at start-up (a fresh start: no message window, no search).
void RegisterReaderCommands();

// Read (command 201): shows the message at the list selection in the message
// window and runs the window's keys until it is closed. Nothing while a
// message window is open already.
void ShowMessage();

// The message window and its state (reader/message_window.h):
// MessageWindow(), MessageWindowOpen(), ShownMessageWindow() and
// MessageWindowStateOf(w) give the shown message's reference, its parsed
// header and its layout with what it holds (digest parts, uuencoded
// content, a PGP block) for the commands that act on it.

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
