// Offering a checkpoint back when its user starts the next composition.
#include <algorithm>

#include "compose/checkpoint.h"
#include "compose/checkpoint_internal.h"
#include "compose/compose.h"
#include "send/send.h"
#include "support/question.h"

namespace {

constexpr size_t kPreviewWidth = 40;  // columns of a field shown in the box

constexpr size_t kNamesWidth = 56;  // columns of the names of those who have it
constexpr size_t kNamesLines = 3;   // lines of them before "and N more"

bool gHaveRestoredText = false;
std::string gRestoredText;
std::vector<std::string> gRestoredSentKeys;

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

// Takes out of a list the elements whose every recipient has the message
// (the element counted as the send resolved it, in the same place of the
// same list).
std::string WithoutThoseWhoHaveIt(const std::string& list, RecipientField field,
                                  const SentRecordData& record) {
  const std::vector<std::string> elements = RecipientListElements(list);
  std::string kept;
  for (size_t i = 0; i < elements.size(); ++i) {
    bool served = false;
    for (const SentRecordData::Element& e : record.elements) {
      if (e.field != field || e.index != i || e.text != elements[i] || e.recipients == 0) continue;
      size_t have = 0;
      for (const SentRecordData::Sent& s : record.sent) have += s.field == field && s.index == i;
      served = have >= e.recipients;
    }
    if (served) continue;
    if (!kept.empty()) kept += ',';
    kept += elements[i];
  }
  return kept;
}

// The names of those who have it, for the box: in lines of kNamesWidth, at
// most kNamesLines of them.
std::string NamesOfThoseWhoHaveIt(const SentRecordData& record) {
  std::vector<std::string> names;
  for (const SentRecordData::Sent& s : record.sent)
    if (std::find(names.begin(), names.end(), s.shown) == names.end()) names.push_back(s.shown);
  std::string text, line;
  size_t lines = 0, shown = 0;
  for (const std::string& name : names) {
    if (!line.empty() && line.size() + 2 + name.size() > kNamesWidth) {
      if (++lines == kNamesLines) break;
      text += "  " + line + ",\n";
      line.clear();
    }
    line += (line.empty() ? "" : ", ") + Preview(name);
    ++shown;
  }
  text += "  " + line;
  if (shown < names.size()) text += " and " + std::to_string(names.size() - shown) + " more";
  return text + "\n";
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
  // A send of it that was cut short: who has it already.
  SentRecordData record;
  ReadSentRecord(HeldCheckpointPath(), record);
  MessageBoxRequest box;
  box.title = "Unfinished Message";
  const bool partlySent = !record.sent.empty();
  box.body = partlySent ? "A message you were sending did not reach everyone.\n\n"
                        : "A message you were writing was not sent or dropped.\n\n";
  if (restorable)
    // A mail list as the header names it, not by its file's path.
    box.body += "To:      " + Preview(HeaderRecipientList(saved.header.to)) +
                "\nSubject: " + Preview(saved.header.subject) + "\n";
  else
    box.body += "Its header holds characters no header may carry:\nonly its text comes back.\n";
  const size_t lines = LineCount(saved.text);
  box.body += "Text:    " + std::to_string(lines) + (lines == 1 ? " line" : " lines") + ", \"" +
              Preview(saved.text) + "\"\n\n";
  if (partlySent) box.body += "Already sent to:\n" + NamesOfThoseWhoHaveIt(record) + "\n";
  box.body += partlySent && restorable ? "Yes brings it back for the others, No deletes it,\n"
                                       : "Yes brings it back, No deletes it,\n";
  box.body += "Cancel keeps it for later.";
  box.buttons = ButtonSet::YesNoCancel;
  switch (AskQuestion(box)) {
    case BoxAnswer::Yes: {
      // Only what the header dialog shows comes back, for the user to see
      // before sending: From and the X-Mailer line are always the ones this
      // composition prepared, whatever the file says.
      gRestoredSentKeys.clear();
      if (restorable) {
        for (std::string OutgoingHeader::*field : HeaderDialogFields())
          gOutgoingHeader.*field = saved.header.*field;
        OutgoingHeader& h = gOutgoingHeader;
        h.to = WithoutThoseWhoHaveIt(h.to, RecipientField::To, record);
        h.cc = WithoutThoseWhoHaveIt(h.cc, RecipientField::Cc, record);
        h.bcc = WithoutThoseWhoHaveIt(h.bcc, RecipientField::Bcc, record);
        // Who has it through an element that also reached others (an
        // alias, a mail list) gets no second copy either.
        for (const SentRecordData::Sent& s : record.sent)
          if (std::find(gRestoredSentKeys.begin(), gRestoredSentKeys.end(), s.key) ==
              gRestoredSentKeys.end())
            gRestoredSentKeys.push_back(s.key);
      }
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

std::vector<std::string> TakeRestoredSentKeys() {
  std::vector<std::string> keys;
  keys.swap(gRestoredSentKeys);
  return keys;
}

void DropRestoredText() {
  gRestoredText.clear();
  gHaveRestoredText = false;
}
