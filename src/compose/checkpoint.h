// Checkpoints of the message being composed, so that a crash, a killed
// terminal or a closed ssh session never loses what the user wrote.
//
// The promise: while a composition runs, a file in the user's own directory
// (u_dir\<user>\compose.ckp, mode 0600; compose-2.ckp and on for more
// compositions of the same user running at once) holds the header being composed
// (every field of OutgoingHeader) and the text, at most 30 s older than the
// last change, and is brought up to date when the program is ended by SIGHUP
// or SIGTERM. The file is only ever replaced whole (temporary file, fsync,
// rename, directory sync), so a crash while writing leaves the last good
// checkpoint. It is removed only when the user sends or abandons the message;
// the next composition of that user offers to bring it back. A running
// composition holds a lock on its checkpoint (checkpoint_slot.cpp), so a
// second session of the same user is never offered, and never overwrites or
// removes, the first one's live text; the lock ends with the process.
//
// The send path uses three calls: OfferCheckpoint before the header dialog,
// and RunEditor (compose/editor.h) does the rest: it takes a restored text,
// keeps the checkpoint while the editor runs, and removes it when the user
// sends or abandons the message.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "mailbox/outgoing_header.h"
#include "platform/replace_file.h"
#include "send/send.h"

// What a checkpoint holds.
struct CheckpointData {
  OutgoingHeader header;
  std::string text;  // the lines of the text, each ended by LF
};

// ---- for the send path ----

enum class CheckpointChoice {
  None,          // the user has no checkpoint: go on as usual
  Restored,      // Yes: the header and the text were brought back
  RestoredText,  // Yes, the text only: the saved header held a control character
  Declined,      // No: the checkpoint was removed; go on with a fresh message
  Cancelled      // Esc or Cancel: the checkpoint stays; end the composition
};

// Called when the logged-in user starts a composition (Mail > Send or a
// reply), before the header dialog. When that user has a checkpoint, a box
// shows its To, Subject and the start of its text and asks whether to bring
// it back: Yes puts the fields of the saved header that the header dialog
// shows into gOutgoingHeader (From, the X-Mailer line and the title stay as
// the caller prepared them for this composition; a saved header whose shown
// fields hold a control character is left out, the box says so, and the
// answer is RestoredText) and keeps the text
// for the next RunEditor, which starts with it instead of an empty text; No
// removes the checkpoint; Cancel or Esc keeps it (a new composition would
// overwrite it) and the caller ends the composition. Without a checkpoint it
// shows nothing and returns None.
// The composition keeps its checkpoint slot from here until
// ReleaseCheckpointSlot (Cancel lets go of it at once).
CheckpointChoice OfferCheckpoint();
// The composition is over: its checkpoint slot is free for the next one
// (called after the send path has removed or kept the checkpoint).
void ReleaseCheckpointSlot();

// A send of the composition that holds a checkpoint: BeginSentRecord
// starts the record beside it of who has the message (nothing without a
// checkpoint), RecordSent (the send's record hook) appends to it, each line
// synced, EndSentRecord closes it. The record goes with the checkpoint.
// When a checkpoint with a record is offered, the box names who has the
// message; Yes takes the elements of To, Cc and Bcc that reached only
// them out of the header, and the keys of all of them come back through
// TakeRestoredSentKeys, so that the send gives them no second copy.
void BeginSentRecord();
void RecordSent(const SendRecord& record);
void EndSentRecord();
// The keys kept by OfferCheckpoint's Yes (taken once; empty when none).
std::vector<std::string> TakeRestoredSentKeys();

// ---- for the editor ----

// The text kept by OfferCheckpoint's Yes, taken once (false when none).
bool TakeRestoredText(std::string& text);
// Drops a kept text (a composition that ended before its editor ran).
void DropRestoredText();

// Host path of the logged-in user's checkpoint: that of the slot this
// composition holds, else compose.ckp; "" when there is no user or the
// user's directory cannot be named (an empty or unusable login name).
std::string CheckpointPath();
bool CheckpointExists();
// Reads the user's checkpoint; false when there is none or it is damaged.
bool ReadCheckpoint(CheckpointData& data);
// Removes the checkpoint of the slot held (after any write still under
// way); without a slot, nothing.
void RemoveCheckpoint();

// The bytes of a checkpoint file and back. Every field is stored with its
// length, so any byte of the text or the header survives the round trip;
// Decode refuses anything incomplete.
std::string EncodeCheckpoint(const CheckpointData& data);
bool DecodeCheckpoint(const std::string& bytes, CheckpointData& data);
// A text handed over piece by piece: text(put) calls put with each piece in
// order, the same pieces every time it is called while the text is not
// changed (the editor's lines and their line ends, read where they are).
using CheckpointTextPut = std::function<void(std::string_view piece)>;
using CheckpointText = std::function<void(const CheckpointTextPut& put)>;
// Replaces the file at hostPath with bytes through a temporary file in the
// same directory (mode 0600, fsync, rename, directory sync). The directory
// is made (mode 0700) when missing. False, with the old file untouched, when
// any step fails.
bool ReplaceFileSafely(const std::string& hostPath, const std::string& bytes);
// The same in steps: the temporary file begun, the bytes EncodeCheckpoint
// makes of the header and the text written into it (the text read from
// where it is, never copied whole), and the file put in place. Begin is
// false (errno set) when the file cannot be made; Finish is false when any
// step failed, the old file untouched.
bool BeginCheckpointFile(const std::string& hostPath, FileReplacement& file);
void WriteCheckpointFile(FileReplacement& file, const OutgoingHeader& header,
                         const CheckpointText& text);
bool FinishCheckpointFile(FileReplacement& file);

// ---- the keeper that runs while the editor is open ----

// How often a changed text is written at most and at least.
constexpr uint32_t kCheckpointMaxAgeMs = 30000;

// Begins keeping checkpoints of the composition: `text` gives the current
// text on demand (called on the editor's thread). Adds a shutdown callback
// (platform/termination.h) that writes the text as it stands when SIGHUP or
// SIGTERM ends the program, and the kit's wait hook (which writes a changed
// text within kCheckpointMaxAgeMs, also while the user does nothing). The
// editor's thread writes the text into the new file (as long as a copy of it
// would take, and holding no copy); a background thread syncs the file and
// puts it in place.
void BeginCheckpoints(CheckpointText text);
// The text changed (call after every edit).
void NoteTextChanged();
// Writes now if the text changed and the last write is kCheckpointMaxAgeMs
// old, or `force` is set; nowMs is the caller's clock (the kit's ScreenNow).
void CheckpointTick(uint32_t nowMs, bool force = false);
// Ends keeping: waits for a write under way, removes the shutdown callback
// and restores the wait hook. keep: the composition was not finished (the checkpoint
// stays); otherwise the checkpoint is removed (sent or abandoned).
void EndCheckpoints(bool keep);
// True while the last checkpoint written of this composition failed (the
// last good one stays), until one is written again: the editor's status
// line says so.
bool CheckpointFailing();
// Called on the editor's thread (from the wait for input) whenever
// CheckpointFailing changes.
void SetCheckpointFailingHook(std::function<void()> hook);
// Waits until no write is under way (tests, and before removing).
void WaitForCheckpointWriter();
// Number of checkpoint files written since the program started (tests).
unsigned CheckpointWrites();

// What happens to a terminating signal that HandlePendingCheckpointSignal
// finds: by default the program's end (every shutdown callback, this
// keeper's among them, then the signal ends the process). Tests install a
// function instead: the keeper writes its checkpoint, the request counts as
// handled and the function gets the signal.
void SetCheckpointSignalExit(std::function<void(int signal)> onSignal);
// Acts on a terminating signal that arrived, as the kit's next wait for
// input would; true when one had arrived.
bool HandlePendingCheckpointSignal();
