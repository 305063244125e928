// The message catalogue: the numbered texts of the mailer. Each text is
// worded for the one role it has (see the table in catalogue.h); texts that
// are formatted by their users carry exactly the conversions noted there.
#include "resources/catalogue.h"

#include <algorithm>
#include <iterator>

namespace {

// Pairs a number with its text. The text is a pointer to a string literal, which lives as long as
// the program, so a lookup can hand it out without copying and nobody has to free it.
struct CatalogueEntry {
  // The search key, not an array index: the numbers have gaps, such as 3073 followed by 3077. Each
  // number stands once in the table.
  unsigned number;
  const char* text;
};

// The default Headerfmt: "||" splits it into the two display lines of a list
// entry. Line 1: number, date, time and sender (69 columns); line 2: subject
// and size (69 columns); both leave the eight columns of the status marks free
// on an 80-column screen.
constexpr const char* kDefaultHeaderfmt =
    "%4I  %8D0 %5T0  From: %-40.40F0||      Subj: %-45.45S %5L lines";

// The compiler joins these pieces into one string, so each row must carry its own line feed; a row
// without one would run into the next. In the key tables the keys start after two blanks and the
// descriptions after 21 characters, and continued descriptions are indented by the same 21. Entry
// 3170 hands out the whole text.
constexpr const char* kEditorKeys =
    "CURSOR\n"
    "  Left / Ctrl-S      one column left\n"
    "  Right / Ctrl-D     one column right\n"
    "  Ctrl-Left / Ctrl-A previous word\n"
    "  Ctrl-Right/ Ctrl-F next word\n"
    "  Up / Ctrl-E        line up\n"
    "  Down / Ctrl-X      line down\n"
    "  Home / End         start / end of the line\n"
    "  PgUp / Ctrl-R      page up\n"
    "  PgDn / Ctrl-C      page down\n"
    "  Ctrl-PgUp          start of the text\n"
    "  Ctrl-PgDn          end of the text\n"
    "  Ctrl-Home/Ctrl-End first / last line of the window\n"
    "  Tab / Shift-Tab    next / previous tab stop\n"
    "\n"
    "EDITING\n"
    "  Ins                insert or overwrite\n"
    "  Enter              split the line, new line\n"
    "  Del / Ctrl-G       delete the character under the cursor\n"
    "  Backspace          delete the character left of the cursor\n"
    "  Ctrl-T             delete to the start of the next word\n"
    "  Ctrl-Backspace     delete to the start of the next word\n"
    "  Grey minus         delete the word under the cursor\n"
    "  Ctrl-grey minus    delete to the end of the line\n"
    "  Ctrl-Y             delete the line\n"
    "  Ctrl-B             reformat the paragraph to the margin\n"
    "  Ctrl-Z / Alt-Z     undo / redo the last edit\n"
    "\n"
    "BLOCKS\n"
    "  F4 / Ctrl-F4       start / end a block\n"
    "  Alt-F6             mark the word\n"
    "  Shift-F6/Ctrl-F6   mark to the start / end of the line\n"
    "  Ctrl-F7 / Ctrl-F8  copy / move the block to the cursor\n"
    "  Shift-Del          delete the block\n"
    "  Ctrl-Ins/Shift-Ins copy the block / paste it\n"
    "\n"
    "SEARCH\n"
    "  F2 / Ctrl-F2       find / replace\n"
    "  F3                 find again\n"
    "  Ctrl-F3            reverse the search direction\n"
    "\n"
    "WINDOWS AND FILES\n"
    "  F9                 change window (reply: the quoted message)\n"
    "  F5 / F6            quoted message one line up / down\n"
    "  F7 / F8            quoted message one page up / down\n"
    "  Alt-I              insert a file at the cursor\n"
    "  Alt-F1             work-in-progress save\n"
    "  Alt-V              view only on / off\n"
    "  Alt-L / Alt-A      load the text again / save it as\n"
    "  F10                the menu bar\n"
    "  Alt-F Alt-E        the File and Edit menus\n"
    "  Alt-S Alt-W        the Search and Windows menus; where the\n"
    "                     bar has none, Alt-S saves the text and\n"
    "                     Alt-W writes the block to its file\n"
    "  F1 / Alt-K         this help (Esc leaves it)\n"
    "\n"
    "LEAVING\n"
    "  File > Exit (Saves) sends the message.\n"
    "  File > Quit asks, then drops the message.\n"
    "  Alt-X drops the message without asking.\n";

// Sorted by number.
constexpr CatalogueEntry kCatalogue[] = {
    {3072, "Unable to open the mailbox file."},
    {3073, "No match found."},
    {3077, "That digest message\ndoes not exist."},
    {3079, "Unable to create the message file.\nMail Not Forwarded!"},
    {3080, "Unable to open the file\n%s\n"},
    {3081, "This file does not exist yet.\nCreate it as a mailbox file?\n(No makes a text file.)"},
    {3082, "New Save File"},
    {3083, "The mailbox could not be renamed\nto its backup file.\nThe mailbox was not saved."},
    {3084, "Unable to open the mailbox backup\n%s\nThe mailbox was not saved."},
    {3085, "Mailboxes of other users\nare not open to you."},
    {3105, "Press any key to continue..."},
    {3106, "=============================================================="},
    {3107, "  Kovala/uucp command shell -- type exit to return to the mailer"},
    {3120, "No UUCP jobs are waiting."},
    {3152, kDefaultHeaderfmt},
    {3154, "------------------------------"},
    {3155, "-- \n"},
    {3156, "Found %u %s\nin %u %s."},
    {3157, ">"},
    {3158, "&Yes"},
    {3159, "&No"},
    {3160, "&Cancel"},
    {3161,
     "Insert the message quoted?\nYes: quoted, with its header\nMsgOnly: "
     "quoted, text only\nNo: as it is, unquoted"},
    {3162, "No files are tagged.\nTag files with Add first."},
    {3163, "Found %u %s\nin this message."},
    {3168, "Enter the name of the file\non the remote system."},
    {3169, "Enter the local file or\ndirectory to receive it."},
    {3170, kEditorKeys},
    {3366, "No command interpreter:\nneither COMSPEC nor SHELL is set."},
    {3368, "The command or swap file path is too long."},
    {3369, "Program not found:"},
    {3370, "The program is not an executable file."},
    {3371, "Not enough memory to run the program."},
    {3372, "Unable to run the program"},
};

// The answer for a number the table does not hold. It is a real string rather than null, so a
// caller may build a std::string from it. It has no conversions, so a caller that uses it as a
// printf format gets it printed as it stands, with the extra arguments ignored.
constexpr const char* kNoMessage = "Error: No Default Message File Found";

}  // namespace

// Looks the number up by binary search and returns the stored text itself, never null. Conversions
// are not filled in here: 3080 comes back with its "%s" and 3156 with "%u %s" twice, and the
// caller must supply matching arguments. The pointer stays valid for the whole run and must not be
// freed or written through.
const char* MessageCatalogue(unsigned number) {
  // Finds the first entry whose number is not below the wanted one. This relies on the ascending
  // order of the table: an entry added out of place could be missed, or hide others, without any
  // error. The comparison takes the entry first and the plain number second, as lower_bound passes
  // them.
  auto it = std::lower_bound(
      std::begin(kCatalogue), std::end(kCatalogue), number,
      [](const CatalogueEntry& entry, unsigned wanted) { return entry.number < wanted; });
  // The search gives a position even when the number is absent, so it has to be checked. Asking
  // for 3074 stops at 3077, which differs, and asking for 3400 runs to the end of the table. The
  // end test must come first, because there is no entry there to read.
  if (it == std::end(kCatalogue) || it->number != number) return kNoMessage;
  return it->text;
}
