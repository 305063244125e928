// The search's menu and dialog states on the memory screen, with the whole
// mailer running: which commands are on in each state, the scope the dialog
// opens with, Show after an earlier search, where a hit is scrolled to and
// what the close routine of the message window gives back.
#include <string>
#include <vector>

#include "kit/dialog.h"
#include "kit/window.h"
#include "reader/reader.h"
#include "resources/commands.h"
#include "shell/mailer_run.h"
#include "support/help_context.h"

namespace {

std::string Message(const std::string& from, const std::string& subject, const std::string& body) {
  return "\x01\x01\x01\nFrom: " + from + "\nTo: bob\nSubject: " + subject + "\n\n" + body;
}

// A body of 100 lines "line N"; line `hit` also holds "needle".
std::string LongBody(int hit) {
  std::string body;
  for (int i = 1; i <= 100; ++i) {
    body += "line " + std::to_string(i);
    if (i == hit) body += " needle";
    body += "\n";
  }
  return body;
}

class SearchStates : public MailerRun {
 protected:
  std::vector<uint16_t> sampled;                // commands sampled with F8
  std::vector<std::vector<bool>> enabledShots;  // one per F8
  std::vector<bool> scopeShots;                 // F7 in the dialog: "This Mail Message" chosen
  std::vector<uint16_t> helpShots;              // F8 also samples the help context

  void SetUp() override {
    MailerRun::SetUp();
    extraSetup = [this] {
      RegisterReaderCommands();
      BindKey(kKeyF8, [this] {
        std::vector<bool> on;
        for (uint16_t c : sampled) on.push_back(CommandEnabled(c));
        enabledShots.push_back(on);
        helpShots.push_back(TopHelpContext());
      });
      BindKey(kKeyF7, [this] { scopeShots.push_back(DialogRadio(kItemFindScopeMessage)); });
    };
  }

  void Mailbox(const std::string& bytes) {
    dir.Write("mail/bob", bytes);
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n", "\r\n[User:bob]\r\n");
  }
};

}  // namespace

// Show colours the first hit of the message and scrolls it to 12 rows below
// the top row: the top stays 0 for a hit in the first 13 rows, and never
// passes the last page.
TEST_F(SearchStates, HitIsScrolledTwelveRowsBelowTheTop) {
  // Rows: From, To, Subject, blank, then "line N" on row N + 3.
  Mailbox(Message("a@x", "Middle", LongBody(60)) + Message("b@x", "Early", LongBody(9)) +
          Message("c@x", "Late", LongBody(100)));
  EXPECT_EQ(Run("<F10>fneedle<A-s><A-h><A-r><F11><Esc><A-r><F11><Esc><A-r><F11><Esc><F10>x"), 0);
  ASSERT_EQ(shots.size(), 3u);
  // The window's first row is screen row 2, 22 rows in view.
  EXPECT_EQ(Row(0, 2).substr(1, 8), "line 48 ");  // row 63 - 12 = 51
  EXPECT_EQ(Row(0, 14).substr(1, 14), "line 60 needle");
  EXPECT_EQ(Row(1, 2).substr(1, 8), "From: b@");  // row 12: top stays 0
  EXPECT_EQ(Row(1, 14).substr(1, 13), "line 9 needle");
  // Row 103 of 106: the last page starts at row 84.
  EXPECT_EQ(Row(2, 2).substr(1, 8), "line 81 ");
  EXPECT_EQ(Row(2, 21).substr(1, 15), "line 100 needle");
}

// Find, Search Reset, Next and the message window's Search through a full
// search, a message read in the searched view, its closing and Search Reset;
// the close routine also gives the help context back.
TEST_F(SearchStates, CommandsFollowTheSearchedView) {
  sampled = {kCmdFind, kCmdSearchReset, kCmdNextHit, kCmdMsgSearch, kCmdRead, kCmdMailbox};
  Mailbox(Message("a@x", "One", "needle\n") + Message("b@x", "Two", "nothing\n") +
          Message("c@x", "Three", "needle\n"));
  EXPECT_EQ(Run("<F8><F10>fneedle<A-s><A-h><F8><A-r><F8><Esc><F8><F10>a<F8><A-r><F8><Esc><F8>"
                "<F10>x"),
            0);
  ASSERT_EQ(enabledShots.size(), 7u);
  using V = std::vector<bool>;
  //                            Find   Reset  Next   Search Read   Mailbox
  EXPECT_EQ(enabledShots[0], (V{true, false, false, true, true, true}));     // start
  EXPECT_EQ(enabledShots[1], (V{false, true, false, true, true, true}));     // Show
  EXPECT_EQ(enabledShots[2], (V{false, false, true, false, false, false}));  // reading
  EXPECT_EQ(enabledShots[3], (V{false, true, false, false, true, true}));    // closed
  EXPECT_EQ(enabledShots[4], (V{true, false, false, false, true, true}));    // Search Reset
  EXPECT_EQ(enabledShots[5], (V{true, false, false, true, false, false}));   // reading again
  EXPECT_EQ(enabledShots[6], (V{true, false, false, true, true, true}));     // closed again
  EXPECT_EQ(helpShots[2], 101);
  EXPECT_EQ(helpShots[3], helpShots[0]);
  EXPECT_EQ(helpShots[6], helpShots[0]);
}

// The scope at opening: "Full Mailbox Search" until a search of one message
// was made, "This Mail Message" after one and whenever the message window is
// open.
TEST_F(SearchStates, ScopeAtOpeningFollowsTheLastSearchAndTheMessageWindow) {
  Mailbox(Message("a@x", "One", "alpha\n") + Message("b@x", "Two", "beta\n"));
  EXPECT_EQ(Run("<F10>f<F7><Esc>"                     // fresh: full mailbox
                "<A-r><A-e><F7>alpha<A-s><Esc><Esc>"  // in the window: this message
                "<F10>f<F7><A-s><Esc>"                // the last search was of one message
                "<F10>x"),
            0);
  EXPECT_EQ(scopeShots, (std::vector<bool>{false, true, true}));
}

// Opening the dialog discards the last result: Show is off again until a
// search finds something, so Alt-H neither shows the old hits nor sounds
// the "nothing to show" tone. The tones keep their divisors and lengths.
TEST_F(SearchStates, ShowIsOffAtOpeningAfterAnEarlierSearchWithHits) {
  Mailbox(Message("a@x", "One", "needle\n") + Message("b@x", "Two", "nothing\n"));
  ClearToneLog();
  EXPECT_EQ(Run("<F10>fneedle<A-s><Esc><F10>f<A-h><F11><Esc><F11><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "String Search"));
  EXPECT_FALSE(Shot(1, "*Searched*"));
  EXPECT_TRUE(Shot(1, "Two"));
  std::vector<std::pair<unsigned, unsigned>> tones;
  for (const ToneRecord& t : ToneLog()) tones.push_back({t.divisor, t.ticks});
  EXPECT_EQ(tones, (std::vector<std::pair<unsigned, unsigned>>{{1000, 1}}));
}

// Next scrolls sideways as well, so that the hit it colours is in view: a
// hit past the window's columns is brought to its middle, one within the
// first columns takes the view back to column 0, and the view never
// passes the page's last column.
TEST_F(SearchStates, NextScrollsSidewaysToAHitOutOfView) {
  const std::string far(150, 'x'), farther(230, 'z');
  Mailbox(Message("a@x", "Wide",
                  "short\n" + far + "needle" + std::string(44, 'y') + "\nneedle at the start\n" +
                      farther + "needle\n"));
  EXPECT_EQ(Run("<F10>fneedle<A-s><A-h><A-r><F11><A-n><F11><A-n><F11><Esc><F10>x"), 0);
  ASSERT_EQ(shots.size(), 3u);
  // Rows: From, To, Subject, blank, short, then the three lines (screen
  // rows 7 to 9); 78 columns in view, the page 238 wide.
  // Column 150: the view starts at 114, the hit in its middle.
  EXPECT_EQ(Row(0, 7).substr(1, 42), std::string(36, 'x') + "needle") << shots[0];
  // Column 0: back at the start.
  EXPECT_EQ(Row(1, 8).substr(1, 19), "needle at the start") << shots[1];
  // Column 230: the view stops at the last one, 160.
  EXPECT_EQ(Row(2, 9).substr(1, 76), std::string(70, 'z') + "needle") << shots[2];
}
