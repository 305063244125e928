// The mailbox store: what this folder offers the rest of the mailer.
//
//   message_index.h   the message index and its records (their summary
//                     texts kept compactly), the status flags, the
//                     allocation-failure switch for tests
//   mailbox_pieces.h  the read in pieces at once, one per core, joined in
//                     file order; the split seam for tests
//   header_fields.h   ParsedHeader, ParseHeaderLine, FinishSender, dates and
//                     times, NormalizeAddressList, ExpandTabs
//   header_format.h   Headerfmt expansion of the index texts
//   outgoing_header.h the OutgoingHeader type (compose keeps the block)
//   password_file.h   the password file: logins, local users, home directory
//   mail_append.h     appending to shared mail files under their locks
//   record_append.h   AppendMessageRecord: one message appended as a record
//   mailbox_identity.h  which file a mailbox is, and whether a file opened
//                     later is still it (SameMailbox)
//   message_ref.h     MessageRef, OpenMessage: a message read again by its
//                     record, from the mailbox it was indexed from;
//                     ParseMessageHeader of such a message
//   listed_view.h     the rows the list shows, the current row, the
//                     searched view
//   copy_message_text.h  CopyMessageText: a message copied out as text
//                     (plain, quoted, attributed, forward, mailbox record)
//   (this file)       reading, the current message, status, save and update
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/msgbox.h"
#include "mailbox/copy_message_text.h"
#include "mailbox/header_fields.h"
#include "mailbox/header_format.h"
#include "mailbox/listed_view.h"
#include "mailbox/mail_append.h"
#include "mailbox/message_index.h"
#include "mailbox/message_ref.h"
#include "mailbox/outgoing_header.h"
#include "mailbox/password_file.h"
#include "mailbox/record_append.h"

// ---- Reading -------------------------------------------------------------

// Reads the open mailbox (gState.mailboxPath) into the index: the whole file
// (append = false), or the messages added since the recorded size (append =
// true; an append read of a file that was replaced or has shrunk reads it
// whole). Records the new length in gState.recordedSize. Reports "No Unread
// Mail", "Unable to Open Mailbox!", "Mailbox is Empty!"/"Mailbox is Invalid!"
// and "Error Copying Header to Linked List" itself.
void ReadMailbox(bool append);

// What the list window does at the points where the store changes what it
// shows. The list window installs them; an empty hook does nothing.
struct MailboxListHooks {
  // After a successful read: size the text area to the count, RedrawList.
  std::function<void()> afterRead;
  // SetStatus changed message i (0-based index position): redraw its marks.
  std::function<void(uint32_t index)> redrawMarks;
  // Restore of all messages, or a searched view begun or ended: clear and
  // redraw the whole list (RedrawList).
  std::function<void()> redrawAll;
  // Restore of all messages, the end of a searched view: disable Search
  // Reset (211), enable Find (206).
  std::function<void()> searchCommandsReset;
  // The current row moved (SelectListedMessage): keep it in view, redraw
  // the bar and the status line.
  std::function<void()> selectionMoved;
  // A searched view begun (on) or ended: the list's title names the
  // searched mailbox or the mailbox.
  std::function<void(bool on)> searchedViewTitle;
};
extern MailboxListHooks gMailboxListHooks;

// ---- The current message ---------------------------------------------------

// The program-wide current-message buffer.
extern MessageRecord gCurrentRecord;
// Fetches the record of list row `row` (counting only shown messages while a
// searched view is active; -1: the cursor's record) into gCurrentRecord,
// leaving the cursor where it is. False when there is no such row.
bool FetchMessage(int64_t row);
// Stores gCurrentRecord into the cursor's record.
bool StoreMessage();

// ---- Status ----------------------------------------------------------------

// Sets (on) or clears the bits of mask in the current message's status and
// redraws its marks. Nothing when the mailbox has no messages.
void SetStatus(uint8_t mask, bool on);
// Delete, Undelete and Move of the current message (the command's key
// posting to move on is the caller's). Move clears read, deleted, forwarded,
// replied and saved and flips moved.
void DeleteMessage();
void UndeleteMessage();
void MoveMessage();
// Delete and Move of the message at index position `index` (the one a
// message window shows, wherever the list's selection is); the index cursor
// stays where it is. False when there is no such message.
bool DeleteMessageAt(uint32_t index);
bool MoveMessageAt(uint32_t index);
// Sets (on) or clears the bits of mask on the record of the message ref
// names (the one a command was started from, wherever the list's selection
// went meanwhile) and redraws its list row. When the index no longer holds
// that message (another mailbox, or the file read again since), nothing is
// marked: the "changed on disk" notice says so and the result is false.
bool SetMessageStatus(const MessageRef& ref, uint8_t mask, bool on);
// Restore (command 102): asks "Restore just this message's status?";
// Yes: the current message back to 30h; No: every message back to 30h, the
// searched view ended, the first message current. Returns the answer.
BoxAnswer RestoreStatus();
// The five status marks of a list row ("U" and four bullets F9h, or
// R, M/S, D, r, F).
std::string StatusMarks(uint8_t status);
// StatusMarks for a row the list is drawing: also sets gState.statusChanged
// when the status is not exactly 30h.
std::string MarksForDrawing(uint8_t status);

// ---- Save and update ---------------------------------------------------------

struct SaveFileNames {
  std::string backup;  // mailbox's file name cut at its first '.', + ".bak"
  std::string second;  // the same + ".2nd"
};
SaveFileNames SaveNamesFor(const std::string& mailboxPath);
// The names a save gives the old mailbox file beside its own while it puts
// the new one in place (the backup, and that name while it is made; both
// for either backup name a save may choose), and takes away again when it
// fails. A mail lock taken with these as its left names drops such a name
// that a save killed in between left.
std::vector<std::string> SaveLinkNames(const std::string& mailboxPath);

// Rewrites the open mailbox from the index: kept messages stay, read ones go
// to the read file (msgfile), moved ones to the second file, deleted and
// saved ones are dropped, mail that arrived since the read stays; the old
// mailbox remains as the ".bak". Never loses a message (see
// mailbox_save.cpp). Returns true when the mailbox was rewritten.
bool SaveMailbox();

// Whether "&Quit (Update)" is enabled (the open mailbox lies in the mail
// directory); the list window keeps it up to date. True at start.
void SetQuitUpdateEnabled(bool enabled);
bool QuitUpdateEnabled();
// The update question: asked only when gState.statusChanged is set, the
// mailbox has messages and Quit (Update) is enabled. Yes saves the mailbox.
// Returns the answer, or BoxAnswer::No when the question does not apply.
BoxAnswer AskUpdate(const std::string& title);

// Test seams of the save: a hook run just before the final length check
// under the lock (a test appends mail there), and a switch that makes the
// backup by copying even where a hard link would do.
void SetSaveBeforeReplaceHook(std::function<void()> hook);
// A hook run after the final length check, just before the new mailbox
// takes the old one's name (a test plays a writer that takes no lock, or
// takes the new file away, there).
void SetSaveBeforeRenameHook(std::function<void()> hook);
void SetSaveBackupByCopy(bool copy);
// Test seams: the size of the save's write blocks (small blocks give a small
// save many writes to fail at) and its wait for a busy lock. 0 restores the
// defaults.
void SetSaveWriteBlock(size_t bytes);
void SetSaveLockWaitMs(int ms);
// Test seam: every line walked, no message copied as one stretch (the two
// must give the same files).
void SetSaveWalkAllLines(bool walk);
