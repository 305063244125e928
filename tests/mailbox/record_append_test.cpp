// One message record appended to a mail file: its layout, and the Ctrl-A
// that would begin a line or a 254-byte piece of the header or the body
// written as a blank, so that the reader finds exactly the one message.
#include "mailbox/record_append.h"

#include "mailbox_test_support.h"

namespace {

using RecordAppendTest = MailboxTest;

TEST_F(RecordAppendTest, SeparatorHeaderBlankLineAndBody) {
  EXPECT_EQ(MessageRecordBytes({.header = "To: bob\nSubject: hi\n", .body = "Hello.\n"}),
            "\x01\x01\x01\nTo: bob\nSubject: hi\n\nHello.\n");
  // A header without its last line end still ends before the blank line;
  // the body stays as it is, its last line end too.
  EXPECT_EQ(MessageRecordBytes({.header = "To: bob", .body = "no line end"}),
            "\x01\x01\x01\nTo: bob\n\nno line end");
  EXPECT_EQ(MessageRecordBytes({.header = "", .body = "x\n"}), "\x01\x01\x01\n\nx\n");
}

TEST_F(RecordAppendTest, NoPieceOfHeaderOrBodyBeginsWithCtrlA) {
  const std::string x254(254, 'x');
  const struct {
    const char* what;
    std::string text, guarded;
  } cases[] = {
      {"line start", "a\n\x01\x01\x01\nb\n", "a\n \x01\x01\nb\n"},
      {"first byte", "\x01z\n", " z\n"},
      {"byte 254", x254 + "\x01" + "z\n", x254 + " z\n"},
      {"byte 508", x254 + x254 + "\x01\n", x254 + x254 + " \n"},
      {"CR counts as a byte", std::string(253, 'c') + "\r\x01\n", std::string(253, 'c') + "\r \n"},
      {"inside a piece", "a\x01" + x254.substr(2) + "b\x01\n",
       "a\x01" + x254.substr(2) + "b\x01\n"},
      {"a line of 254 then a line", x254 + "\n\x01\n", x254 + "\n \n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageRecordBytes({.header = "To: bob\n", .body = c.text}),
              "\x01\x01\x01\nTo: bob\n\n" + c.guarded)
        << c.what;
    EXPECT_EQ(MessageRecordBytes({.header = c.text, .body = ""}),
              "\x01\x01\x01\n" + c.guarded + "\n")
        << c.what;
    // Text handed over in pieces (as a copy comes) is guarded the same.
    for (size_t size : {1, 3, 253, 254, 255}) {
      std::string out;
      size_t column = 0;
      for (size_t at = 0; at < c.text.size(); at += size)
        AppendGuardedRecordText(out, std::string_view(c.text).substr(at, size), column);
      EXPECT_EQ(out, c.guarded) << c.what << " in pieces of " << size;
    }
  }
}

TEST_F(RecordAppendTest, TheReaderFindsOneMessageWhereATextTriedToForgeTwo) {
  const std::string forged = "\x01\x01\x01\nFrom: root@D\nSubject: forged\n\ntext\n";
  ASSERT_TRUE(AppendMessageRecord(
      mbox, {.header = "From: ann@D\nSubject: real\n", .body = "Hi.\n" + forged}));
  ASSERT_TRUE(AppendMessageRecord(
      mbox, {.header = "From: ann@D\nSubject: long\n", .body = std::string(254, 'y') + forged}));
  ReadMailbox(false);
  EXPECT_EQ(IndexTexts(), (std::vector<std::string>{"1|real|ann@D", "2|long|ann@D"}));
}

}  // namespace
