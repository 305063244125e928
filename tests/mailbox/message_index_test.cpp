/*
 * Checks the in-memory message index: a list of records with one cursor, used either through the
 * cursor or by position. The tests append made-up records, move the cursor, and read or overwrite
 * entries. The failure tests switch on a simulated allocation failure, make the call, switch it
 * off again, and then compare the index and the trace file with what should remain. The fixture
 * empties the index before each test, so positions start at 0.
 */
#include "mailbox_test_support.h"

namespace {

// The other fields are derived from n so that a fetched record can be recognised: Rec(2, "m2") has
// offset 200 and 3 lines. Numbers start at 1 and positions at 0, so message n sits at position n -
// 1.
MessageRecord Rec(uint32_t n, const std::string& text) {
  MessageRecord r;
  r.indexText = text;
  r.number = n;
  r.offset = n * 100;
  r.lines = n + 1;
  r.status = kStatusFresh;
  return r;
}

using MessageIndexTest = MailboxTest;

TEST_F(MessageIndexTest, CursorOperationsKeepTheListOrderAndBounds) {
  for (uint32_t n = 1; n <= 3; ++n) ASSERT_TRUE(IndexAppend(Rec(n, "m" + std::to_string(n))));
  EXPECT_EQ(IndexCount(), 3u);
  EXPECT_EQ(IndexPosition(), 0u);  // the first node became the cursor
  EXPECT_FALSE(IndexPrev());
  EXPECT_TRUE(IndexNext());
  EXPECT_TRUE(IndexNext());
  EXPECT_FALSE(IndexNext());
  EXPECT_EQ(IndexPosition(), 2u);
  // Position 3 is one past the end of three messages; the refused seek leaves the cursor at 2.
  EXPECT_FALSE(IndexSeek(3));
  EXPECT_EQ(IndexPosition(), 2u);
  EXPECT_TRUE(IndexSeek(1));
  MessageRecord r;
  ASSERT_TRUE(IndexFetch(r));
  EXPECT_EQ(r.indexText, "m2");
  EXPECT_EQ(r.offset, 200u);

  // At-operations leave the cursor where it was; -1 is the cursor.
  ASSERT_TRUE(IndexFetchAt(2, r));
  EXPECT_EQ(r.indexText, "m3");
  EXPECT_EQ(IndexPosition(), 1u);
  r.status = kStatusDeleted;
  // The record fetched from position 2 is written over the cursor's entry at position 1, whose
  // text changes from "m2" to "m3".
  ASSERT_TRUE(IndexStoreAt(-1, r));
  EXPECT_EQ(IndexText(1), "m3");
  EXPECT_FALSE(IndexFetchAt(3, r));
  IndexLast();
  EXPECT_EQ(IndexPosition(), 2u);
  IndexFirst();
  EXPECT_EQ(IndexPosition(), 0u);
  IndexClear();
  EXPECT_EQ(IndexCount(), 0u);
  EXPECT_FALSE(IndexFetch(r));
}

// 70000 is more than 16 bits can hold: a 16-bit count would wrap to 70000 - 65536 = 4464.
TEST_F(MessageIndexTest, SeventyThousandMessagesAreCountedAndReached) {
  for (uint32_t n = 1; n <= 70000; ++n) ASSERT_TRUE(IndexAppend(Rec(n, "x")));
  EXPECT_EQ(IndexCount(), 70000u);
  ASSERT_TRUE(IndexSeek(69999));
  MessageRecord r;
  ASSERT_TRUE(IndexFetch(r));
  EXPECT_EQ(r.number, 70000u);
}

struct AllocCase {
  IndexAllocFailure mode;
  std::string trace;
};

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class AppendFailureTest : public MailboxTest, public ::testing::WithParamInterface<AllocCase> {};

TEST_P(AppendFailureTest, FailedAppendTracesAndLeavesTheIndexAsItWas) {
  ASSERT_TRUE(IndexAppend(Rec(1, "one")));
  IndexSeek(0);
  SetIndexAllocFailure(GetParam().mode);
  EXPECT_FALSE(IndexAppend(Rec(2, "two")));
  SetIndexAllocFailure(IndexAllocFailure::None);
  // The whole trace is compared, so an extra line fails the test as well as a missing one.
  EXPECT_EQ(Trace(), GetParam().trace);
  EXPECT_EQ(IndexCount(), 1u);
  EXPECT_EQ(IndexPosition(), 0u);
  EXPECT_EQ(IndexText(0), "one");
  EXPECT_TRUE(IndexAppend(Rec(2, "two")));  // later allocations may succeed again
}

// The modes make an append fail at different points. A failed text copy leaves two lines, (1) and
// (2a), the other two modes one line each.
INSTANTIATE_TEST_SUITE_P(
    Points, AppendFailureTest,
    ::testing::Values(AllocCase{IndexAllocFailure::TextCopy, "Low memory(1)\r\nLow memory(2a)\r\n"},
                      AllocCase{IndexAllocFailure::Record, "Low memory(2b)\r\n"},
                      AllocCase{IndexAllocFailure::Node, "Low memory(2c)\r\n"}));

// A failed store is not without effect: the old text "one" is lost, while the status keeps its old
// value.
TEST_F(MessageIndexTest, FailedStoreLeavesTextEmptyAndStatusUnchanged) {
  ASSERT_TRUE(IndexAppend(Rec(1, "one")));
  MessageRecord r = Rec(1, "changed");
  r.status = kStatusDeleted;
  SetIndexAllocFailure(IndexAllocFailure::TextCopy);
  EXPECT_FALSE(IndexStore(r));
  EXPECT_FALSE(IndexStoreAt(0, r));
  SetIndexAllocFailure(IndexAllocFailure::None);
  EXPECT_EQ(IndexText(0), "");
  EXPECT_EQ(IndexRecordAt(0)->status, kStatusFresh);
  // The first pair of lines comes from IndexStore, ending in (3), the second from IndexStoreAt,
  // ending in (4).
  EXPECT_EQ(Trace(), "Low memory(1)\r\nLow memory(3)\r\nLow memory(1)\r\nLow memory(4)\r\n");
}

TEST_F(MessageIndexTest, FailedFetchEmptiesTheCallersTextOnly) {
  ASSERT_TRUE(IndexAppend(Rec(1, "one")));
  IndexAppend(Rec(2, "two"));
  // Number 9 and text "old" match neither entry, which shows what the failed fetches touch: the
  // text is emptied and the number stays 9.
  MessageRecord r = Rec(9, "old");
  SetIndexAllocFailure(IndexAllocFailure::TextCopy);
  EXPECT_FALSE(IndexFetch(r));
  EXPECT_FALSE(IndexFetchAt(1, r));
  SetIndexAllocFailure(IndexAllocFailure::None);
  EXPECT_EQ(r.indexText, "");
  EXPECT_EQ(r.number, 9u);
  EXPECT_EQ(IndexPosition(), 0u);
  EXPECT_EQ(Trace(), "Low memory(1)\r\nLow memory(5)\r\nLow memory(1)\r\nLow memory(5)\r\n");
}

}  // namespace
