// The menus of the mailer: the main menu bar, the window menus, the menu bars
// of the message, digest and pending-job windows and of the compose editor.
// Item texts carry the '&' hot letter and, after "\t", the name of the key
// bound to the same command. A title that begins with "\a" is placed at the
// right end of its bar.
#include <algorithm>

#include "kit/event.h"
#include "resources/commands.h"
#include "resources/resource_numbers.h"
#include "resources/resources.h"

namespace {

// Builds an entry that sends a command, either inside a pull-down or directly on a bar. The two
// flags are positional, so an item that wants a separator must also state its enabled flag:
// Item("&Poll", kCmdXferPoll, kOn, kLine).
MenuItemRes Item(const char* text, uint16_t command, bool enabled = true,
                 bool separatorAfter = false) {
  MenuItemRes item;
  item.text = text;
  item.command = command;
  item.enabled = enabled;
  item.separatorAfter = separatorAfter;
  return item;
}

// Builds a title that opens a list. No command is set, so that field keeps the default of
// MenuItemRes; the entries are in items. The list is taken by value and moved in, so a temporary
// list passes through without a further copy.
MenuItemRes PullDown(const char* title, std::vector<MenuItemRes> items) {
  MenuItemRes item;
  item.text = title;
  item.items = std::move(items);
  return item;
}

// Names for the bare true and false arguments of Item, so that the long tables below stay
// readable.
constexpr bool kOn = true, kOff = false;
constexpr bool kLine = true;  // separator after the item

// Titles with a list and plain commands stand side by side on this bar. Hot letters must differ
// within one list or bar, not across them: S is used in File, Mail, Xfer and Help, but once in
// each. That is why some texts mark a later letter, as in "E&xit" or "Se&arch Reset".
MenuRes MainMenu() {
  MenuRes m{kResKovalaMainMenu, "KovalaMainMenu", {}};
  // In the Mail list Read, Reply, Forward, Delete and Undelete also start disabled. Mail > Toggle
  // Mbox and Mbox on the bar send the same command, but Mail > Move sends kCmdMove and Move on the
  // bar kCmdMoveBar, so a handler for one does not cover the other.
  m.items = {
      PullDown("&File",
               {
                   // These start disabled; SetMailboxCommands switches them.
                   Item("&Save", kCmdFileSave, kOff),
                   Item("&Restore", kCmdFileRestore, kOff),
                   Item("&PipeItem", kCmdFilePipe, kOff, kLine),
                   Item("&Find", kCmdFind, kOff),
                   Item("Se&arch Reset", kCmdSearchReset, kOff),
                   Item("&Dos Shell", kCmdDosShell, kOn, kLine),
                   Item("&Quit (Update)", kCmdQuitUpdate, kOff),
                   Item("E&xit", kCmdExit, kOn),
               }),
      PullDown("&Login",
               {
                   Item("Log&in", kCmdLogin),
                   Item("Log&out", kCmdLogout),
               }),
      PullDown("&Mail",
               {
                   Item("&Read\tAlt-R", kCmdRead, kOff),
                   Item("&Send", kCmdSend, kOn),
                   Item("R&eply\tAlt-e", kCmdReply, kOff),
                   Item("F&orward\tAlt-F", kCmdForward, kOff, kLine),
                   Item("&Delete", kCmdDelete, kOff),
                   Item("&Undelete", kCmdUndelete, kOff),
                   Item("Mo&ve", kCmdMove, kOn),
                   Item("&Mailbox", kCmdMailbox, kOn),
                   Item("Toggle Mbo&x", kCmdToggleMbox, kOn, kLine),
                   Item("S&tatus", kCmdStatus, kOn),
                   Item("&Configure", kCmdConfigure, kOn),
                   Item("O&ptions", kCmdOptions, kOn),
                   Item("&Help", kCmdMailHelp, kOn),
               }),
      PullDown("&Xfer",
               {
                   Item("&Send", kCmdXferSend),
                   Item("&Receive", kCmdXferReceive),
                   Item("&Execute", kCmdXferExecute),
                   Item("&Poll", kCmdXferPoll, kOn, kLine),
                   Item("S&tatus", kCmdXferStatus),
                   Item("&Configure", kCmdXferConfigure),
                   Item("&Help", kCmdXferHelp),
               }),
      Item("&Install", kCmdInstall),
      Item("&News", kCmdNews),
      Item("Mo&ve", kCmdMoveBar),
      Item("Mb&ox", kCmdToggleMbox),
      PullDown("\a&Help",
               {
                   Item("&Index\tF1", kCmdHelpIndex),
                   Item("&Keyboard", kCmdHelpKeyboard),
                   Item("&Commands", kCmdHelpCommands),
                   Item("&Procedures", kCmdHelpProcedures),
                   Item("&Using help", kCmdHelpUsingHelp, kOn, kLine),
                   Item("&Status...", kCmdSystemStatus, kOn, kLine),
                   Item("&About...", kCmdAbout),
               }),
  };
  return m;
}

// Both system menus send kCmdClose, not the kCmdCloseWindow used by the window menus below.
MenuRes SysMenu() {
  return {kResKovalaSysMenu,
          "KovalaSysMenu",
          {Item("Ma&ximize", kCmdMaximize), Item("&Close\tAlt+F4", kCmdClose)}};
}

// The same menu without Maximize, under its own resource number.
MenuRes SysMenu2() {
  return {kResKovalaSysMenu2, "KovalaSysMenu2", {Item("&Close\tAlt+F4", kCmdClose)}};
}

// The message window. Uudecode, Decrypt, Digest and Next start disabled:
// showing a message enables them when it finds their content.
MenuRes ReadMailMenu() {
  // Apart from File, the titles are plain commands that act at once. Most have their own numbers,
  // such as kCmdMsgReply beside the main menu's kCmdReply, so each window's handler can tell its
  // own request apart; Print, Close, Dos Shell and Move use shared numbers.
  MenuRes m{kResReadMailMenu, "ReadMailMenu", {}};
  m.items = {
      PullDown("&File",
               {
                   Item("&Save", kCmdMsgSave),
                   Item("&Print", kCmdPrint),
                   Item("P&ipeItem", kCmdMsgPipe),
                   Item("&Uudecode", kCmdMsgUudecode, kOff),
                   Item("&Decrypt", kCmdDecrypt, kOff),
                   Item("&Add Alias", kCmdAddAlias),
                   Item("D&os Shell", kCmdDosShell),
                   Item("&Close\tAlt-F4", kCmdCloseWindow),
               }),
      Item("&Reply", kCmdMsgReply),
      Item("Re&pFrom", kCmdMsgReplyFrom),
      Item("Rep&All", kCmdMsgReplyAll),
      Item("F&orward", kCmdMsgForward),
      Item("&Delete", kCmdMsgDelete),
      Item("Mo&ve", kCmdMoveBar),
      Item("S&earch", kCmdMsgSearch),
      Item("Di&gest", kCmdDigest, kOff),
      Item("&Next", kCmdNextHit, kOff),
  };
  return m;
}

// Save, Pipe, Uudecode and Forward have digest numbers of their own, while Print, Close and Next
// share those of ReadMailMenu. Uudecode and Show Next start disabled, so code must enable them
// before they can be chosen.
MenuRes DigestMailMenu() {
  MenuRes m{kResDigestMailMenu, "DigestMailMenu", {}};
  m.items = {
      PullDown("&File",
               {
                   Item("&Save", kCmdDigestSave),
                   Item("&Print", kCmdPrint),
                   Item("P&ipeItem", kCmdDigestPipe),
                   Item("&Uudecode", kCmdDigestUudecode, kOff),
                   Item("&Close\tAlt-F4", kCmdCloseWindow),
               }),
      Item("&Reply-Digest", kCmdReplyDigest),
      Item("Reply-&Author", kCmdReplyAuthor),
      Item("F&orward", kCmdDigestForward),
      Item("Show &Next", kCmdNextHit, kOff),
  };
  return m;
}

// A bar without pull-downs. Close sends the command that StatusKeys binds to Alt-F4, though its
// text does not name the key.
MenuRes MailStatusMenu() {
  return {kResMailStatusMenu,
          "MailStatusMenu",
          {Item("&Close", kCmdCloseWindow), Item("&Delete", kCmdDeletePending)}};
}

// The compose editor. Pull-down items have a hot letter and no key name; the
// Windows items " Max Window" and " Show Header" change their first word at
// run time (Min / Hide).
MenuItemRes ComposeFileMenu() {
  // WIP Save sends the command bound to Alt-F1 in ComposeKeys, and DOS Shell the one used by the
  // main and message menus. Quit and Exit (Saves) are two different commands and must not be
  // merged.
  return PullDown("&File", {
                               Item(" &Import Cur Msg", kCmdEdImportCurMsg),
                               Item(" Import &File", kCmdEdImportFile),
                               Item(" Import Oth &Msg", kCmdEdImportOthMsg, kOn, kLine),
                               Item(" &Print Message", kCmdEdPrintMessage),
                               Item(" &Encrypt Message", kCmdEdEncryptMessage),
                               Item(" &DOS Shell", kCmdDosShell),
                               Item(" &WIP Save", kCmdEdWipSave, kOn, kLine),
                               Item(" &Quit", kCmdEdQuit),
                               Item(" E&xit (Saves)", kCmdEdExitSaves),
                           });
}

MenuItemRes ComposeEditMenu() {
  // Each of these commands also has a key in ComposeKeys, for example Start block on F4 and Del
  // EOL on Ctrl with the keypad minus, so menu and key reach the same handler.
  return PullDown("&Edit", {
                               Item(" &Start block", kCmdEdStartBlock),
                               Item(" &End block", kCmdEdEndBlock),
                               Item(" Mark &Word", kCmdEdMarkWord),
                               Item(" Mark To &BOL", kCmdEdMarkToBol),
                               Item(" Mark T&o EOL", kCmdEdMarkToEol, kOn, kLine),
                               Item(" &Move block", kCmdEdMoveBlock),
                               Item(" &Copy block", kCmdEdCopyBlock),
                               Item(" &Paste block", kCmdEdPasteBlock),
                               Item(" &Del block", kCmdEdDeleteBlock, kOn, kLine),
                               Item(" De&l EOL", kCmdEdDeleteEol),
                           });
}

// Used by both ComposeMenuBar and ReferenceMenuBar. Every call builds a fresh list, so the bars
// hold separate items, and an edit here changes both.
MenuItemRes ComposeSearchMenu() {
  return PullDown("&Search", {
                                 Item(" &Find", kCmdEdFind),
                                 Item(" &Replace", kCmdEdReplace),
                                 Item(" &Again", kCmdEdFindAgain),
                             });
}

// Also shared by the two bars. Change Window is the one entry here with a key in ComposeKeys, F9.
MenuItemRes ComposeWindowsMenu() {
  return PullDown("&Windows", {
                                  Item(" &Max Window", kCmdEdMaxWindow),
                                  Item(" &Change Window", kCmdEdChangeWindow),
                                  Item(" &Edit Header", kCmdEdEditHeader),
                                  Item(" Show &Header", kCmdEdShowHeader),
                              });
}

// Keys is a plain command, not a pull-down: choosing it sends kCmdEdKeyHelp, just as F1 does in
// ComposeKeys.
MenuRes ComposeMenuBar() {
  return {kResComposeMenuBar,
          "ComposeMenuBar",
          {ComposeFileMenu(), ComposeEditMenu(), ComposeSearchMenu(), ComposeWindowsMenu(),
           Item("\a&Keys", kCmdEdKeyHelp)}};
}

// The reference window: File and Edit are shown but cannot be opened.
MenuRes ReferenceMenuBar() {
  // File and Edit are made with Item instead of PullDown, so they have no list, and command 0
  // fills the unused argument. Keeping them leaves the five titles in the same order as in
  // ComposeMenuBar.
  return {kResReferenceMenuBar,
          "ReferenceMenuBar",
          {Item("&File", 0, kOff), Item("&Edit", 0, kOff), ComposeSearchMenu(),
           ComposeWindowsMenu(), Item("\a&Keys", kCmdEdKeyHelp)}};
}

// Quit here sends kCmdEdExit, the command of Alt-X, and not the kCmdEdQuit of the compose File
// menu. Help likewise has its own command, kCmdEdSaveHelp.
MenuRes SaveMenuBar() {
  return {
      kResSaveMenuBar,
      "SaveMenuBar",
      {PullDown("&File", {Item(" &Save Message", kCmdEdSaveMessage), Item(" &Quit", kCmdEdExit)}),
       Item("\a&Help", kCmdEdSaveHelp)}};
}

}  // namespace

// A menu written above takes effect once it is listed here, because registration and lookup both
// walk this list.
const std::vector<MenuRes>& MailerMenus() {
  // The enabled flags in this list are the starting state; callers get a const reference and
  // cannot switch items through it.
  static const std::vector<MenuRes> menus = {
      MainMenu(),       SysMenu(),        SysMenu2(),         ReadMailMenu(), DigestMailMenu(),
      MailStatusMenu(), ComposeMenuBar(), ReferenceMenuBar(), SaveMenuBar(),
  };
  return menus;
}

// Works like FindMailerKeyTable: the first menu with the number, or null when there is none. Menu
// and key table numbers are looked up in separate lists.
const MenuRes* FindMailerMenu(uint16_t number) {
  const auto& menus = MailerMenus();
  auto it = std::find_if(menus.begin(), menus.end(),
                         [number](const MenuRes& m) { return m.number == number; });
  return it == menus.end() ? nullptr : &*it;
}
