// Inside of the checkpoint module, shared by its files.
#pragma once
#include <string>
#include <vector>

#include "compose/checkpoint.h"

// Unlinks the checkpoint file of the slot held (no wait for a write under way).
void RemoveCheckpointFile();
// Host path of the logged-in user's directory, "" when it cannot be named.
std::string CheckpointDirectory();
// Makes the directory (mode 0700) and its parents when missing.
bool MakeCheckpointDirectory(const std::string& dir);
// Reads the checkpoint at hostPath; false when there is none or it is damaged.
bool ReadCheckpointFile(const std::string& hostPath, CheckpointData& data);
// The bytes of the file at hostPath (a link at that name is not followed),
// read whole; false when it cannot be opened or read.
bool ReadHostFileBytes(const std::string& hostPath, std::string& bytes);

// The slot of this program's composition (checkpoint_slot.cpp). Claim takes
// the first slot no running composition holds (keeping one already held in
// the user's directory); false when none could be taken.
bool ClaimCheckpointSlot();
// The checkpoint of the slot held, "" when no slot of the user is held.
std::string HeldCheckpointPath();
// Lets go of any slot held, then takes the first slot whose checkpoint was
// left by a composition that is no longer running, and reads it; false (no
// slot held) when there is none.
bool ClaimAbandonedCheckpoint(CheckpointData& data);

// The record of who has the message beside a checkpoint
// (checkpoint_record.cpp): the elements resolved and the recipients who got
// it, as the send told them.
struct SentRecordData {
  struct Element {
    RecipientField field;
    size_t index;
    std::string text;
    size_t recipients;
  };
  struct Sent {
    RecipientField field;
    size_t index;
    std::string key, shown;
  };
  std::vector<Element> elements;
  std::vector<Sent> sent;
};
std::string SentRecordPath(const std::string& checkpointPath);
// Reads the record of the checkpoint at checkpointPath; false when there is
// none, or it belongs to another checkpoint (then data is empty).
bool ReadSentRecord(const std::string& checkpointPath, SentRecordData& data);
void RemoveSentRecordFile(const std::string& checkpointPath);
