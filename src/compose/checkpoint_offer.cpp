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
  MessageBoxRequest box;
  box.title = " Unfinished Message";
  box.body = "A message you were writing was not sent or dropped.\n\nTo:      " +
             Preview(saved.header.to) + "\nSubject: " + Preview(saved.header.subject) +
             "\nText:    " + std::to_string(LineCount(saved.text)) + " lines, \"" +
             Preview(saved.text) +
             "\"\n\nYes brings it back, No deletes it,\nCancel keeps it for later.";
  box.buttons = ButtonSet::YesNoCancel;
  switch (AskQuestion(box)) {
    case BoxAnswer::Yes: {
      std::string title = gOutgoingHeader.title;
      gOutgoingHeader = saved.header;
      gOutgoingHeader.title = title;
      gRestoredText = std::move(saved.text);
      gHaveRestoredText = true;
      return CheckpointChoice::Restored;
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
