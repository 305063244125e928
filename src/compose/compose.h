// Composing mail: what this folder offers the others.
//
//   header        PrepareNewMessageHeader, WriteHeaderFile, the header
//                 dialog (RunHeaderDialog) and the header edit window
//                 (RunHeaderEdit)
//   addresses     CheckAddress, CommaSeparate
//   composition   ComposeMessage, SendNewMessage (Mail > Send); the message
//                 goes to the send path (send/send.h) as an OutgoingMessage
//   aliases       AddAlias, the alias picker (RunAliasPicker)
//
// Messages read from a mailbox reach this folder as a MessageRef (mailbox/
// message_ref.h) handed over by the shell, never through the list's current
// message.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/window.h"
#include "mailbox/message_ref.h"
#include "mailbox/outgoing_header.h"
#include "send/send.h"

// ---------------------------------------------------------------------------
// The outgoing header.

// The header block of the composition in progress: prepared for a new
// message, a reply or a forward, edited by the header dialog, written into
// the header file. Only this folder fills it.
extern OutgoingHeader gOutgoingHeader;
// Empties every buffer of the block, the title too.
void ClearOutgoingHeader();

// The version the X-Mailer line names.
constexpr int kMailerVersionMajor = 1;
constexpr int kMailerVersionMinor = 27;

// Fills OutgoingHeader for a new message: From from the user name, the
// domain and the user's Name; Reply-To from the user's Replyto or
// user@domain; Organization from the user's section or User:dfltuser; the
// X-Mailer line; the title "Send Mail Header"; To, Cc, Bcc,
// Return-Receipt-To, In-Reply-To and Subject empty.
void PrepareNewMessageHeader();

// Writes the header file (WorkFilePath(kHeaderWorkFile)) from OutgoingHeader
// with WriteOutgoingHeaderFile, normalising To, Cc and Bcc in the block
// first. With show set, the lines (and a Bcc line, which the file never
// carries) are also written into the header window: `window` when given
// becomes the remembered one. Returns the number of header lines (6 plus one
// for each optional line present), or -1 after "Can't open temporary output
// file!\nMail Not Forwarded!".
int WriteHeaderFile(bool show, WinHandle window = 0);
// The lines shown in the header window by the last showing write.
const std::vector<std::string>& ShownHeaderLines();
// Writes those lines into the remembered header window again (after it
// changed size).
void ShowHeaderLinesAgain();
// The remembered header window (0: none).
WinHandle RememberedHeaderWindow();
void ForgetHeaderWindow();

// ---------------------------------------------------------------------------
// Address fields of the header dialog.

// A field as the dialog's Okay takes it over: each comma-separated element
// written `Name <address>`, `"Name" <address>` or `address (Name)` becomes
// its bare address; then every blank becomes a comma, so that a list of
// bare names separated by blanks becomes a list of recipients.
std::string CommaSeparate(const std::string& field);

enum class AddressCheck { Passed, Failed };
// The dialog's address check of one whole field: empty, remote (holds '@'
// or '!'), a local user of the password file, or the key of a personal or
// system alias (the field is then replaced by the alias's expansion).
// Failure: ErrorNotice "Local user '%s' not found" and a short tone.
AddressCheck CheckAddress(std::string& field);

// ---------------------------------------------------------------------------
// The header dialog and the header edit window.

// Runs "SendDlgBox" on OutgoingHeader; returns the item that closed it (617
// for Okay, after which the block holds the checked fields).
uint16_t RunHeaderDialog();
// The fields of OutgoingHeader the dialog shows, so that the user sees and
// may change them: To, Subject, Cc, Bcc, Return-Receipt-To, Reply-To,
// Organization, In-Reply-To. From and the X-Mailer line are not among them.
std::vector<std::string OutgoingHeader::*> HeaderDialogFields();
// The compose editor's " Edit Header": edits the block in place; Ctrl-Enter
// rewrites the header file and the header window, Esc leaves it unchanged.
// True when accepted.
bool RunHeaderEdit();

// The encryption user id picked with an alias is gAutoEncryptKey of
// compose/editor.h; the picker clears and sets it.

// ---------------------------------------------------------------------------
// Composition.

enum class ComposeMode { NewMessage, Reply };

// The enclosure made while the text was edited (the editor's import of a
// file fills it): its kind and its part files, work files in this process's
// work directory, part 1 first. The composition hands them to the send path
// and removes them when it ends.
using EnclosureState = EnclosureParts;

// What a composition hands over to each part of the composition's run.
struct ComposeState {
  ComposeMode mode = ComposeMode::NewMessage;
  MessageRef answered;       // reply mode: the message being answered
  bool sigAllowed = true;    // Send and Reply may carry a signature
  bool suppressSig = false;  // Forward sends without one
  EnclosureState enclosure;  // cleared when a composition starts
};
extern ComposeState gComposeState;

// The editor run of a composition: edits the body file in the rectangle and
// returns true when the user left with Exit (Saves) and the text changed.
using ComposeEditor =
    std::function<bool(const std::string& bodyFile, int top, int left, int bottom, int right)>;
void SetComposeEditor(ComposeEditor editor);

// What the composition calls above itself: the new-mail check of the main
// window after a composition. An empty hook does nothing.
struct ComposeHooks {
  std::function<void()> newMailCheck;
};
extern ComposeHooks gComposeHooks;

// The whole composition: header dialog, header file and window, the editor,
// sending, clean-up, the new-mail check. OutgoingHeader is prepared and
// gComposeState.mode set by the caller. True when the message was sent.
// Without a work directory of this process's own nothing is started: the
// notice says why.
bool ComposeMessage();
// Mail > Send: a new message.
void SendNewMessage();

// ---------------------------------------------------------------------------
// The personal alias file.

// One entry of the personal alias file as the picker reads it.
struct AliasEntry {
  std::string line;     // the trimmed line
  std::string address;  // the address part's first word
  std::string key;      // encryption user id (may be empty)
};
constexpr size_t kMaxPickerEntries = 50;
constexpr size_t kPickerWidth = 34;
// The picker's entries of the file: at most 50, comments skipped.
std::vector<AliasEntry> ReadAliasEntries(const std::string& aliasFile);
// The display copy of a line for the 34-column list.
std::string AliasDisplayText(const std::string& line);
// The entry "Use" picks for a row's text: address and encryption id.
AliasEntry PickAliasEntry(const std::vector<AliasEntry>& entries, const std::string& rowText);

// Runs UseAliasDlg; true when left with Use; address gets the chosen address.
bool RunAliasPicker(std::string& address);
// The message window's Add Alias: an entry for the sender of the message.
void AddAlias(const MessageRef& message);

// Registers the dialog handlers of this folder.
void RegisterComposeDialogs();
