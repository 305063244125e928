// Help topics, the command-to-topic map and the key tables.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kit/keys.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "resources/resources.h"

namespace {

// Checks that help topics, menus, dialogs and key tables agree with one another. Topic numbers are
// followed from the places that use them: a written-out list, the dialogs, the command map and the
// links inside the topic texts. Key tables are compared entry by entry where they are short, and
// by chosen keys plus a total where they are long. Walks over the complete lists catch duplicates,
// and the tests share no state.
TEST(HelpTopics, EveryContextTheProgramUsesHasATopic) {
  for (uint16_t n : {100, 101, 102, 103, 168, 201, 202, 210, 211, 212, 213, 220,
                     221, 225, 226, 227, 230, 235, 240, 241, 250, 260, 261}) {
    const HelpTopic* topic = FindMailerHelpTopic(n);
    ASSERT_NE(topic, nullptr) << n;
    EXPECT_FALSE(topic->title.empty()) << n;
    EXPECT_GT(topic->text.size(), 40u) << n;
  }
  std::set<uint16_t> numbers;
  for (const HelpTopic& topic : MailerHelpTopics())
    EXPECT_TRUE(numbers.insert(topic.number).second) << topic.number;
}

TEST(HelpTopics, StartAndCommandsTogetherCoverTheWholeProgram) {
  // A word may stand in either topic. The newline keeps a match from forming across the join, and
  // the search is case-sensitive, so "password" does not match "Password".
  std::string text = FindMailerHelpTopic(kHelpGettingStarted)->text + "\n" +
                     FindMailerHelpTopic(kHelpCommands)->text;
  for (const char* word : {"KOVALA", "Login", "password", "Read", "Find", "Search Reset", "Send",
                           "Reply", "Forward", "editor", "Exit (Saves)", "Alt-X", "Xfer", "Poll",
                           "Status", "Quit (Update)", "Exit", "Configure", "Mailbox"})
    EXPECT_NE(text.find(word), std::string::npos) << word;
}

TEST(HelpTopics, DialogsAndTheCommandMapPointAtExistingTopics) {
  // Topic 0 means the dialog names no help topic and is skipped.
  for (const DialogRes& d : MailerDialogs())
    if (d.helpTopic) {
      EXPECT_NE(FindMailerHelpTopic(d.helpTopic), nullptr) << d.name;
    }
  std::set<uint16_t> commands;
  // Gathers commands from two levels of every menu, the entries and the items beneath them.
  // Pull-down titles add their own command too, which is 0 in the main menu.
  for (const MenuRes& menu : MailerMenus())
    for (const MenuItemRes& entry : menu.items) {
      commands.insert(entry.command);
      for (const MenuItemRes& item : entry.items) commands.insert(item.command);
    }
  std::set<uint16_t> mapped;
  // A command may be mapped once only, and a menu must carry it; several commands may share a
  // topic.
  for (auto [command, topic] : MailerHelpCommandMap()) {
    EXPECT_TRUE(mapped.insert(command).second) << "mapped twice: " << command;
    EXPECT_TRUE(commands.count(command)) << "no menu item carries " << command;
    EXPECT_NE(FindMailerHelpTopic(topic), nullptr) << command << " -> " << topic;
  }
  EXPECT_EQ(mapped.count(kCmdHelpCommands), 1u);
}

TEST(HelpTopics, LinksLeadToExistingTopics) {
  size_t links = 0;
  for (const HelpTopic& topic : MailerHelpTopics()) {
    const std::string& text = topic.text;
    // A link reads "{{number|text}}". The search resumes two characters on, past the opening
    // braces just handled.
    for (size_t open = text.find("{{"); open != std::string::npos;
         open = text.find("{{", open + 2)) {
      // For "{{201|Read}}" at position 0, bar is 5 and close is 10, so the number is the 3
      // characters from position 2: "201".
      size_t bar = text.find('|', open), close = text.find("}}", open);
      ASSERT_NE(close, std::string::npos) << topic.title;
      // Also catches a link with no bar at all, since npos is larger than any position. A bar
      // found beyond the closing braces belongs to later text and fails as well.
      ASSERT_LT(bar, close) << topic.title;
      // stoul throws if no number stands there, and GoogleTest reports that as a failure of this
      // test.
      uint16_t target = uint16_t(std::stoul(text.substr(open + 2, bar - open - 2)));
      EXPECT_NE(FindMailerHelpTopic(target), nullptr) << topic.title << " -> " << target;
      ++links;
    }
  }
  // Without a minimum the loop would pass even if no link were found.
  EXPECT_GE(links, 8u);
}

struct Binding {
  uint16_t key;
  uint16_t command;
};

// Order counts, not just content: entry i must match entry i. The size is asserted first so that
// indexing stays in range. A failed ASSERT leaves only this helper, so the caller still goes on to
// its next table.
void ExpectTable(uint16_t number, const char* name, const std::vector<Binding>& want) {
  const KeyTableRes* table = FindMailerKeyTable(number);
  ASSERT_NE(table, nullptr) << name;
  EXPECT_EQ(table->name, name);
  ASSERT_EQ(table->keys.size(), want.size()) << name;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(table->keys[i].key, want[i].key) << name << " entry " << i;
    EXPECT_EQ(table->keys[i].command, want[i].command) << name << " entry " << i;
  }
}

TEST(KeyTables, ProgramWideListAndMessageWindow) {
  ExpectTable(kResMainKeys, "MainKeys", {{0x4000, 1015}});
  ExpectTable(kResViewKeys, "ViewKeys",
              {{0x4800, 1001},
               {0x5000, 1002},
               {0x4900, 1005},
               {0x5100, 1006},
               {0x4700, 1011},
               {0x4F00, 1012},
               {0x8400, 1011},
               {0x7600, 1012},
               {0x1300, 201},  // Alt-R
               {0x1200, 203},  // Alt-E
               {0x2100, 204},  // Alt-F
               {0x6B00, 1013}});
  // The list and message tables differ for the same key: 0x6B00 gives 1013 in ViewKeys but 1014
  // here.
  ExpectTable(kResReadKeys, "ReadKeys",
              {{0x4800, 1001},
               {0x5000, 1002},
               {0x4B00, 1003},
               {0x4D00, 1004},
               {0x4900, 1005},
               {0x5100, 1006},
               {0x8400, 1011},
               {0x7600, 1012},
               {0x6B00, 1014},
               {0x011B, 1014}});
}

TEST(KeyTables, EditorKeysBindTheirActions) {
  const KeyTableRes* keys = FindMailerKeyTable(kResComposeKeys);
  ASSERT_NE(keys, nullptr);
  // Returns int so that -1 for an unbound key cannot equal any 16-bit command.
  auto commandOf = [&](uint16_t key) -> int {
    for (const KeyBindingRes& b : keys->keys)
      if (b.key == key) return b.command;
    return -1;
  };
  EXPECT_EQ(commandOf(0x2D00), kCmdEdExit);          // Alt-X
  // Differs from Alt-X above only in the low byte, so lookups must compare the full 16 bits.
  EXPECT_EQ(commandOf(0x2D18), kCmdEdDown);          // Ctrl-X
  EXPECT_EQ(commandOf(0x4300), kCmdEdChangeWindow);  // F9
  EXPECT_EQ(commandOf(0x6800), kCmdEdWipSave);       // Alt-F1
  EXPECT_EQ(commandOf(0x8E00), kCmdEdDeleteEol);     // Ctrl-keypad-minus
  EXPECT_EQ(commandOf(0x532E), kCmdEdDeleteBlock);   // Shift-Del
  EXPECT_EQ(commandOf(0x5230), kCmdEdPasteBlock);    // Shift-Ins
  EXPECT_EQ(commandOf(0x3B00), kCmdEdKeyHelp);       // F1
  EXPECT_EQ(commandOf(0x8500), kCmdEdBell);          // F11
  EXPECT_EQ(commandOf(0x8600), kCmdEdBell);          // F12
  // Ten keys are checked by value; the total makes an added or dropped binding show up among the
  // others.
  EXPECT_EQ(keys->keys.size(), 66u);
  const KeyTableRes* help = FindMailerKeyTable(kResHelpViewerKeys);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->keys.size(), 12u);
}

TEST(KeyTables, NoKeyTwiceInATableAndUniqueNumbers) {
  std::set<uint16_t> numbers;
  for (const KeyTableRes& table : MailerKeyTables()) {
    EXPECT_TRUE(numbers.insert(table.number).second) << table.name;
    // Starts afresh for each table: a key may be bound again in another table, but not twice in
    // one.
    std::set<uint16_t> keys;
    for (const KeyBindingRes& b : table.keys) {
      EXPECT_TRUE(keys.insert(b.key).second) << table.name << " key " << std::hex << b.key;
      EXPECT_NE(b.command, 0) << table.name;
    }
  }
}

}  // namespace
