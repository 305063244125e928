// Offering a checkpoint back when its user starts the next composition.
#include "compose/checkpoint.h"
#include "compose/checkpoint_internal.h"
#include "compose/compose.h"
#include "support/question.h"

namespace {

constexpr size_t kPreviewWidth = 40;  // columns of a field shown in the box

bool gHaveRestoredText = false;
std::string gRestoredText;

std::string Preview(const std::string& text) {
  std::string shown;
  for (char c : text) {
    if (c == '\n') break;
    shown += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  }
  if (shown.size() > kPreviewWidth) shown = shown.substr(0, kPreviewWidth - 3) + "...";
  return shown;
}

bool HoldsControlCharacter(const std::string& text) {
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return true;
  }
  return false;
}

// A header field holds printable characters only: a checkpoint whose field
// holds a line feed or another control character was not written by a
// composition (it would add header lines of its own), and its header is
// not brought back.
bool RestorableHeader(const OutgoingHeader& header) {
  for (std::string OutgoingHeader::*field : HeaderDialogFields())
    if (HoldsControlCharacter(header.*field)) return false;
  return true;
}

size_t LineCount(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  if (!text.empty() && text.back() != '\n') ++n;
  return n;
}

}  // namespace

CheckpointChoice OfferCheckpoint() {
  CheckpointData saved;
  // Only a checkpoint no running composition holds is offered; its slot is
  // taken first, so two sessions starting together never offer the same one.
  // Without one, this composition takes a slot of its own.
  if (!ClaimAbandonedCheckpoint(saved)) {
    ClaimCheckpointSlot();
    return CheckpointChoice::None;
  }
  const bool restorable = RestorableHeader(saved.header);
  MessageBoxRequest box;
  box.title = " Unfinished Message";
  box.body = "A message you were writing was not sent or dropped.\n\n";
  if (restorable)
    box.body += "To:      " + Preview(saved.header.to) +
                "\nSubject: " + Preview(saved.header.subject) + "\n";
  else
    box.body += "Its header holds characters no header may carry:\nonly its text comes back.\n";
  box.body += "Text:    " + std::to_string(LineCount(saved.text)) + " lines, \"" +
              Preview(saved.text) +
              "\"\n\nYes brings it back, No deletes it,\nCancel keeps it for later.";
  box.buttons = ButtonSet::YesNoCancel;
  switch (AskQuestion(box)) {
    case BoxAnswer::Yes: {
      // Only what the header dialog shows comes back, for the user to see
      // before sending: From and the X-Mailer line are always the ones this
      // composition prepared, whatever the file says.
      if (restorable)
        for (std::string OutgoingHeader::*field : HeaderDialogFields())
          gOutgoingHeader.*field = saved.header.*field;
      gRestoredText = std::move(saved.text);
      gHaveRestoredText = true;
      return restorable ? CheckpointChoice::Restored : CheckpointChoice::RestoredText;
    }
    case BoxAnswer::No:
      // Removed, and its slot is this composition's now.
      RemoveCheckpoint();
      return CheckpointChoice::Declined;
    default:
      ReleaseCheckpointSlot();
      return CheckpointChoice::Cancelled;
  }
}

bool TakeRestoredText(std::string& text) {
  if (!gHaveRestoredText) return false;
  text = std::move(gRestoredText);
  gRestoredText.clear();
  gHaveRestoredText = false;
  return true;
}

void DropRestoredText() {
  gRestoredText.clear();
  gHaveRestoredText = false;
}
