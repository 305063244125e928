// A message handed on out of the mailer: saved to a file (File > Save) or
// piped into a program (File > PipeItem). The list's File menu acts on its
// selection, the message window's on the message it shows, the digest
// window's on the part it shows: each passes the MessageRef (a part is a
// MessageRef with its part range), and that is all these commands act on.
#pragma once
#include <string>

#include "mailbox/message_ref.h"
#include "platform/file_kind.h"

// File > Save (commands 106, 523, 530): the "Save Mail Message" dialog
// under ModalBracket with help screen 227, offering the last save name of
// this user or else the saved-mail file (savfile) in upper case. "Save"
// appends the message (or part) to the file typed, in the file's format
// (mailbox or text), and marks its record saved (40h), its list row
// redrawn; a part leaves the digest's marks alone, since the digest's
// other parts were not saved. A failure is reported and leaves the dialog
// open and the file as it was.
void SaveMessage(const MessageRef& message);

// File > PipeItem (commands 107, 534, 535): the "Pipe Mail Message To A
// Program" dialog under ModalBracket. "Pipe" runs the typed command line
// through the command interpreter with a copy of the message (the forward
// style) on its standard input; "Press a key..." waits after the program
// has ended. The copy lies in the private work directory and is removed
// on every way out.
void PipeMessage(const MessageRef& message);

// ---- The save's rules (for the dialog and its tests) ----

// Where a typed save name goes: a name without '/' or '\' is a file of
// the user's own folder under u_dir (u_dir itself is shared by every
// user); a file name without '.' that does not exist gets ".ML" when the
// file with ".ML" does.
std::string SavePathFor(const std::string& typed);

// The path a new mailbox-format save file gets: ".ML" appended unless its
// file name holds ".ML" already (in any case).
std::string WithMailboxExtension(const std::string& path);

// What lies at a save path (platform/file_kind.h: nothing that could hold
// the program is opened), and for a plain file its format: a mailbox-format
// file starts with Ctrl-A, any other plain file (an empty one too) is a
// text file.
struct SaveFileLook {
  FileKind kind = FileKind::Missing;
  bool mailboxFile = false;
};
SaveFileLook ExamineSaveFile(const std::string& path);

// The path the next save offers: the last one this user saved to in this
// run, "" when none.
std::string LastSaveName();
// Forgets it (a fresh start of the program).
void ForgetLastSaveName();
