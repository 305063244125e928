// The signature: the SigSize rules with their question, the missing and
// unnamed signature files, the default SigHeader and random quotes.
#include "kit/event.h"
#include "kit/screen.h"
#include "mail_installation.h"
#include "send/send.h"

namespace {

// Runs AttachSignature on body files of known length and checks the bytes it appends. The fixture
// writes a signature file and points SigFile at it, and each test changes settings or files before
// signing. As the body's size is fixed, cutting the result at that offset leaves just the added
// text. The derived fixture further down also starts the screen kit and installs a handler that
// answers the quote window. That handler and its tests share the globals beginning with gQuote and
// gShown, which have to be reset before each signing.
class SignatureTest : public MailInstallationTest {
 protected:
  void SetUp() override {
    MailInstallationTest::SetUp();
    Write("users/sig.txt", "Bob\n-- the lab\n");
    SetUser("SigFile", "sig.txt");  // no directory: in u_dir
  }
  // Gives a file of exactly the asked size, line feed included: 100 makes 99 x's and the line
  // feed. The size must be at least 1, since 0 would wrap the unsigned subtraction.
  std::string Body(size_t bytes) {
    std::string text(bytes - 1, 'x');
    return Write("work/body", text + "\n");
  }
};

TEST_F(SignatureTest, SigSizeDecidesWhetherToAskOrSkip) {
  // In the rows that expect no question, the prepared answer is the opposite of the expected
  // result, so an answer wrongly used would show. With 1024 a body of 100 bytes asks and one of
  // 2000 is signed unasked; with -500 a body of 100 is skipped unasked and one of 600 is signed.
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
    // Questions pile up over the rows, so the count below holds for one row only if the list
    // starts empty.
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
    // The added bytes are a line feed (1), the default header "-- " with its line feed (4) and the
    // signature file (15), so 100 becomes 120.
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
  // Checked after both calls on the same body: neither failure may have added a byte.
  EXPECT_EQ(Read(body).size(), 2000u);
}

TEST_F(SignatureTest, SigHeaderStandsAsWrittenAfterALineFeed) {
  SetUser("SigHeader", "Yours,");
  std::string body = Body(2000);
  AttachSignature(body);
  // No line feed follows the configured header, so it runs straight into "Bob"; only the leading
  // one is added.
  EXPECT_EQ(Read(body).substr(2000), "\nYours,Bob\n-- the lab\n");
}

TEST_F(SignatureTest, RandomQuoteLineTakesOneQuote) {
  // With a single quote the random choice has one outcome, so the whole text can be compared.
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

namespace {

// The confirmation window of "$rand=?file", driven by the key script: each
// time the program waits, the quote number on the screen is noted and the
// next answer given.
std::vector<int> gShownQuotes;
std::string gQuoteAnswers;  // one key per wait ('e' Enter, 'x' Esc); the last repeats
size_t gQuoteAnswerAt = 0;
std::string gQuoteScreen;

void AnswerQuoteWindow() {
  gQuoteScreen = ScreenText();
  size_t at = gQuoteScreen.find("Quote #");
  // Skips the 7 characters of "Quote #", so "Quote #02" is noted as 2; -1 marks a wait without a
  // quote number.
  gShownQuotes.push_back(at == std::string::npos ? -1 : atoi(gQuoteScreen.c_str() + at + 7));
  // The counter runs on past the end while the index stops at the last key: "nx" gives n, x, x.
  // The answers must not be empty, or size() - 1 wraps.
  size_t i = std::min(gQuoteAnswerAt++, gQuoteAnswers.size() - 1);
  char key = gQuoteAnswers[i];
  ScriptKeys(key == 'e' ? "<Enter>" : key == 'x' ? "<Esc>" : std::string(1, key));
}

class QuoteWindowTest : public SignatureTest {
 protected:
  void SetUp() override {
    SignatureTest::SetUp();
    KitStartOptions o;
    o.backend = BackendKind::Memory;
    KitStart(o);
    SetScriptExhaustedHandler(AnswerQuoteWindow);
    gShownQuotes.clear();
    gQuoteAnswerAt = 0;
  }
  void TearDown() override {
    // The handler reads the screen, so it is taken out before the kit stops.
    SetScriptExhaustedHandler(nullptr);
    KitStop();
    SignatureTest::TearDown();
  }
  // Signs a long body with a confirmed quote of the file; returns what was added.
  std::string SignWithQuotes(const std::string& quoteFile, const std::string& answers) {
    std::string quotes = Write("users/quotes", quoteFile);
    Write("users/sig.txt", "$rand=?" + quotes + "\n");
    gQuoteAnswers = answers;
    std::string body = Body(2000);
    AttachSignature(body);
    return Read(body).substr(2000);
  }
};

TEST_F(QuoteWindowTest, NoShowsAnotherQuoteNeverTheSameTwiceInARow) {
  std::string added = SignWithQuotes("3\nzero\n-----\none\n-----\ntwo\n-----\n", "nnnnnnnnny");
  // Nine refusals and one acceptance make ten windows.
  ASSERT_EQ(gShownQuotes.size(), 10u);
  for (size_t i = 0; i < gShownQuotes.size(); ++i) {
    ASSERT_GE(gShownQuotes[i], 0);
    ASSERT_LE(gShownQuotes[i], 2);
    if (i > 0) {
      EXPECT_NE(gShownQuotes[i], gShownQuotes[i - 1]) << i;
    }
  }
  const char* texts[] = {"zero\n", "one\n", "two\n"};
  // The accepted quote is the last one shown, and numbers count from 0, so the number indexes the
  // texts directly.
  EXPECT_EQ(added, std::string("\n-- \n") + texts[gShownQuotes.back()]);
  EXPECT_NE(gQuoteScreen.find("Accept Quote? [Y/N/Esc]"), std::string::npos);
  char number[16];
  snprintf(number, sizeof number, "Quote #%02d", gShownQuotes.back());
  EXPECT_NE(gQuoteScreen.find(number), std::string::npos);
}

TEST_F(QuoteWindowTest, AnswersTable) {
  const struct {
    const char* file;
    const char* answers;
    size_t shown;
    const char* added;
  } cases[] = {
      // The only quote comes again after No; Esc adds nothing.
      {"1\nonly\n-----\n", "nx", 2, "\n-- \n"},
      {"1\nonly\n-----\n", "ny", 2, "\n-- \nonly\n"},
      // Enter is taken as Yes.
      {"1\nonly\nquote\n", "e", 1, "\n-- \nonly\nquote\n"},
      // A count of 0 still offers the text after the first line.
      {"0\nfirst\n-----\n", "y", 1, "\n-- \nfirst\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    // SetUp runs once for the whole table, so each row has to clear the shown numbers and restart
    // the answers itself.
    gShownQuotes.clear();
    gQuoteAnswerAt = 0;
    EXPECT_EQ(SignWithQuotes(c.file, c.answers), c.added);
    EXPECT_EQ(gShownQuotes.size(), c.shown);
    for (int k : gShownQuotes) EXPECT_EQ(k, 0);
  }
}

}  // namespace
