// The dialog table: every dialog by number and name with its buttons, unique
// item ids, items that fit inside the dialog, and the layouts that are fixed
// item by item.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "resources/commands.h"
#include "resources/resource_numbers.h"
#include "resources/resources.h"

namespace {

// Holds the dialog resources against two expected tables and several layouts written out by hand.
// A test looks a dialog up by number, finds its items by id through one shared helper, and
// compares the fields it cares about. The table tests see just what their tables list, while the
// uniqueness and size checks walk the complete dialog list, so a new dialog is covered there
// without a new row. The tests share constant tables and no changing state, so they can run in any
// order.
struct DialogRow {
  uint16_t number;
  const char* name;
  const char* title;
  std::vector<uint16_t> buttons;  // items that must be buttons
};

// Numbers and ids are literals on purpose of comparison: renumbering a resource shows up here even
// if its constant moves along. The check runs one way, so a dialog without a row goes unnoticed by
// the table test. Rows 11 and 36 ask for 600 alone, and row 12 asks for 617 to 619 instead of the
// common pair.
const std::vector<DialogRow> kDialogTable = {
    {11, "AboutDlgBox", "About Kovala/uucp", {600}},
    {12, "SendDlgBox", "Mail Header Information", {617, 618, 619}},
    {16, "NewMailDlg", "Get New Mail Box", {600, 601}},
    {21, "FindStrDlg", "String Search", {600, 601, 660}},
    {22, "DigestDlg", "Digest List", {600, 601}},
    {24, "XferDlg", "Transfer - Send", {600, 601}},
    {25, "MailCfgDlg", "Mail Configuration", {600, 601}},
    {26, "MailSveDlg", "Save Mail Message", {600, 601}},
    {27, "XferPollDlg", "Poll Kovala TSR", {600, 601}},
    {29, "AddToAliasDlg", "Add To Alias List", {600, 601}},
    {30, "NewMailListDlg", "Select New Mailbox", {600, 601}},
    {32, "XferReceiveDlg", "File Receive", {600, 601}},
    {33, "XferExecuteDlg", "Remote Execution", {600, 601}},
    {34, "LoginDlg", "Login Prompt", {600, 601}},
    {35, "UseAliasDlg", "Alias List", {600, 601}},
    {36, "KovalaStatusDlg", "Kovala System Status", {600}},
    {37, "PipeDlg", "Pipe Mail Message To A Program", {600, 601}},
    {39, "LoginDlg2", "Passwordless Login Prompt", {600, 601}},
    {40, "DecryptDlg", "Decrypt Mail Message To a File", {600, 601}},
    {42, "BinarySave", "Save Decrypted Binary File", {600, 601}},
    {43, "MailOptDlg", "Mail Options", {600, 601}},
};

// Gives the first item with this id, or nullptr. The pointer leads into d.items, so it holds only
// while that container is left unchanged. Id 0 may occur several times in a dialog, so looking it
// up would find just the first such item.
const DialogItemRes* FindItem(const DialogRes& d, uint16_t id) {
  auto it = std::find_if(d.items.begin(), d.items.end(),
                         [id](const DialogItemRes& i) { return i.id == id; });
  return it == d.items.end() ? nullptr : &*it;
}

// The visible text of an item: its text without the '&' hot-letter mark.
std::string Shown(const std::string& text) {
  std::string out;
  // Every '&' is dropped, wherever it stands: "&Okay" has five characters and gives the four of
  // "Okay".
  for (char c : text)
    if (c != '&') out += c;
  return out;
}

TEST(DialogTable, EveryDialogExistsWithNameTitleAndButtons) {
  for (const DialogRow& row : kDialogTable) {
    // Adds the dialog's name to each failure inside this round, since the title and name checks
    // below carry no message.
    SCOPED_TRACE(row.name);
    const DialogRes* d = FindMailerDialog(row.number);
    // A missing dialog ends the whole test here, because the lines below read through the pointer;
    // later rows are then not checked.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, row.name);
    EXPECT_EQ(d->title, row.title);
    for (uint16_t id : row.buttons) {
      const DialogItemRes* item = FindItem(*d, id);
      ASSERT_NE(item, nullptr) << "item " << id;
      EXPECT_EQ(item->kind, DialogItemKind::Button) << "item " << id;
    }
  }
}

// The counterpart of row 12 in the table. FindItem ignores the kind, so an item of any kind with
// id 600 or 601 would fail this.
TEST(DialogTable, OnlyTheHeaderDialogLacksTheCommonButtons) {
  const DialogRes* send = FindMailerDialog(kResSendDlgBox);
  ASSERT_NE(send, nullptr);
  EXPECT_EQ(FindItem(*send, 600), nullptr);
  EXPECT_EQ(FindItem(*send, 601), nullptr);
}

TEST(AllDialogs, ItemIdsAreUniqueAndItemsFitInside) {
  std::set<uint16_t> numbers;
  for (const DialogRes& d : MailerDialogs()) {
    SCOPED_TRACE(d.name);
    // insert() reports false in second when the value was already there, which is how a repeated
    // dialog number is caught.
    EXPECT_TRUE(numbers.insert(d.number).second);
    // The frame adds one row and column on each side; all of it on 80x25.
    EXPECT_LE(d.rows + 2, 25);
    EXPECT_LE(d.cols + 2, 80);
    // A negative top or left is no screen position, so only the size limits above apply. With a
    // position, the frame counts too: the header dialog at row 4 with 12 rows needs 4 + 12 + 2 =
    // 18 of the 25.
    if (d.top >= 0) {
      EXPECT_LE(d.top + d.rows + 2, 25);
    }
    if (d.left >= 0) {
      EXPECT_LE(d.left + d.cols + 2, 80);
    }
    std::set<uint16_t> ids;
    for (const DialogItemRes& item : d.items) {
      // Id 0 is exempt from uniqueness, so several items may carry it.
      if (item.id != 0) {
        EXPECT_TRUE(ids.insert(item.id).second) << "item " << item.id;
      }
      // An item without a width of its own takes as many columns as its text shows. A radio "&Yes"
      // thus counts 3, and 7 once the mark in front is added.
      int width = item.width > 0 ? item.width : int(Shown(item.text).size());
      if (item.kind == DialogItemKind::Radio) width += 4;  // "(*) " in front of the text
      EXPECT_GE(item.row, 0) << item.text << " " << item.id;
      bool list = item.kind == DialogItemKind::ListBox || item.kind == DialogItemKind::MarkListBox;
      int titleRows = list && !item.text.empty() ? 1 : 0;  // a list's title stands above it
      // A height of 0 still takes one row. A titled list at row 1 with height 4 needs 1 + 1 + 4 =
      // 6 rows inside the dialog.
      EXPECT_LE(item.row + titleRows + std::max(item.height, 1), d.rows)
          << item.text << " " << item.id;
      EXPECT_LE(item.col + width, d.cols) << item.text << " " << item.id;
      bool input = item.kind == DialogItemKind::Entry || item.kind == DialogItemKind::Password;
      // Both input kinds must state a positive length limit; other kinds may leave it at 0.
      if (input) {
        EXPECT_GT(item.maxLength, 0) << "item " << item.id;
      }
    }
    // 0 means that no item is named for the first focus; any other value must be the id of an item
    // in this same dialog.
    if (d.firstFocus != 0) {
      EXPECT_NE(FindItem(d, d.firstFocus), nullptr);
    }
  }
}

// One expected item, found by dialog number and item id together, since ids such as 600 recur in
// many dialogs.
struct ItemRow {
  uint16_t dialog;
  uint16_t id;
  DialogItemKind kind;
  const char* text;  // shown text, nullptr: not checked
};

// Only listed items are checked. Entries and lists carry nullptr, while buttons and radios give
// the text as shown, without the hot-letter mark, so moving the mark to another letter does not
// fail here.
const std::vector<ItemRow> kItems = {
    {34, 770, DialogItemKind::Entry, nullptr},
    {34, 771, DialogItemKind::Password, nullptr},
    {34, 600, DialogItemKind::Button, "Accept"},
    {34, 601, DialogItemKind::Button, "Cancel"},
    {39, 770, DialogItemKind::Entry, nullptr},
    {39, 600, DialogItemKind::Button, "Accept"},
    {16, 620, DialogItemKind::Entry, nullptr},
    {16, 600, DialogItemKind::Button, "Okay"},
    {30, 623, DialogItemKind::ListBox, nullptr},
    {21, 650, DialogItemKind::Entry, nullptr},
    {21, 651, DialogItemKind::Radio, "Yes"},
    {21, 652, DialogItemKind::Radio, "No"},
    {21, 653, DialogItemKind::Radio, "Yes"},
    {21, 654, DialogItemKind::Radio, "No"},
    {21, 655, DialogItemKind::Radio, "This Mail Message"},
    {21, 656, DialogItemKind::Radio, "Full Mailbox Search"},
    {21, 600, DialogItemKind::Button, "Search"},
    {21, 601, DialogItemKind::Button, "Cancel"},
    {21, 660, DialogItemKind::Button, "Show"},
    {22, 665, DialogItemKind::ListBox, nullptr},
    {25, 710, DialogItemKind::Entry, nullptr},
    {25, 711, DialogItemKind::Entry, nullptr},
    {25, 712, DialogItemKind::Entry, nullptr},
    {25, 713, DialogItemKind::Radio, "Yes"},
    {25, 714, DialogItemKind::Radio, "No"},
    {25, 716, DialogItemKind::Radio, "Yes"},
    {25, 717, DialogItemKind::Radio, "No"},
    {25, 718, DialogItemKind::Entry, nullptr},
    {25, 719, DialogItemKind::Entry, nullptr},
    {25, 720, DialogItemKind::Entry, nullptr},
    {25, 721, DialogItemKind::Entry, nullptr},
    {25, 722, DialogItemKind::Entry, nullptr},
    {25, 600, DialogItemKind::Button, "Okay"},
    {43, 794, DialogItemKind::Entry, nullptr},
    {43, 795, DialogItemKind::Entry, nullptr},
    {43, 796, DialogItemKind::Radio, "Yes"},
    {43, 797, DialogItemKind::Radio, "No"},
    {43, 798, DialogItemKind::Radio, "Yes"},
    {43, 799, DialogItemKind::Radio, "No"},
    {26, 724, DialogItemKind::Entry, nullptr},
    {26, 600, DialogItemKind::Button, "Save"},
    {37, 790, DialogItemKind::Entry, nullptr},
    {37, 600, DialogItemKind::Button, "Pipe"},
    {40, 791, DialogItemKind::Password, nullptr},
    {40, 600, DialogItemKind::Button, "DeCrypt"},
    {42, 793, DialogItemKind::Entry, nullptr},
    {42, 600, DialogItemKind::Button, "Save"},
    {29, 670, DialogItemKind::Entry, nullptr},
    {29, 671, DialogItemKind::Entry, nullptr},
    {35, 775, DialogItemKind::ListBox, nullptr},
    {35, 600, DialogItemKind::Button, "Use"},
    {24, kItemXferFileList, DialogItemKind::MarkListBox, nullptr},
    {24, 600, DialogItemKind::Button, "Ok"},
    {32, kItemRecvDone, DialogItemKind::Button, "Done"},
    {27, 600, DialogItemKind::Button, "Poll"},
    {36, 600, DialogItemKind::Button, "Okay"},
    {11, 600, DialogItemKind::Button, "OK"},
};

TEST(AllDialogs, ItemsHaveTheirKindsAndTexts) {
  for (const ItemRow& row : kItems) {
    const DialogRes* d = FindMailerDialog(row.dialog);
    ASSERT_NE(d, nullptr) << row.dialog;
    const DialogItemRes* item = FindItem(*d, row.id);
    ASSERT_NE(item, nullptr) << d->name << " item " << row.id;
    EXPECT_EQ(item->kind, row.kind) << d->name << " item " << row.id;
    // The guard is needed: comparing a std::string with a null char pointer is undefined.
    if (row.text) {
      EXPECT_EQ(Shown(item->text), row.text) << d->name << " item " << row.id;
    }
  }
}

// Radios that belong together share a set; different questions use different sets.
TEST(AllDialogs, RadioPairsFormSets) {
  // Both lookups must succeed, as their results are used directly. The ids asked for below are
  // also listed in kItems.
  auto group = [](uint16_t dialog, uint16_t id) {
    return FindItem(*FindMailerDialog(dialog), id)->group;
  };
  EXPECT_EQ(group(21, 651), group(21, 652));
  EXPECT_EQ(group(21, 653), group(21, 654));
  EXPECT_EQ(group(21, 655), group(21, 656));
  EXPECT_NE(group(21, 651), group(21, 653));
  EXPECT_NE(group(21, 653), group(21, 655));
  EXPECT_EQ(group(25, 713), group(25, 714));
  EXPECT_EQ(group(25, 716), group(25, 717));
  // One id from each pair is enough: 713 equals 714 and 716 equals 717, so if 713 and 716 differ,
  // the two pairs are apart.
  EXPECT_NE(group(25, 713), group(25, 716));
  EXPECT_EQ(group(43, 796), group(43, 797));
  EXPECT_EQ(group(43, 798), group(43, 799));
  EXPECT_NE(group(43, 796), group(43, 798));
}

TEST(SendDlgBox, LayoutAsFixed) {
  const DialogRes* d = FindMailerDialog(kResSendDlgBox);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->rows, 12);
  EXPECT_EQ(d->cols, 60);
  EXPECT_EQ(d->top, 4);
  EXPECT_EQ(d->left, 8);
  struct Fixed {
    uint16_t id;
    int row, col, width;
    const char* text;
  };
  // Unlike kItems, the button texts keep their '&' and are compared raw, so the hot letter is
  // fixed as well. A nullptr text marks an entry field, which gets the length check instead.
  const Fixed inputs[] = {
      {610, 1, 18, 40, nullptr},   {612, 2, 18, 40, nullptr}, {613, 3, 18, 40, nullptr},
      {614, 4, 18, 40, nullptr},   {615, 5, 18, 40, nullptr}, {616, 6, 18, 40, nullptr},
      {625, 7, 18, 40, nullptr},   {626, 8, 18, 40, nullptr}, {617, 10, 8, 8, "&Okay"},
      {618, 10, 20, 8, "&Cancel"}, {619, 10, 40, 8, "&Alias"}};
  for (const Fixed& f : inputs) {
    const DialogItemRes* item = FindItem(*d, f.id);
    ASSERT_NE(item, nullptr) << f.id;
    EXPECT_EQ(item->row, f.row) << f.id;
    EXPECT_EQ(item->col, f.col) << f.id;
    EXPECT_EQ(item->width, f.width) << f.id;
    if (f.text) {
      EXPECT_EQ(item->text, f.text);
    }
    if (!f.text) {
      EXPECT_EQ(item->maxLength, 511) << f.id;
    }
  }
  const char* labels[] = {"To:",         "Subject:",  "Cc:",           "Bcc:",
                          "Ret-Rec-to:", "Reply-To:", "Organization:", "In-Reply-To:"};
  int row = 1;
  for (const char* label : labels) {
    // Labels are found by kind and complete text, not by id. The exact match matters: "To:" must
    // not stop at "Reply-To:".
    auto it = std::find_if(d->items.begin(), d->items.end(), [&](const DialogItemRes& i) {
      return i.kind == DialogItemKind::Label && i.text == label;
    });
    ASSERT_NE(it, d->items.end()) << label;
    // The row moves on once per label, so "To:" must stand in row 1 and "In-Reply-To:" in row 8,
    // beside the entries 610 to 626 in the same order.
    EXPECT_EQ(it->row, row++) << label;
    EXPECT_EQ(it->col, 4) << label;
  }
}

TEST(AliasDialogs, LayoutAsFixed) {
  const DialogRes* add = FindMailerDialog(kResAddToAliasDlg);
  const DialogRes* use = FindMailerDialog(kResUseAliasDlg);
  ASSERT_NE(add, nullptr);
  ASSERT_NE(use, nullptr);
  const DialogItemRes* name = FindItem(*add, 670);
  EXPECT_EQ(name->row, 1);
  EXPECT_EQ(name->col, 14);
  EXPECT_EQ(name->width, 24);
  const DialogItemRes* address = FindItem(*add, 671);
  EXPECT_EQ(address->row, 3);
  EXPECT_EQ(address->col, 14);
  const DialogItemRes* okay = FindItem(*add, 600);
  EXPECT_EQ(okay->row, 5);
  EXPECT_EQ(okay->col, 8);
  EXPECT_EQ(okay->height, 2);
  EXPECT_EQ(FindItem(*add, 601)->col, 24);
  const DialogItemRes* list = FindItem(*use, 775);
  EXPECT_EQ(list->row, 1);
  EXPECT_EQ(list->col, 3);
  EXPECT_EQ(list->width, 34);
  EXPECT_EQ(list->height, 4);
  // Row 7 lies clear of the list: starting at row 1 with height 4, it ends at row 5 even with a
  // title row above it.
  EXPECT_EQ(FindItem(*use, 600)->row, 7);
  EXPECT_EQ(FindItem(*use, 600)->col, 7);
  EXPECT_EQ(FindItem(*use, 601)->col, 27);
}

TEST(FindStrDlg, LeavesTheResultAreaFree) {
  const DialogRes* d = FindMailerDialog(kResFindStrDlg);
  ASSERT_NE(d, nullptr);
  // The result area's edges are inclusive and count from 0, so the dialog needs strictly more rows
  // than the bottom edge's number.
  EXPECT_GT(d->rows, kFindResultBottom);
  EXPECT_GT(d->cols, kFindResultRight);
  for (const DialogItemRes& item : d->items) {
    // The 4 extra columns are added for every kind without a set width, not just radios. That can
    // only overstate an item: "&Search" would count 6 + 4 = 10.
    int width = item.width > 0 ? item.width : int(Shown(item.text).size()) + 4;
    // The last row the item covers, inclusive: row 3 with height 2 ends at 4, and height 0 counts
    // as one row.
    int bottom = item.row + std::max(item.height, 1) - 1;
    // Two inclusive ranges meet when each begins no later than the other ends. An item touches the
    // area only if rows and columns both meet, so one beside it or below it passes.
    bool rowsMeet = item.row <= kFindResultBottom && bottom >= kFindResultTop;
    bool colsMeet = item.col <= kFindResultRight && item.col + width - 1 >= kFindResultLeft;
    EXPECT_FALSE(rowsMeet && colsMeet) << item.text << " " << item.id;
  }
  EXPECT_FALSE(FindItem(*d, kItemFindShow)->enabled);
}

TEST(DigestDlg, ListIsFiftyEightBySeven) {
  // Dialog and item are named by constants here, so this test follows a renumbering and fails only
  // when the size changes.
  const DialogItemRes* list = FindItem(*FindMailerDialog(kResDigestDlg), kItemDigestList);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->width, 58);
  EXPECT_EQ(list->height, 7);
}

TEST(MailSveDlg, EntryIsThirtyOneColumns) {
  EXPECT_EQ(FindItem(*FindMailerDialog(kResMailSveDlg), kItemSaveAs)->width, 31);
}

}  // namespace
