// The key tables of the mailer: program-wide keys, the mailbox list, the
// message, digest and pending-job windows, and the compose editor. Each entry
// binds one PC key code (named in kit/keys.h) to a command number.
#include <algorithm>

#include "kit/keys.h"
#include "resources/commands.h"
#include "resources/resource_numbers.h"
#include "resources/resources.h"

namespace {

// F1 is not bound here: the kit keeps it for the help of the current screen.
KeyTableRes MainKeys() {
  return {kResMainKeys,
          "MainKeys",
          {
              {kKeyF6, kCmdNextWindow},
          }};
}

// The keys of the mailbox list. Alt-R, Alt-E and Alt-F send the same commands as Read, Reply and
// Forward in the Mail menu of MainMenu, whose item texts name these keys, so a changed binding
// needs a changed text there.
KeyTableRes ViewKeys() {
  // Home and Ctrl-PgUp share one command, as do End and Ctrl-PgDn. Two keys may map to one
  // command, but each key stands once within a table.
  return {kResViewKeys,
          "ViewKeys",
          {
              {kKeyUp, kCmdLineUp},
              {kKeyDown, kCmdLineDown},
              {kKeyPgUp, kCmdPageUp},
              {kKeyPgDn, kCmdPageDown},
              {kKeyHome, kCmdFirstPage},
              {kKeyEnd, kCmdLastPage},
              {kKeyCtrlPgUp, kCmdFirstPage},
              {kKeyCtrlPgDn, kCmdLastPage},
              {kKeyAltR, kCmdRead},
              {kKeyAltE, kCmdReply},
              {kKeyAltF, kCmdForward},
              {kKeyAltF4, kCmdListClose},
          }};
}

// Unlike ViewKeys, this table gives Left and Right a command for sideways scrolling and leaves
// Home and End unbound; the jump to either end is on Ctrl-PgUp and Ctrl-PgDn alone. Esc closes as
// Alt-F4 does.
KeyTableRes ReadKeys() {
  return {kResReadKeys,
          "ReadKeys",
          {
              {kKeyUp, kCmdLineUp},
              {kKeyDown, kCmdLineDown},
              {kKeyLeft, kCmdColumnLeft},
              {kKeyRight, kCmdColumnRight},
              {kKeyPgUp, kCmdPageUp},
              {kKeyPgDn, kCmdPageDown},
              {kKeyCtrlPgUp, kCmdFirstPage},
              {kKeyCtrlPgDn, kCmdLastPage},
              {kKeyAltF4, kCmdMessageClose},
              {kKeyEsc, kCmdMessageClose},
          }};
}

// The digest and pending-job windows scroll like the message window and
// close with Alt-F4, as their File > Close / Close items do.
KeyTableRes DigestKeys() {
  // Alt-F4 sends kCmdCloseWindow here and in StatusKeys, while ViewKeys sends kCmdListClose and
  // ReadKeys kCmdMessageClose. The same key thus reaches a different command depending on the
  // table.
  return {kResDigestKeys,
          "DigestKeys",
          {
              {kKeyUp, kCmdLineUp},
              {kKeyDown, kCmdLineDown},
              {kKeyLeft, kCmdColumnLeft},
              {kKeyRight, kCmdColumnRight},
              {kKeyPgUp, kCmdPageUp},
              {kKeyPgDn, kCmdPageDown},
              {kKeyCtrlPgUp, kCmdFirstPage},
              {kKeyCtrlPgDn, kCmdLastPage},
              {kKeyAltF4, kCmdCloseWindow},
          }};
}

// Here Home and End jump to the first and last page, and the Ctrl-PgUp and Ctrl-PgDn pair of
// DigestKeys is absent.
KeyTableRes StatusKeys() {
  return {kResStatusKeys,
          "StatusKeys",
          {
              {kKeyUp, kCmdLineUp},
              {kKeyDown, kCmdLineDown},
              {kKeyLeft, kCmdColumnLeft},
              {kKeyRight, kCmdColumnRight},
              {kKeyPgUp, kCmdPageUp},
              {kKeyPgDn, kCmdPageDown},
              {kKeyHome, kCmdFirstPage},
              {kKeyEnd, kCmdLastPage},
              {kKeyAltF4, kCmdCloseWindow},
          }};
}

// Binds cursor movement, deletion, block work, search, files and the reference window. Many
// movements have two keys, a cursor key and a Ctrl letter: Left and Ctrl-S both give kCmdEdLeft.
// So Ctrl-S does not save (Alt-S does) and Ctrl-C pages down instead of copying; Ctrl-Ins sends
// kCmdEdCopyToPaste.
KeyTableRes ComposeKeys() {
  // Similar command names are separate commands. Alt-X sends kCmdEdExit, whereas the compose File
  // menu sends kCmdEdQuit and kCmdEdExitSaves; Alt-I sends kCmdEdInsertFile, whereas that menu's
  // Import File sends kCmdEdImportFile. F6 is kCmdNextWindow in MainKeys but kCmdEdRefLineDown
  // here, so moving a key means checking both tables.
  return {kResComposeKeys,
          "ComposeKeys",
          {
              {kKeyLeft, kCmdEdLeft},
              {kKeyCtrlS, kCmdEdLeft},
              {kKeyRight, kCmdEdRight},
              {kKeyCtrlD, kCmdEdRight},
              {kKeyCtrlRight, kCmdEdWordRight},
              {kKeyCtrlF, kCmdEdWordRight},
              {kKeyCtrlLeft, kCmdEdWordLeft},
              {kKeyCtrlA, kCmdEdWordLeft},
              {kKeyUp, kCmdEdUp},
              {kKeyCtrlE, kCmdEdUp},
              {kKeyDown, kCmdEdDown},
              {kKeyCtrlX, kCmdEdDown},
              {kKeyHome, kCmdEdLineStart},
              {kKeyEnd, kCmdEdLineEnd},
              {kKeyPgUp, kCmdEdPageUp},
              {kKeyCtrlR, kCmdEdPageUp},
              {kKeyPgDn, kCmdEdPageDown},
              {kKeyCtrlC, kCmdEdPageDown},
              {kKeyCtrlPgUp, kCmdEdTextStart},
              {kKeyCtrlPgDn, kCmdEdTextEnd},
              {kKeyCtrlHome, kCmdEdWindowTop},
              {kKeyCtrlEnd, kCmdEdWindowBottom},
              {kKeyIns, kCmdEdToggleInsert},
              {kKeyEnter, kCmdEdNewLine},
              {kKeyCtrlY, kCmdEdDeleteLine},
              {kKeyCtrlKeypadMinus, kCmdEdDeleteEol},
              {kKeyCtrlBackspace, kCmdEdDeleteToNextWord},
              {kKeyCtrlT, kCmdEdDeleteToNextWord},
              {kKeyKeypadMinus, kCmdEdDeleteWord},
              {kKeyDel, kCmdEdDeleteChar},
              {kKeyCtrlG, kCmdEdDeleteChar},
              {kKeyBackspace, kCmdEdBackspace},
              {kKeyCtrlB, kCmdEdReformat},
              {kKeyTab, kCmdEdTabNext},
              {kKeyShiftTab, kCmdEdTabPrev},
              {kKeyF4, kCmdEdStartBlock},
              {kKeyCtrlF4, kCmdEdEndBlock},
              {kKeyAltF6, kCmdEdMarkWord},
              {kKeyShiftF6, kCmdEdMarkToBol},
              {kKeyCtrlF6, kCmdEdMarkToEol},
              {kKeyCtrlF7, kCmdEdCopyBlock},
              {kKeyCtrlF8, kCmdEdMoveBlock},
              {kKeyShiftDel, kCmdEdDeleteBlock},
              {kKeyCtrlIns, kCmdEdCopyToPaste},
              {kKeyShiftIns, kCmdEdPasteBlock},
              {kKeyF2, kCmdEdFind},
              {kKeyCtrlF2, kCmdEdReplace},
              {kKeyF3, kCmdEdFindAgain},
              {kKeyCtrlF3, kCmdEdReverseSearch},
              {kKeyF1, kCmdEdKeyHelp},
              {kKeyAltX, kCmdEdExit},
              {kKeyF10, kCmdEdMenuBar},
              {kKeyAltV, kCmdEdToggleView},
              {kKeyF11, kCmdEdBell},
              {kKeyF12, kCmdEdBell},
              {kKeyAltI, kCmdEdInsertFile},
              {kKeyAltW, kCmdEdWriteBlock},
              {kKeyAltF1, kCmdEdWipSave},
              {kKeyF9, kCmdEdChangeWindow},
              {kKeyF5, kCmdEdRefLineUp},
              {kKeyF6, kCmdEdRefLineDown},
              {kKeyF7, kCmdEdRefPageUp},
              {kKeyF8, kCmdEdRefPageDown},
              {kKeyAltL, kCmdEdLoad},
              {kKeyAltS, kCmdEdSave},
              {kKeyAltA, kCmdEdSaveAs},
          }};
}

// Reuses the editor's movement commands with the same keys as ComposeKeys but binds no command
// that changes text. Esc is added as a second exit key; ComposeKeys leaves it unbound.
KeyTableRes HelpViewerKeys() {
  return {kResHelpViewerKeys,
          "HelpViewerKeys",
          {
              {kKeyLeft, kCmdEdLeft},
              {kKeyRight, kCmdEdRight},
              {kKeyUp, kCmdEdUp},
              {kKeyDown, kCmdEdDown},
              {kKeyPgUp, kCmdEdPageUp},
              {kKeyPgDn, kCmdEdPageDown},
              {kKeyCtrlPgUp, kCmdEdTextStart},
              {kKeyCtrlPgDn, kCmdEdTextEnd},
              {kKeyCtrlHome, kCmdEdWindowTop},
              {kKeyCtrlEnd, kCmdEdWindowBottom},
              {kKeyAltX, kCmdEdExit},
              {kKeyEsc, kCmdEdExit},
          }};
}

}  // namespace

// A new table must be added to this list as well as written above, since both
// RegisterMailerResources and FindMailerKeyTable see just what is listed.
const std::vector<KeyTableRes>& MailerKeyTables() {
  // Built on the first call and kept until the program ends, so references and pointers to its
  // elements stay valid between calls.
  static const std::vector<KeyTableRes> tables = {
      MainKeys(),   ViewKeys(),    ReadKeys(),       DigestKeys(),
      StatusKeys(), ComposeKeys(), HelpViewerKeys(),
  };
  return tables;
}

// Linear search by resource number. An unknown number gives null, so the caller must test the
// result; if two tables shared a number, the earlier one in the list would be found.
const KeyTableRes* FindMailerKeyTable(uint16_t number) {
  const auto& tables = MailerKeyTables();
  auto it = std::find_if(tables.begin(), tables.end(),
                         [number](const KeyTableRes& t) { return t.number == number; });
  // Turns the iterator into a plain pointer into the static list. The caller does not own it and
  // must not delete it.
  return it == tables.end() ? nullptr : &*it;
}
