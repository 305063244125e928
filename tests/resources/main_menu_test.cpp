// The main menu bar: every item with its text, command, start state and
// separator, pull-down by pull-down, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/commands.h"
#include "resources/resource_numbers.h"
#include "resources/resources.h"

namespace {

// Compares the menu resources with a written-out table, row by row. The nested main menu is first
// flattened into the same row type as the expected table, so one loop by index can check text,
// command, start state and separator, and a moved item fails as surely as a changed one. What
// flattening leaves out, the commands on the pull-down titles, is checked in a separate test, as
// are the two small window menus.
struct Row {
  const char* menu;  // pull-down title, or nullptr for an entry of the bar itself
  const char* text;
  uint16_t command;
  bool enabled;
  bool separatorAfter;
};

// Short names that keep the table readable. The first pair fills the enabled column and the second
// the separator column, where line means that a separator follows the item.
constexpr bool on = true, off = false, line = true, none = false;

// Rows must stand in menu order. Neither text nor command identifies a row: "&Send" occurs under
// Mail and Xfer, and 215 belongs both to "Toggle Mbo&x" and to "Mb&ox" on the bar. A tab parts the
// item's text from the key shown beside it, and both halves are compared.
const std::vector<Row> kExpected = {
    {"&File", "&Save", 106, off, none},          {"&File", "&Restore", 102, off, none},
    {"&File", "&PipeItem", 107, off, line},      {"&File", "&Find", 206, off, none},
    {"&File", "Se&arch Reset", 211, off, none},  {"&File", "&Dos Shell", 105, on, line},
    {"&File", "&Quit (Update)", 103, off, none}, {"&File", "E&xit", 104, on, none},
    {"&Login", "Log&in", 110, on, none},         {"&Login", "Log&out", 111, on, none},
    {"&Mail", "&Read\tAlt-R", 201, off, none},   {"&Mail", "&Send", 202, on, none},
    {"&Mail", "R&eply\tAlt-e", 203, off, none},  {"&Mail", "F&orward\tAlt-F", 204, off, line},
    {"&Mail", "&Delete", 205, off, none},        {"&Mail", "&Undelete", 212, off, none},
    {"&Mail", "Mo&ve", 214, on, none},           {"&Mail", "&Mailbox", 208, on, none},
    {"&Mail", "Toggle Mbo&x", 215, on, line},    {"&Mail", "S&tatus", 207, on, none},
    {"&Mail", "&Configure", 209, on, none},      {"&Mail", "O&ptions", 213, on, none},
    {"&Mail", "&Help", 210, on, none},           {"&Xfer", "&Send", 401, on, none},
    {"&Xfer", "&Receive", 402, on, none},        {"&Xfer", "&Execute", 403, on, none},
    {"&Xfer", "&Poll", 407, on, line},           {"&Xfer", "S&tatus", 404, on, none},
    {"&Xfer", "&Configure", 405, on, none},      {"&Xfer", "&Help", 406, on, none},
    {nullptr, "&Install", 501, on, none},        {nullptr, "&News", 301, on, none},
    {nullptr, "Mo&ve", 550, on, none},           {nullptr, "Mb&ox", 215, on, none},
    {"\a&Help", "&Index\tF1", 901, on, none},    {"\a&Help", "&Keyboard", 902, on, none},
    {"\a&Help", "&Commands", 903, on, none},     {"\a&Help", "&Procedures", 904, on, none},
    {"\a&Help", "&Using help", 905, on, line},   {"\a&Help", "&Status...", 998, on, line},
    {"\a&Help", "&About...", 999, on, none},
};

// Flattens the bar into the rows of the table above.
std::vector<Row> Flatten(const MenuRes& menu) {
  // The rows hold pointers into the menu's own strings, so they are valid only while the menu
  // exists unchanged.
  std::vector<Row> rows;
  // Must stay a reference: with a copy, the c_str() pointers would dangle after each round.
  for (const MenuItemRes& entry : menu.items) {
    // An entry without items is a command on the bar itself and gives one row with a null menu, as
    // "&Install" does. A pull-down gives one row per item, repeating its title, so "&Login" yields
    // two rows.
    if (entry.items.empty()) {
      rows.push_back(
          {nullptr, entry.text.c_str(), entry.command, entry.enabled, entry.separatorAfter});
      continue;
    }
    for (const MenuItemRes& item : entry.items)
      rows.push_back(
          {entry.text.c_str(), item.text.c_str(), item.command, item.enabled, item.separatorAfter});
  }
  return rows;
}

TEST(MainMenuBar, MatchesTheMenuTableItemByItem) {
  const MenuRes* menu = FindMailerMenu(kResKovalaMainMenu);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->name, "KovalaMainMenu");
  std::vector<Row> actual = Flatten(*menu);
  // Must come before the loop, which indexes both tables with the same i. A missing or extra item
  // therefore stops the test here, before any row is compared.
  ASSERT_EQ(actual.size(), kExpected.size());
  for (size_t i = 0; i < kExpected.size(); ++i) {
    const Row& want = kExpected[i];
    const Row& got = actual[i];
    SCOPED_TRACE(std::string("row ") + std::to_string(i) + ": " + want.text);
    // A bar entry must not turn into a pull-down item or the reverse. This reports the mismatch,
    // and the titles are compared only if both exist.
    EXPECT_EQ(got.menu == nullptr, want.menu == nullptr);
    if (got.menu && want.menu) {
      EXPECT_STREQ(got.menu, want.menu);
    }
    // Compares the characters; a plain equality check on two char pointers would compare
    // addresses.
    EXPECT_STREQ(got.text, want.text);
    EXPECT_EQ(got.command, want.command);
    EXPECT_EQ(got.enabled, want.enabled);
    EXPECT_EQ(got.separatorAfter, want.separatorAfter);
  }
}

TEST(MainMenuBar, BarOrderAndHelpTitlePlacedRight) {
  const MenuRes* menu = FindMailerMenu(kResKovalaMainMenu);
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> titles;
  for (const MenuItemRes& entry : menu->items) titles.push_back(entry.text);
  // Equal vectors mean the same titles in the same order and number, so an entry added to the bar
  // fails here too. Entries without a pull-down are included.
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Login", "&Mail", "&Xfer", "&Install",
                                              "&News", "Mo&ve", "Mb&ox", "\a&Help"}));
  // Pull-down titles carry no command of their own.
  for (const MenuItemRes& entry : menu->items)
    if (!entry.items.empty()) {
      EXPECT_EQ(entry.command, 0) << entry.text;
    }
}

TEST(WindowMenus, HoldTheKitCommands) {
  const MenuRes* sys = FindMailerMenu(kResKovalaSysMenu);
  const MenuRes* sys2 = FindMailerMenu(kResKovalaSysMenu2);
  ASSERT_NE(sys, nullptr);
  ASSERT_NE(sys2, nullptr);
  EXPECT_EQ(sys->name, "KovalaSysMenu");
  // The size is asserted before the items are indexed, and it also rules out further items in this
  // menu.
  ASSERT_EQ(sys->items.size(), 2u);
  EXPECT_EQ(sys->items[0].text, "Ma&ximize");
  EXPECT_EQ(sys->items[0].command, 0xF030);
  EXPECT_EQ(sys->items[1].text, "&Close\tAlt+F4");
  EXPECT_EQ(sys->items[1].command, 0xF060);
  EXPECT_EQ(sys2->name, "KovalaSysMenu2");
  // The second menu holds the close item alone, with the same text and command as in the first.
  ASSERT_EQ(sys2->items.size(), 1u);
  EXPECT_EQ(sys2->items[0].text, "&Close\tAlt+F4");
  EXPECT_EQ(sys2->items[0].command, 0xF060);
}

}  // namespace
