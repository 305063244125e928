// The compose editor: the full-screen editor in which messages are written,
// built around the kit's multi-line edit control. A new message has one
// framed editing window; a reply shows the message being answered read-only
// in a reference window above it (F9 changes between them, F5 to F8 scroll
// the reference window while the cursor stays in the text).
//
// What the composition (ComposeMessage) does around it:
//   StartEditorComposition(reply)   when the composition starts
//   SetEditorHeaderWindow(w)        after opening HeaderWindow
//   gEditorHooks.editHeader = ...   the " Edit Header" window (optional)
//   bool send = RunEditor("$$$$.$$$", H/2+1, 0, H-1, W-1);
//
// The body file is written by the editor only when the text was changed and
// the user left through File > Exit (Saves); every other way out (Quit,
// Alt-X) leaves no body file and returns false. While the editor runs the
// text and OutgoingHeader are checkpointed (compose/checkpoint.h); the
// checkpoint is removed when the editor ends normally (sent or abandoned)
// and kept when the program is ended by a signal or a crash, or when the
// session closes the editor's windows (they are session windows: a change
// of user or the end of the session closes them); then nothing is sent.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "kit/edit_window.h"
#include "kit/window.h"

// Editor state that lives for one composition.
struct EditorState {
  bool reply = false;         // reference window above the editing window
  bool sendFlag = false;      // set only by File > Exit (Saves)
  bool switchWindow = false;  // the last run ended through Change Window
  bool maximised = false;     // the editing window is maximised
  bool headerShown = false;   // HeaderWindow is shown
};
extern EditorState gEditorState;

// Encryption user id picked with an alias in the header dialog; Exit
// (Saves) encrypts the text for it, and the editor's exit hook clears it.
extern std::string gAutoEncryptKey;

// Clears the editor state for a new composition (reply: with a reference
// window) and forgets the header window and any reference text.
void StartEditorComposition(bool reply);
// A reply's answered message for the reference window: the bytes `write`
// hands to the sink it is given become the window's lines as a file's would
// (tabs expanded), without a work file between; expectedLines: about how
// many (0: unknown). RunEditor shows them. False when write returned false
// (what it wrote is kept all the same).
bool SetReferenceText(const std::function<bool(const EditTextSink& put)>& write,
                      size_t expectedLines = 0);
// The composition's HeaderWindow (rows 3 to 12), which the editor hides when
// it starts and Windows > Show Header shows and hides; 0 for none.
void SetEditorHeaderWindow(WinHandle w);

// What an import puts at the cursor.
struct InsertedFile {
  std::string name;  // "" for nothing
  // An enclosure's part: its lines go into the text as they are and are
  // written out as they are (no tab expansion, no line breaking at the
  // right margin, no tabs given back), so a decoder gets every line whole
  // whatever RightMarg and Tabs are.
  bool verbatim = false;
};

// The composition's enclosure as Exit (Saves) with gAutoEncryptKey sees it:
// what the user wrote goes out encrypted, an enclosure's part as it is.
struct ExitEnclosure {
  // Uuencoded: its later parts would go in the clear.
  enum class Kind { None, Uuencoded, Pgp } kind = Kind::None;
  std::string firstPart;  // PGP: its first part, as it went into the text
  bool onlyPart = false;  // that part is the enclosure's only one
};

// Commands that later parts of the composition carry out. An empty hook
// leaves its menu item doing nothing. The binary import hook runs inside the
// edit control's insert-file operation and returns the name of the file to
// insert at the cursor, or "" for nothing.
struct ComposeEditorHooks {
  // Windows > Edit Header: the "Message Header Edit" window; afterwards the
  // header file and HeaderWindow are rewritten by the hook itself.
  std::function<void()> editHeader;
  // File > Import Cur Msg (number 0) and Import Oth Msg (the number typed):
  // brings the message into the window's text at the cursor; false when
  // nothing went in.
  std::function<bool(EditHandle h, uint32_t messageNumber)> importMessage;
  // File > Import File for a file that is not plain text (uuencode or PGP
  // enclosure); gets the full name, returns the file to insert (or none).
  std::function<InsertedFile(const std::string& binaryFile)> importBinaryFile;
  // File > Encrypt Message (and Exit (Saves) with gAutoEncryptKey): gets the
  // recipient ("" to ask) and the text as it stands (the marked block, or
  // the whole text when nothing is marked); returns the armour to put in
  // its place, or false to leave the text as it is (cancelled, or the
  // encryption failed and the hook said so).
  std::function<bool(const std::string& recipient, const std::string& plain, std::string& armoured)>
      encryptText;
  // Exit (Saves) with gAutoEncryptKey: the composition's enclosure (an
  // empty hook: none); and, when the text was encrypted without the
  // enclosure's only part, the call that sends that part as a message of
  // its own after the text.
  std::function<ExitEnclosure()> exitEnclosure;
  std::function<void()> sendPartAfterText;
};
extern ComposeEditorHooks gEditorHooks;

// Runs the editor on the body file. firstRow, left, bottom and right give
// the editing window of a reply (it spans rows firstRow - 1 to bottom); a
// new message uses rows 1 to bottom. Starts with the text kept by
// OfferCheckpoint when there is one (a restored text counts as changed).
// Returns the send flag: true only after File > Exit (Saves) with a body
// file written.
bool RunEditor(const std::string& bodyFile, int firstRow, int left, int bottom, int right);

// The same editor in a reduced form for a decrypted text: one framed window
// at rows firstRow - 1 to bottom on the file, its lines as they are (none
// broken at the margin, no tab expanded; the window scrolls sideways), with
// File > Save Message (writes the text with CR LF line ends, mode 0600, to a
// file the user names, which must pass CheckOwnFilePath, through the durable
// replace: the old file stays whole until the new one is complete) and
// Quit. The file itself is never written back. The window's state is its
// own: it leaves a composition's windows, send flag and encryption key
// alone. The caller hides its own header window. Returns the send flag,
// which is always false.
bool ViewAndSaveEditor(const std::string& file, int firstRow, int left, int bottom, int right);

// Binds the editor's commands in the kit's command table (at start-up).
void RegisterComposeEditor();
