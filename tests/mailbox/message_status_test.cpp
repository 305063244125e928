/*
 * Checks how message status bits are changed, drawn, filtered, restored and saved. Each test
 * starts from a three-message mailbox file read into the index, then runs commands on the cursor's
 * message or sets bits by position. The outcome is seen in the index records, in
 * gState.statusChanged, in the list hooks and in the questions asked. Answers must be queued
 * before the command that asks. The last test follows a deletion through to the rewritten mailbox
 * file.
 */
#include "mailbox_test_support.h"
#include "support/help_context.h"

namespace {

class StatusTest : public MailboxTest {
 protected:
  void SetUp() override {
    MailboxTest::SetUp();
    WriteFileBytes(mbox, Msg("Subject: one") + Msg("Subject: two") + Msg("Subject: three"));
    ReadMailbox(false);
    ASSERT_EQ(IndexCount(), 3u);
  }
  uint8_t StatusOf(uint32_t i) { return IndexRecordAt(i)->status; }
};

TEST_F(StatusTest, DeleteUndeleteAndMoveChangeOnlyTheCurrentMessage) {
  std::vector<uint32_t> redrawn;
  gMailboxListHooks.redrawMarks = [&](uint32_t i) { redrawn.push_back(i); };
  IndexSeek(1);
  DeleteMessage();
  EXPECT_EQ(StatusOf(1), kStatusFresh | kStatusDeleted);
  EXPECT_EQ(StatusOf(0), kStatusFresh);
  UndeleteMessage();
  EXPECT_EQ(StatusOf(1), kStatusFresh);
  SetStatus(kStatusRead | kStatusReplied | kStatusSaved, true);
  MoveMessage();  // clears read, deleted, forwarded, replied, saved; sets moved
  EXPECT_EQ(StatusOf(1), kStatusFresh | kStatusMoved);
  MoveMessage();  // a second Move undoes the first
  EXPECT_EQ(StatusOf(1), kStatusFresh);
  // One redraw for each of the five changes, all at position 1; SetStatus counts once though it
  // sets three bits.
  EXPECT_EQ(redrawn, (std::vector<uint32_t>{1, 1, 1, 1, 1}));
}

TEST_F(StatusTest, MarksAndTheStatusChangedFlag) {
  // The byte that stands in a column whose mark is not set. The cast is needed because 0xF9 does
  // not fit a signed char.
  const std::string b(1, static_cast<char>(0xF9));
  EXPECT_EQ(StatusMarks(kStatusFresh), "U" + b + b + b + b);
  // With every bit set, R takes the first column over U, and S takes the second over the M that a
  // moved message shows.
  EXPECT_EQ(StatusMarks(0xFF), "RSDrF");
  EXPECT_EQ(StatusMarks(kStatusFresh | kStatusMoved | kStatusRead), "RM" + b + b + b);
  EXPECT_EQ(gState.statusChanged, 0);
  // Drawing a message that is merely fresh leaves the flag alone; the read bit added below raises
  // it.
  MarksForDrawing(kStatusFresh);
  EXPECT_EQ(gState.statusChanged, 0);
  MarksForDrawing(kStatusFresh | kStatusRead);
  EXPECT_EQ(gState.statusChanged, 1);
}

TEST_F(StatusTest, FetchMessageCountsOnlyShownRowsInASearchedView) {
  // A search left the first message out; its Show narrowed the list.
  IndexSetStatusAt(0, kStatusRead);
  bool redrawn = false;
  gMailboxListHooks.redrawAll = [&] {
    redrawn = true;
    RebuildListedView();  // as the list's redraw does
  };
  StartSearchedView(true);
  EXPECT_TRUE(redrawn);
  EXPECT_TRUE(SearchedViewActive());
  EXPECT_EQ(ListedCount(), 2u);
  // Rows count from the first shown message: row 0 is position 1, which holds message number 2.
  // Row 2 is past the two listed rows and is refused.
  ASSERT_TRUE(FetchMessage(0));
  EXPECT_EQ(gCurrentRecord.number, 2u);
  EXPECT_FALSE(FetchMessage(2));
  uint32_t row = 9;
  // The opposite mapping, from position to row: position 0 is hidden and has no row, position 2 is
  // row 1.
  EXPECT_FALSE(ListedRow(0, row));
  ASSERT_TRUE(ListedRow(2, row));
  EXPECT_EQ(row, 1u);
  // Search Reset lists every message again: rows are messages.
  gState.currentMessage = 1;
  // Leaving the view also puts the current message back to 0 and gives the hidden message its
  // kStatusShown bit again.
  EndSearchedView();
  EXPECT_FALSE(SearchedViewActive());
  EXPECT_EQ(gState.currentMessage, 0u);
  EXPECT_EQ(StatusOf(0), kStatusRead | kStatusShown);
  ASSERT_TRUE(FetchMessage(0));
  EXPECT_EQ(gCurrentRecord.number, 1u);
  IndexSeek(2);
  // -1 means the cursor, here position 2 and so message number 3.
  ASSERT_TRUE(FetchMessage(-1));
  EXPECT_EQ(gCurrentRecord.number, 3u);
}

TEST_F(StatusTest, RestoreOneOrAll) {
  for (uint32_t i = 0; i < 3; ++i) IndexSetStatusAt(i, kStatusFresh | kStatusDeleted);
  IndexSeek(1);
  // Yes restores the cursor's message alone, No restores all of them, and Cancel changes nothing.
  answers = {BoxAnswer::Yes};
  EXPECT_EQ(RestoreStatus(), BoxAnswer::Yes);
  EXPECT_EQ(questions.back().title, "Restore MailBox/Message Status");
  EXPECT_EQ(questions.back().body, "Restore just this message's status?");
  EXPECT_EQ(StatusOf(1), kStatusFresh);
  EXPECT_EQ(StatusOf(0), kStatusFresh | kStatusDeleted);
  EXPECT_EQ(gState.statusChanged, 1);

  answers = {BoxAnswer::Cancel};
  RestoreStatus();
  EXPECT_EQ(StatusOf(0), kStatusFresh | kStatusDeleted);

  bool redrawn = false;
  std::vector<bool> titles;
  // Started before the hooks below are installed, so redrawn and titles record just what the
  // restore does.
  StartSearchedView(false);
  MarkSearchStartedInMessageWindow();
  gMailboxListHooks.redrawAll = [&] { redrawn = true; };
  gMailboxListHooks.searchedViewTitle = [&](bool on) { titles.push_back(on); };
  answers = {BoxAnswer::No};
  EXPECT_EQ(RestoreStatus(), BoxAnswer::No);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(StatusOf(i), kStatusFresh);
  // The searched view ended with it, the list titled by its mailbox.
  EXPECT_FALSE(SearchedViewActive());
  EXPECT_FALSE(SearchStartedInMessageWindow());
  EXPECT_EQ(titles, std::vector<bool>{false});
  EXPECT_TRUE(redrawn);
  EXPECT_EQ(IndexPosition(), 0u);
  EXPECT_EQ(gState.currentMessage, 0u);
}

// The question needs both a changed status and the setting enabled; if either is missing,
// AskUpdate returns No without asking.
TEST_F(StatusTest, UpdateQuestionOnlyWhenItApplies) {
  EXPECT_EQ(AskUpdate("LogOut"), BoxAnswer::No);
  EXPECT_TRUE(questions.empty());  // nothing changed
  gState.statusChanged = 1;
  SetQuitUpdateEnabled(false);
  EXPECT_EQ(AskUpdate("LogOut"), BoxAnswer::No);
  EXPECT_TRUE(questions.empty());
  SetQuitUpdateEnabled(true);
  uint16_t helpShown = 0;
  // Replaces the fixture's answerer to read the help context while the question is up. It takes
  // the front answer without checking for an empty queue, so one must be queued before each
  // question.
  SetQuestionAnswerer([&](const MessageBoxRequest& r) {
    questions.push_back(r);
    helpShown = TopHelpContext();
    BoxAnswer a = answers.front();
    answers.pop_front();
    return a;
  });
  answers = {BoxAnswer::Escape};
  // Escape reaches the caller as Cancel.
  EXPECT_EQ(AskUpdate("LogOut"), BoxAnswer::Cancel);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].title, "LogOut");
  EXPECT_EQ(questions[0].body, Centred("Do you want to Update\nthe Message File?"));
  EXPECT_EQ(questions[0].buttons, ButtonSet::YesNoCancel);
  EXPECT_EQ(questions[0].defaultButton, 0);
  EXPECT_EQ(helpShown, 221);

  IndexSetStatusAt(0, kStatusFresh | kStatusDeleted);
  answers = {BoxAnswer::Yes};
  EXPECT_EQ(AskUpdate("ReLogin"), BoxAnswer::Yes);  // and the mailbox was saved
  // The deleted first message is gone from the file. The separators of the other two now end in
  // \r\n, while their header and body lines keep the plain \n they were written with.
  EXPECT_EQ(ReadFileBytes(mbox),
            "\x01\x01\x01\r\nSubject: two\n\nbody\n\x01\x01\x01\r\nSubject: three\n\nbody\n");
}

}  // namespace
