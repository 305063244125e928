// The current message and its status: fetch and store, Delete, Undelete,
// Move, Restore, the status marks and the update question.
#include "config/session.h"
#include "mailbox/mailbox.h"
#include "support/help_context.h"
#include "support/notice.h"
#include "support/question.h"

// Changes the status byte of indexed messages and turns it into marks for the list. Most changes
// fetch a record into gCurrentRecord, alter its status, store it back and then call the
// redrawMarks hook; SetMessageStatus instead writes the status straight to the index and leaves
// gCurrentRecord alone. Because the record is shared, a fetch must come directly before the change
// and the store. Drawing a status that is not fresh raises gState.statusChanged, which AskUpdate
// later consults before offering to save.
MessageRecord gCurrentRecord;

namespace {

constexpr char kBullet = static_cast<char>(0xF9);
constexpr uint16_t kUpdateHelpContext = 221;

bool gQuitUpdateEnabled = true;

// The index position of list row `row` (-1: the cursor's).
bool RowToIndex(int64_t row, uint32_t& index) {
  if (row < 0) {
    index = IndexPosition();
    return IndexCount() > 0;
  }
  // The range test must precede the cast: row 4294967296 would otherwise wrap to row 0 and name
  // the wrong message.
  return row <= INT64_C(0xFFFFFFFF) && ListedIndex(static_cast<uint32_t>(row), index);
}

}  // namespace

bool FetchMessage(int64_t row) {
  uint32_t index = 0;
  if (!RowToIndex(row, index)) return false;
  return IndexFetchAt(index, gCurrentRecord);
}

bool StoreMessage() {
  return IndexStore(gCurrentRecord);
}

void SetStatus(uint8_t mask, bool on) {
  if (IndexCount() == 0) return;
  if (!FetchMessage(-1)) return;
  if (on)
    gCurrentRecord.status |= mask;
  else
    gCurrentRecord.status &= static_cast<uint8_t>(~mask);
  StoreMessage();
  if (gMailboxListHooks.redrawMarks) gMailboxListHooks.redrawMarks(IndexPosition());
}

void DeleteMessage() {
  SetStatus(kStatusDeleted, true);
}

void UndeleteMessage() {
  SetStatus(kStatusDeleted, false);
}

namespace {

uint8_t MovedStatus(uint8_t s) {
  s &= static_cast<uint8_t>(
      ~(kStatusRead | kStatusDeleted | kStatusForwarded | kStatusReplied | kStatusSaved));
  // The exclusive or makes Move a toggle: a read message becomes moved and unread, and a second
  // Move takes the moved mark off again without bringing the read mark back.
  return s ^ kStatusMoved;
}

// The status of the message at `index` becomes change(status).
template <typename Change>
bool ChangeStatusAt(uint32_t index, Change change) {
  // The fetch overwrites gCurrentRecord, so afterwards it holds the message at index, which need
  // not be the one under the cursor.
  if (index >= IndexCount() || !IndexFetchAt(index, gCurrentRecord)) return false;
  gCurrentRecord.status = change(gCurrentRecord.status);
  if (!IndexStoreAt(index, gCurrentRecord)) return false;
  if (gMailboxListHooks.redrawMarks) gMailboxListHooks.redrawMarks(index);
  return true;
}

}  // namespace

void MoveMessage() {
  if (IndexCount() == 0 || !FetchMessage(-1)) return;
  gCurrentRecord.status = MovedStatus(gCurrentRecord.status);
  StoreMessage();
  if (gMailboxListHooks.redrawMarks) gMailboxListHooks.redrawMarks(IndexPosition());
}

bool DeleteMessageAt(uint32_t index) {
  return ChangeStatusAt(index, [](uint8_t s) { return uint8_t(s | kStatusDeleted); });
}

bool MoveMessageAt(uint32_t index) {
  return ChangeStatusAt(index, MovedStatus);
}

bool SetMessageStatus(const MessageRef& ref, uint8_t mask, bool on) {
  // This check also guarantees that a record exists at ref.indexPosition, so the pointer from
  // IndexRecordAt can be followed below without a null test.
  if (!IndexHoldsMessage(ref)) {
    ReportMailboxChanged();
    return false;
  }
  const uint32_t index = ref.indexPosition;
  uint8_t status = IndexRecordAt(index)->status;
  status = on ? uint8_t(status | mask) : uint8_t(status & ~mask);
  if (!IndexSetStatusAt(index, status)) return false;
  if (gMailboxListHooks.redrawMarks) gMailboxListHooks.redrawMarks(index);
  return true;
}

BoxAnswer RestoreStatus() {
  if (IndexCount() == 0) return BoxAnswer::Cancel;
  MessageBoxRequest req;
  req.title = "Restore MailBox/Message Status";
  req.body = "Restore just this message's status?";
  req.buttons = ButtonSet::YesNoCancel;
  req.defaultButton = 0;
  BoxAnswer answer = AskQuestion(req);
  if (answer == BoxAnswer::Yes) {
    if (FetchMessage(-1)) {
      gCurrentRecord.status = kStatusFresh;
      StoreMessage();
      if (gMailboxListHooks.redrawMarks) gMailboxListHooks.redrawMarks(IndexPosition());
    }
    // Set explicitly because MarksForDrawing does not raise the flag for a status that is already
    // fresh.
    gState.statusChanged = 1;
  } else if (answer == BoxAnswer::No) {
    // No means the whole mailbox, so the searched view ends first; the loop then runs over index
    // positions, not list rows, and the row and the index cursor both return to the start.
    if (SearchedViewActive()) EndSearchedView();
    for (uint32_t i = 0; i < IndexCount(); ++i) IndexSetStatusAt(i, kStatusFresh);
    if (gMailboxListHooks.searchCommandsReset) gMailboxListHooks.searchCommandsReset();
    gState.messageCount = IndexCount();
    gState.currentMessage = 0;
    IndexFirst();
    if (gMailboxListHooks.redrawAll) gMailboxListHooks.redrawAll();
  }
  return answer;
}

// Saved hides moved, as both share the second place: read, saved and deleted together give R, S, D
// and two bullets.
std::string StatusMarks(uint8_t status) {
  std::string m = {'U', kBullet, kBullet, kBullet, kBullet};
  if (status & kStatusRead) m[0] = 'R';
  if (status & kStatusSaved)
    m[1] = 'S';
  else if (status & kStatusMoved)
    m[1] = 'M';
  if (status & kStatusDeleted) m[2] = 'D';
  if (status & kStatusReplied) m[3] = 'r';
  if (status & kStatusForwarded) m[4] = 'F';
  return m;
}

std::string MarksForDrawing(uint8_t status) {
  if (status != kStatusFresh) gState.statusChanged = 1;
  return StatusMarks(status);
}

void SetQuitUpdateEnabled(bool enabled) {
  gQuitUpdateEnabled = enabled;
}

bool QuitUpdateEnabled() {
  return gQuitUpdateEnabled;
}

BoxAnswer AskUpdate(const std::string& title) {
  if (!gState.statusChanged || IndexCount() == 0 || !gQuitUpdateEnabled) return BoxAnswer::No;
  MessageBoxRequest req;
  req.title = title;
  req.body = Centred("Do you want to Update\nthe Message File?");
  req.buttons = ButtonSet::YesNoCancel;
  req.defaultButton = 0;
  BoxAnswer answer;
  {
    HelpContextScope help(kUpdateHelpContext);
    answer = AskQuestion(req);
  }
  // Escape is folded into Cancel, so callers see only Yes, No or Cancel; No also stands for a
  // question that was not needed.
  if (answer == BoxAnswer::Escape) answer = BoxAnswer::Cancel;
  if (answer == BoxAnswer::Yes) SaveMailbox();
  return answer;
}
