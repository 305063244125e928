// The signature: the SigSize rules with their question, the missing and
// unnamed signature files, the default SigHeader and random quotes.
#include "compose/compose.h"
#include "compose_fixture.h"

namespace {

class SignatureTest : public ComposeTest {
 protected:
  // The base set-up has to run first, because Write and SetUser work on the scratch installation
  // it prepares.
  void SetUp() override {
    ComposeTest::SetUp();
    Write("users/sig.txt", "Bob\n-- the lab\n");
    SetUser("SigFile", "sig.txt");  // no directory: in u_dir
  }
  // Writes a body of exactly the given number of bytes, the closing line feed included, so 100
  // gives 99 x's and a line feed. A size of 0 would wrap around in bytes - 1.
  std::string Body(size_t bytes) {
    std::string text(bytes - 1, 'x');
    return Write("work/body", text + "\n");
  }
};

// A positive SigSize asks below that size and signs without asking above it; a negative one skips
// short bodies silently. In the rows without a question the prepared answer is the opposite of the
// outcome, so a wrongly consulted answer would show.
TEST_F(SignatureTest, SigSizeDecidesWhetherToAskOrSkip) {
  const struct {
    int sigSize;
    size_t bytes;
    BoxAnswer answer;
    bool asked;
    bool signedBody;
  } cases[] = {
      {1024, 100, BoxAnswer::Yes, true, true},  {1024, 100, BoxAnswer::No, true, false},
      {1024, 2000, BoxAnswer::No, false, true}, {-500, 100, BoxAnswer::Yes, false, false},
      {-500, 600, BoxAnswer::No, false, true},
  };
  for (const auto& c : cases) {
    SetUser("SigSize", std::to_string(c.sigSize));
    questions.clear();
    answer = c.answer;
    std::string body = Body(c.bytes);
    AttachSignature(body);
    std::string text = Read(body);
    SCOPED_TRACE(std::to_string(c.sigSize) + " " + std::to_string(c.bytes));
    EXPECT_EQ(questions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(questions[0].title, "Attach Signature Query");
      EXPECT_EQ(questions[0].body, "Short Message. Attach signature?");
    }
    // One line feed, the 4 bytes of the default header and the 15 bytes of sig.txt: a signed body
    // of 100 bytes grows to 120.
    EXPECT_EQ(text.size(), c.signedBody ? c.bytes + 1 + 4 + 15 : c.bytes);
    if (c.signedBody) {
      EXPECT_EQ(text.substr(c.bytes), "\n-- \nBob\n-- the lab\n");
    }
  }
}

TEST_F(SignatureTest, MissingOrUnnamedSignatureFileIsReported) {
  std::string body = Body(2000);
  SetUser("SigFile", "none.txt");
  AttachSignature(body);
  EXPECT_EQ(NoticesWith("No Signature\n\x1bVFile Found"), 1);
  SetUser("SigFile", "");
  AttachSignature(body);
  EXPECT_EQ(NoticesWith("No signature file specified!"), 1);
  EXPECT_EQ(Read(body).size(), 2000u);
}

TEST_F(SignatureTest, SigHeaderStandsAsWrittenAfterALineFeed) {
  SetUser("SigHeader", "Yours,");
  std::string body = Body(2000);
  AttachSignature(body);
  EXPECT_EQ(Read(body).substr(2000), "\nYours,Bob\n-- the lab\n");
}

// With a single quote in the file the random choice has one possible result. Neither the leading 1
// nor the dashes reach the body.
TEST_F(SignatureTest, RandomQuoteLineTakesOneQuote) {
  std::string quotes = Write("users/quotes", "1\nOnly quote,\ntwo lines\n-----\n");
  Write("users/sig.txt", "Bob\n$rand=" + quotes + "\nend\n");
  std::string body = Body(2000);
  AttachSignature(body);
  EXPECT_EQ(Read(body).substr(2000), "\n-- \nBob\nOnly quote,\ntwo lines\nend\n");
}

TEST_F(SignatureTest, MissingQuoteFileAddsNothing) {
  Write("users/sig.txt", "Bob\n$rand=/nonexistent/quotes\nend\n");
  std::string body = Body(2000);
  AttachSignature(body);
  EXPECT_EQ(Read(body).substr(2000), "\n-- \nBob\nend\n");
  EXPECT_TRUE(notices.empty());
}

}  // namespace
