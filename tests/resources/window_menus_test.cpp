// The menus of the message, digest, pending-job and editor windows, and the
// rule every menu keeps: one hot letter per item within a bar or pull-down.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "resources/commands.h"
#include "resources/resource_numbers.h"
#include "resources/resources.h"

namespace {

// Compares the menu resources with expected values at three depths. ExpectMenu looks a menu up by
// number, has Flatten turn its items into rows, and checks those rows in order against a literal
// table. The editor bars are read directly instead, because separators and empty pull-downs leave
// no trace in flattened rows. The last two tests walk the whole menu list and check rules that
// hold across it, recursing into pull-downs for the hot letters.
struct Entry {
  std::string text;
  uint16_t command;
  bool enabled;
};

// "title>item" for pull-down items, "item" for bar entries.
std::vector<Entry> Flatten(uint16_t number) {
  std::vector<Entry> rows;
  const MenuRes* menu = FindMailerMenu(number);
  // An unknown number gives an empty list, the same as a menu without items; ExpectMenu therefore
  // checks the pointer itself before it comes here.
  if (!menu) return rows;
  for (const MenuItemRes& entry : menu->items) {
    // An entry with no items of its own counts as a command on the bar. A pull-down's title only
    // becomes a prefix, so its own command and enabled state are not compared.
    if (entry.items.empty()) {
      rows.push_back({entry.text, entry.command, entry.enabled});
      continue;
    }
    for (const MenuItemRes& item : entry.items)
      rows.push_back({entry.text + ">" + item.text, item.command, item.enabled});
  }
  return rows;
}

void ExpectMenu(uint16_t number, const char* name, const std::vector<Entry>& want) {
  const MenuRes* menu = FindMailerMenu(number);
  // A fatal assertion in a helper leaves only the helper: the calling test still goes on to its
  // next ExpectMenu.
  ASSERT_NE(menu, nullptr) << name;
  EXPECT_EQ(menu->name, name);
  std::vector<Entry> got = Flatten(number);
  // Has to be fatal, since the loop below indexes got by the length of want.
  ASSERT_EQ(got.size(), want.size()) << name;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].text, want[i].text) << name << " row " << i;
    EXPECT_EQ(got[i].command, want[i].command) << name << " " << want[i].text;
    EXPECT_EQ(got[i].enabled, want[i].enabled) << name << " " << want[i].text;
  }
}

TEST(WindowMenus, MessageWindowMenu) {
  // The commands are written as plain numbers, so renumbering a command constant shows up here
  // even when menu and constant still agree.
  ExpectMenu(kResReadMailMenu, "ReadMailMenu",
             {
                 {"&File>&Save", 523, true},
                 {"&File>&Print", 529, true},
                 {"&File>P&ipeItem", 534, true},
                 {"&File>&Uudecode", 536, false},
                 {"&File>&Decrypt", 539, false},
                 {"&File>&Add Alias", 528, true},
                 {"&File>D&os Shell", 105, true},
                 {"&File>&Close\tAlt-F4", 524, true},
                 {"&Reply", 520, true},
                 {"Re&pFrom", 541, true},
                 {"Rep&All", 538, true},
                 {"F&orward", 521, true},
                 {"&Delete", 522, true},
                 {"Mo&ve", 550, true},
                 {"S&earch", 526, true},
                 {"Di&gest", 525, false},
                 {"&Next", 527, false},
             });
}

TEST(WindowMenus, DigestAndPendingJobMenus) {
  ExpectMenu(kResDigestMailMenu, "DigestMailMenu",
             {
                 {"&File>&Save", 530, true},
                 {"&File>&Print", 529, true},
                 {"&File>P&ipeItem", 535, true},
                 {"&File>&Uudecode", 537, false},
                 {"&File>&Close\tAlt-F4", 524, true},
                 {"&Reply-Digest", 532, true},
                 {"Reply-&Author", 533, true},
                 {"F&orward", 531, true},
                 {"Show &Next", 527, false},
             });
  ExpectMenu(kResMailStatusMenu, "MailStatusMenu", {{"&Close", 524, true}, {"&Delete", 540, true}});
}

TEST(WindowMenus, EditorMenusAndTheirSeparators) {
  const MenuRes* bar = FindMailerMenu(kResComposeMenuBar);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->items.size(), 5u);
  const std::vector<MenuItemRes>& file = bar->items[0].items;
  ASSERT_EQ(file.size(), 9u);
  EXPECT_EQ(file[0].text, " &Import Cur Msg");
  EXPECT_EQ(file[8].text, " E&xit (Saves)");
  EXPECT_EQ(file[5].command, kCmdDosShell);
  // Separators after items 2 and 6 split the nine File items into groups of three, four and two.
  for (size_t i = 0; i < file.size(); ++i)
    EXPECT_EQ(file[i].separatorAfter, i == 2 || i == 6) << file[i].text;
  const std::vector<MenuItemRes>& edit = bar->items[1].items;
  ASSERT_EQ(edit.size(), 10u);
  // Here the ten items fall into groups of five, four and one.
  for (size_t i = 0; i < edit.size(); ++i)
    EXPECT_EQ(edit[i].separatorAfter, i == 4 || i == 8) << edit[i].text;
  EXPECT_EQ(bar->items[3].items[0].text, " &Max Window");
  EXPECT_EQ(bar->items[3].items[3].text, " Show &Header");
  EXPECT_EQ(bar->items[4].command, kCmdEdKeyHelp);

  // The reference window shows File and Edit without letting them open.
  const MenuRes* ref = FindMailerMenu(kResReferenceMenuBar);
  ASSERT_NE(ref, nullptr);
  ASSERT_EQ(ref->items.size(), 5u);
  EXPECT_FALSE(ref->items[0].enabled);
  EXPECT_TRUE(ref->items[0].items.empty());
  EXPECT_FALSE(ref->items[1].enabled);
  EXPECT_TRUE(ref->items[2].enabled);

  const MenuRes* save = FindMailerMenu(kResSaveMenuBar);
  ASSERT_NE(save, nullptr);
  ASSERT_EQ(save->items.size(), 2u);
  ASSERT_EQ(save->items[0].items.size(), 2u);
  EXPECT_EQ(save->items[0].items[0].text, " &Save Message");
  EXPECT_EQ(save->items[0].items[1].command, kCmdEdExit);
}

// The hot letter of an item (the character after '&'), upper-cased; 0 if none.
char HotLetter(const std::string& text) {
  // Only the first '&' counts: "Rep&All" gives 'A', and "&Close\tAlt-F4" gives 'C'. An '&' at the
  // very end gives 0.
  size_t amp = text.find('&');
  if (amp == std::string::npos || amp + 1 >= text.size()) return 0;
  // toupper is undefined for negative values other than EOF, which a plain char above 127 can be;
  // hence the cast.
  return char(std::toupper(static_cast<unsigned char>(text[amp + 1])));
}

void ExpectUniqueHotLetters(const std::string& where, const std::vector<MenuItemRes>& items) {
  // A new set for each level, so a letter may come back in a pull-down: 'P' serves both Re&pFrom
  // on the message bar and &Print under File.
  std::set<char> seen;
  for (const MenuItemRes& item : items) {
    char letter = HotLetter(item.text);
    EXPECT_NE(letter, 0) << where << ": no hot letter in " << item.text;
    // A missing letter goes in as 0 too, so a second such item at one level fails both checks.
    EXPECT_TRUE(seen.insert(letter).second) << where << ": hot letter twice: " << item.text;
    if (!item.items.empty()) ExpectUniqueHotLetters(where + ">" + item.text, item.items);
  }
}

TEST(AllMenus, EveryItemHasItsOwnHotLetter) {
  for (const MenuRes& menu : MailerMenus()) ExpectUniqueHotLetters(menu.name, menu.items);
}

TEST(AllMenus, NumbersAndNamesAreUnique) {
  std::set<uint16_t> numbers;
  std::set<std::string> names;
  for (const MenuRes& menu : MailerMenus()) {
    // The number is all that FindMailerMenu is given, so two menus sharing one could not be told
    // apart.
    EXPECT_TRUE(numbers.insert(menu.number).second) << menu.name;
    EXPECT_TRUE(names.insert(menu.name).second) << menu.name;
  }
}

}  // namespace
