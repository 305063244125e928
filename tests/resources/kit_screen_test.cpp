// The resource block registered with the kit and shown on the memory screen:
// every dialog opens with its title and texts and closes with Esc, the main
// menu bar shows its titles and pull-downs with their start states, and the
// editor's bar places its titles where the editor expects them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/dialog.h"
#include "kit/event.h"
#include "kit/help.h"
#include "kit/menu.h"
#include "kit/screen.h"
#include "kit/widget_fixture.h"
#include "resources/commands.h"
#include "resources/resource_numbers.h"
#include "resources/resources.h"

namespace {

class ResourceScreenTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    RegisterMailerResources();
  }
  std::string Shown(const std::string& text) {
    std::string out;
    for (char c : text)
      if (c != '&') out += c;
    return out;
  }
};

TEST_F(ResourceScreenTest, EverythingIsRegisteredByNumber) {
  for (const MenuRes& menu : MailerMenus()) {
    ASSERT_NE(FindMenu(menu.number), nullptr) << menu.name;
    EXPECT_EQ(FindMenu(menu.number)->name, menu.name);
  }
  for (const KeyTableRes& table : MailerKeyTables())
    EXPECT_NE(FindKeyTable(table.number), nullptr) << table.name;
  for (const DialogRes& dialog : MailerDialogs())
    EXPECT_NE(FindDialog(dialog.number), nullptr) << dialog.name;
  ASSERT_NE(FindHelpTopic(168), nullptr);
  EXPECT_FALSE(FindHelpTopic(168)->text.empty());
  ASSERT_NE(FindHelpTopic(100), nullptr);
  EXPECT_FALSE(FindHelpTopic(100)->text.empty());
}

TEST_F(ResourceScreenTest, EveryDialogShowsItsTitleAndTextsAndEscapeCancels) {
  for (const DialogRes& d : MailerDialogs()) {
    SCOPED_TRACE(d.name);
    ScriptEndTaken() = false;
    ScriptKeys("");
    // The script is empty, so the screen is kept as the dialog first stood.
    RunDialog(d.number);
    ASSERT_FALSE(Seen().empty());
    EXPECT_GE(SeenRowWith(d.title), 0) << "title " << d.title;
    for (const DialogItemRes& item : d.items) {
      std::string text = Shown(item.text);
      if (text.empty() || item.kind == DialogItemKind::Group) continue;
      EXPECT_GE(SeenRowWith(text), 0) << "item " << item.id << " " << text;
    }
    ScriptKeys("<Esc>");
    EXPECT_EQ(RunDialog(d.number), kItemCancel);
    EXPECT_FALSE(DialogActive());
  }
}

TEST_F(ResourceScreenTest, LoginDialogHidesThePassword) {
  ScriptKeys("bob<Tab>secret");
  RunDialog(kResLoginDlg);
  EXPECT_GE(SeenRowWith("Login Name:"), 0);
  int row = SeenRowWith("Password:");
  ASSERT_GE(row, 0);
  EXPECT_NE(Seen()[row].find("******"), std::string::npos);
  EXPECT_EQ(SeenRowWith("secret"), -1);
}

TEST_F(ResourceScreenTest, HeaderDialogStandsAtItsPlace) {
  RunDialog(kResSendDlgBox);
  // 12 x 60 inside a frame whose top-left corner is row 4, column 8.
  EXPECT_EQ(SeenRowWith("Mail Header Information"), 4);
  EXPECT_EQ(static_cast<uint8_t>(Seen()[4][8]), 0xC9);
  EXPECT_EQ(Seen()[6].substr(8 + 1 + 4, 3), "To:");
  EXPECT_NE(Seen()[15].find("Okay"), std::string::npos);
  EXPECT_NE(Seen()[15].find("Alias"), std::string::npos);
}

TEST_F(ResourceScreenTest, MainMenuBarShowsTitlesAndStartStates) {
  SetMainMenuBar(kResKovalaMainMenu);
  RedrawScreen();
  std::string bar = ScreenLines()[0];
  EXPECT_EQ(bar.substr(0, 58), "  File  Login  Mail  Xfer  Install  News  Move  Mbox      ");
  EXPECT_EQ(bar.substr(72), "  Help  ");
  ScriptKeys("<A-m>");
  DispatchScript();
  int read = SeenRowWith("Read");
  int send = SeenRowWith("Send");
  ASSERT_GE(read, 0);
  ASSERT_GE(send, 0);
  EXPECT_NE(Seen()[read].find("Alt-R"), std::string::npos);
  // Read starts disabled, Send enabled: they are drawn in different colours.
  int readCol = int(Seen()[read].find("Read")), sendCol = int(Seen()[send].find("Send"));
  EXPECT_NE(SeenAttr(read, readCol + 1), SeenAttr(send, sendCol + 1));
}

TEST_F(ResourceScreenTest, EditorBarPutsKeysAtTheRightEnd) {
  const MenuRes* bar = FindMenu(kResComposeMenuBar);
  ASSERT_NE(bar, nullptr);
  std::vector<MenuBarSlot> slots = LayoutMenuBar(*bar, 80);
  ASSERT_EQ(slots.size(), 5u);
  // File, Edit, Search and Windows at columns 1, 7, 13 and 21; Keys at the end.
  EXPECT_EQ(slots[0].col, 1);
  EXPECT_EQ(slots[1].col, 7);
  EXPECT_EQ(slots[2].col, 13);
  EXPECT_EQ(slots[3].col, 21);
  EXPECT_EQ(slots[4].col + slots[4].width, 79);
}

}  // namespace
