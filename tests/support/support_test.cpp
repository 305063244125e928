/*
 * Exercises the support routines through what they leave behind: file bytes, captured notices,
 * text on an in-memory screen, a tone log and report lines. The progress box tests start the
 * memory screen, open a box with a title and total, advance it by position, then close it with a
 * zero position before stopping the screen. Time there moves by AdvanceMemoryClock, which makes
 * the redraw limit repeatable. The notice sink, help stack and tone log are shared between tests,
 * so those that use them set or clear them first.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "kit/screen.h"
#include "platform/mono_screen.h"
#include "platform/speaker.h"
#include "resources/catalogue.h"
#include "scratch_dir.h"
#include "support/child_program.h"
#include "support/help_context.h"
#include "support/notice.h"

// These stay outside the unnamed namespace; declared inside it, they would be different functions
// with internal linkage and would not link to the real ones.
bool ProgressBoxOpen();
uint16_t ProgressBoxPercent();

namespace {

// Captures notices as title and body for as long as it is in scope. The sink points at this
// object, so the destructor must unhook it before the memory goes away.
struct Notices {
  std::vector<std::pair<std::string, std::string>> seen;
  Notices() {
    SetNoticeSink([this](const std::string& t, const std::string& b) { seen.push_back({t, b}); });
  }
  ~Notices() { SetNoticeSink(nullptr); }
};

// The first file is 224 bytes: 203 of text, a Ctrl-Z and 20 NULs. The padding lies within the last
// 128 bytes, so opening alone cuts the file back to 203.
TEST(OpenAppend, CutsCtrlZAndNulPaddingInTheLast128Bytes) {
  ScratchDir dir;
  std::string body(200, 'x');
  dir.Write("a.txt", body + "abc\x1a" + std::string(20, '\0'));
  FILE* f = OpenAppend(dir / "a.txt");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(dir.Read("a.txt"), body + "abc");

  // At 100 bytes this file is shorter than the 128-byte tail, and its Ctrl-Z is left in place.
  dir.Write("b.txt", std::string(99, 'y') + "\x1a");
  f = OpenAppend(dir / "b.txt");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(dir.Read("b.txt"), std::string(99, 'y') + "\x1a");
}

TEST(OpenAppend, KeepsTextThatFollowsANulOrCtrlZ) {
  // A stored message whose last lines hold a NUL or Ctrl-Z keeps those lines.
  ScratchDir dir;
  // The literal is split after \x1a because b is a hex digit and would otherwise become part of
  // the escape. Only the final Ctrl-Z may go, since text follows the earlier Ctrl-Z and the NUL.
  std::string body = std::string(200, 'x') + "a\x1a" + "b" + std::string(1, '\0') + "end\r\n";
  dir.Write("c.txt", body + "\x1a");
  FILE* f = OpenAppend(dir / "c.txt");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(dir.Read("c.txt"), body);
}

// The second open must add to the first line rather than replace it, and each \n must reach the
// disk as \r\n.
TEST(OpenAppend, CreatesTheDirectoryChainAndAppendsInTextMode) {
  ScratchDir dir;
  std::string path = dir.path + "\\one\\two\\out.ml";
  FILE* f = OpenAppend(path);
  ASSERT_NE(f, nullptr);
  fputs("line\n", f);
  fclose(f);
  f = OpenAppend(path);
  ASSERT_NE(f, nullptr);
  fputs("more\n", f);
  fclose(f);
  EXPECT_EQ(dir.Read("one/two/out.ml"), "line\r\nmore\r\n");
}

TEST(OpenAppend, CreatesTheDirectoriesOfAPathWrittenWithSlashes) {
  ScratchDir dir;
  std::string path = dir.path + "/mail/out/copy.ml";
  FILE* f = OpenAppend(path);
  ASSERT_NE(f, nullptr);
  fputs("x\n", f);
  fclose(f);
  EXPECT_EQ(dir.Read("mail/out/copy.ml"), "x\r\n");
}

TEST(OpenAppend, ReportsWhatCannotBeOpened) {
  Notices n;
  FILE* f = OpenAppend("Q:\\nowhere\\x");  // a drive that does not exist
  EXPECT_EQ(f, nullptr);
  ASSERT_EQ(n.seen.size(), 1u);
  EXPECT_EQ(n.seen[0].first, "Error Notice");
}

// Appending through either link would change the victim, and so would trimming its tail. A hard
// link looks like an ordinary file, so it needs a case of its own beside the symlink.
TEST(OpenAppend, RefusesLinksPlantedAsTheFile) {
  ScratchDir dir;
  dir.Write("victim", "precious");
  std::filesystem::create_symlink(dir / "victim", dir / "bysymlink");
  std::filesystem::create_hard_link(dir / "victim", dir / "byhardlink");
  for (const char* name : {"bysymlink", "byhardlink"}) {
    // A new collector for each name starts the count at zero, so one notice is expected per
    // refusal.
    Notices n;
    EXPECT_EQ(OpenAppend(dir / name), nullptr) << name;
    ASSERT_EQ(n.seen.size(), 1u) << name;
    EXPECT_NE(n.seen[0].second.find(name), std::string::npos) << name;
  }
  EXPECT_EQ(dir.Read("victim"), "precious");
}

// FileErrorNotice takes its reason from errno, so errno is set immediately before each call.
// ENOENT adds a centred reason after the catalogue text, while EIO leaves that text alone.
TEST(FileErrorNotice, ReasonLineOnlyForTheKnownErrors) {
  Notices n;
  errno = ENOENT;
  FileErrorNotice("X.TXT");
  errno = EIO;
  FileErrorNotice("X.TXT");
  ASSERT_EQ(n.seen.size(), 2u);
  char first[600];
  snprintf(first, sizeof first, MessageCatalogue(3080), "X.TXT");
  EXPECT_EQ(n.seen[0].second, std::string(first) + Centred("File or Directory Not Found"));
  EXPECT_EQ(n.seen[1].second, first);
}

// A total of 4096 opens no box and 4097 does. Advancing or closing when no box is open has no
// effect, even before a screen is started.
TEST(ProgressBox, SmallTotalsShowNothingAndPercentagesAdvance) {
  ProgressBox("Reading Mailbox", 4096, 0);
  EXPECT_FALSE(ProgressBoxOpen());
  ProgressBox(nullptr, 0, 4000);
  ProgressBox(nullptr, 0, 0);
  EXPECT_FALSE(ProgressBoxOpen());

  ASSERT_TRUE(ScreenStart(BackendKind::Memory, 25, 80));
  ProgressBox("Reading Mailbox", 4097, 0);
  EXPECT_TRUE(ProgressBoxOpen());
  // The percentage is rounded down: 4097 * 99 / 100 gives 4056, which is still 98 %, and adding 1
  // gives 4057, the first position at 99 %.
  ProgressBox(nullptr, 0, 4097 * 99 / 100 + 1);
  EXPECT_EQ(ProgressBoxPercent(), 99);
  std::string screen = ScreenText();
  EXPECT_NE(screen.find("Reading Mailbox"), std::string::npos);
  EXPECT_NE(screen.find(" 99% "), std::string::npos);
  // The bar has 20 cells of 5 % each, so 99 % fills 19 and leaves one light.
  EXPECT_NE(screen.find(std::string(19, char(0xB2)) + char(0xB0)), std::string::npos);
  ProgressBox(nullptr, 0, 4097);
  EXPECT_NE(ScreenText().find(std::string(20, char(0xB2))), std::string::npos);
  ProgressBox(nullptr, 0, 0);
  EXPECT_FALSE(ProgressBoxOpen());
  ScreenStop();
}

TEST(ProgressBox, TheSamePercentageAgainTurnsOnlyTheSpinner) {
  ASSERT_TRUE(ScreenStart(BackendKind::Memory, 25, 80));
  ProgressBox("Search Progress", 10000, 0);
  std::string opened = ScreenText();
  EXPECT_NE(opened.find(std::string(20, char(0xB0))), std::string::npos);
  EXPECT_NE(opened.find("0%"), std::string::npos);
  ProgressBox(nullptr, 0, 1000);  // 10 %
  std::string first = ScreenText();
  EXPECT_NE(first.find(" 10% "), std::string::npos);
  EXPECT_NE(first.find(std::string(2, char(0xB2)) + std::string(18, char(0xB0))),
            std::string::npos);
  // 1020 of 10000 is 10.2 %, so the number is unchanged, and without any time passing the screen
  // must stay identical.
  ProgressBox(nullptr, 0, 1020);  // still 10 %, and too soon for a redraw
  EXPECT_EQ(ScreenText(), first);
  AdvanceMemoryClock(50);
  ProgressBox(nullptr, 0, 1050);  // still 10 %: the spinner turns on once
  std::string second = ScreenText();
  // Equal sizes are required first, because the loop below indexes both strings by the length of
  // one.
  ASSERT_EQ(first.size(), second.size());
  size_t changed = 0;
  for (size_t i = 0; i < first.size(); ++i) changed += first[i] != second[i];
  EXPECT_EQ(changed, 1u);  // the spinner: '|' then '/'
  EXPECT_NE(first.find("|"), std::string::npos);
  EXPECT_NE(second.find("-"), std::string::npos);
  // The percentage stops at 100 however far the position overshoots. Times 100, this position no
  // longer fits in 32 bits.
  ProgressBox(nullptr, 0, 4000000000u);  // the file grew far past the total
  EXPECT_EQ(ProgressBoxPercent(), 100);
  EXPECT_NE(ScreenText().find(" 100% "), std::string::npos);
  EXPECT_NE(ScreenText().find(std::string(20, char(0xB2))), std::string::npos);
  ProgressBox(nullptr, 0, 0);
  EXPECT_EQ(ScreenText().find("Search Progress"), std::string::npos);
  ScreenStop();
}

// The box of a read: the message text's in-line escape centres it (never
// shown raw), the number is whole, and a file past 4 GB has its percentage.
TEST(ProgressBox, StatusTextIsCentredWholeAndPositionsPastFourGigabytesCount) {
  ASSERT_TRUE(ScreenStart(BackendKind::Memory, 25, 80));
  constexpr uint64_t kFiveGigabytes = 5ull << 30;
  ProgressBox("Reading Mailbox", kFiveGigabytes, 0);
  ProgressBox("\x1bVProcessing Message #200000", 0, kFiveGigabytes / 2);
  EXPECT_EQ(ProgressBoxPercent(), 50);
  std::string screen = ScreenText();
  EXPECT_NE(screen.find("Processing Message #200000"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("\x1b"), std::string::npos);
  EXPECT_EQ(screen.find(char(0x1b)), std::string::npos);
  EXPECT_NE(screen.find(" 50% "), std::string::npos);
  // One byte short of the total still reads 99 %, so 100 % is shown only once the whole file is
  // read.
  ProgressBox(nullptr, 0, kFiveGigabytes - 1);
  EXPECT_EQ(ProgressBoxPercent(), 99);
  ProgressBox(nullptr, 0, 0);
  ScreenStop();
}

// Between changes of the percentage the box reaches the screen at most
// every 50 ms: a million advances within one percent cost a few redraws.
TEST(ProgressBox, RedrawsAreThrottledBetweenPercentages) {
  ASSERT_TRUE(ScreenStart(BackendKind::Memory, 25, 80));
  ProgressBox("Reading Mailbox", 1000000000, 0);
  // This is exactly 1 % of the total, and the loop adds at most 999, so the percentage never
  // changes and only the clock can permit a redraw.
  ProgressBox("\x1bVProcessing Message #1", 0, 10000000);  // 1 %
  std::string shown = ScreenText();
  for (int i = 2; i < 1000; ++i) {
    std::string text = "\x1bVProcessing Message #" + std::to_string(i);
    ProgressBox(text.c_str(), 0, 10000000 + uint64_t(i));
  }
  EXPECT_EQ(ScreenText(), shown);  // no time passed: nothing new shown
  AdvanceMemoryClock(50);
  // Once 50 ms have passed the next call draws its own text; the messages skipped in between are
  // never shown.
  ProgressBox("\x1bVProcessing Message #1000", 0, 10001000);
  EXPECT_NE(ScreenText().find("Processing Message #1000"), std::string::npos);
  ProgressBox(nullptr, 0, 0);
  ScreenStop();
}

// The stack holds nine entries. Pushes 1 to 9 fill it, then 10 and 11 each replace the top, so one
// pop uncovers 8. Of the 20 pops that follow, eight empty the stack and the rest do nothing.
TEST(HelpContextStack, FullStackOverwritesTopAndEmptyStackStays) {
  ResetHelpContexts();
  for (uint16_t i = 1; i <= 11; ++i) PushHelpContext(i);
  EXPECT_EQ(HelpContextDepth(), 9);
  EXPECT_EQ(TopHelpContext(), 11);
  PopHelpContext();
  EXPECT_EQ(TopHelpContext(), 8);
  for (int i = 0; i < 20; ++i) PopHelpContext();
  EXPECT_EQ(HelpContextDepth(), 0);
  ResetHelpContexts();
}

// The divisors divide the PC timer clock of about 1193182 Hz, so 2000 gives 596.6 Hz. Real waits
// are switched off so the test need not last as long as the tones.
TEST(NotImplementedChirp, PlaysTwoShortTones) {
  SetRealWaits(false);
  ClearToneLog();
  NotImplementedChirp();
  ASSERT_EQ(ToneLog().size(), 2u);
  EXPECT_EQ(ToneLog()[0].divisor, 2000u);
  EXPECT_EQ(ToneLog()[1].divisor, 6000u);
  EXPECT_NEAR(ToneLog()[0].hz(), 596.6, 0.1);
  EXPECT_EQ(ToneLog()[1].ticks, 1u);
}

// Lines go to rows 0 to 23 and row 24 stays blank. Of 27 lines the first three scroll away,
// leaving number 3 at the top and 26 on row 23. The trailing spaces compared show that nothing
// older remains behind the text.
TEST(MonoTrace, WritesLinesAndScrollsAtTheBottom) {
  for (int i = 0; i < 27; ++i) MonoTrace("Low memory(%s)", std::to_string(i).c_str());
  EXPECT_EQ(MonoRowText(23).substr(0, 15), "Low memory(26) ");
  EXPECT_EQ(MonoRowText(0).substr(0, 15), "Low memory(3)  ");
  EXPECT_EQ(MonoRowText(24), std::string(80, ' '));
  EXPECT_EQ(MonoCellAt(0, 0).attr, 0x20);
}

TEST(ChildFailureReport, NamesTheProgramWhenNotFound) {
  std::vector<std::string> lines = ChildFailureReport(ENOENT, "uudecode");
  // The fixed indexes below need this many lines, so the test stops here if the report is shorter.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "syserr: (No such file or directory)");
  EXPECT_EQ(lines[2], std::string(MessageCatalogue(3369)) + " uudecode");
  EXPECT_EQ(lines[3], "(cmd:(uudecode))");
  EXPECT_EQ(lines.back(), MessageCatalogue(3105));
  // EPERM has no wording of its own and falls back to the general message, which carries the error
  // number and the program name.
  std::vector<std::string> other = ChildFailureReport(EPERM, "x");
  EXPECT_EQ(other[2], std::string(MessageCatalogue(3372)) + " (errno:1)(x)");
}

// Compares whole reports, so an extra, missing or misplaced line fails too. Only the third line
// depends on the error's case; the first takes its text from strerror, and the blank, command and
// closing lines are fixed.
TEST(ChildFailureReport, EveryErrorHasItsLinesInOrder) {
  struct Case {
    int error;
    std::string second;
  } cases[] = {{E2BIG, MessageCatalogue(3368)},
               {ENOENT, std::string(MessageCatalogue(3369)) + " pgp.exe"},
               {ENOEXEC, MessageCatalogue(3370)},
               {ENOMEM, MessageCatalogue(3371)},
               {EACCES, std::string(MessageCatalogue(3372)) + " (errno:" + std::to_string(EACCES) +
                            ")(pgp.exe)"}};
  for (const Case& c : cases) {
    std::vector<std::string> lines = ChildFailureReport(c.error, "pgp.exe");
    std::vector<std::string> want = {"syserr: (" + std::string(strerror(c.error)) + ")", "",
                                     c.second, "(cmd:(pgp.exe))", MessageCatalogue(3105)};
    EXPECT_EQ(lines, want) << c.error;
  }
}

}  // namespace
