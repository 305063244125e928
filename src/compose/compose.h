// Composing mail: what this folder offers the others.
//
//   header        PrepareOutgoingHeader, WriteHeaderFile, the header
//                 dialog (RunHeaderDialog) and the header edit window
//                 (RunHeaderEdit)
//   addresses     CheckAddress, CommaSeparate, AcceptHeaderFields,
//                 AcceptHeaderItems
//   composition   ComposeMessage, SendNewMessage (Mail > Send); the message
//                 goes to the send path (send/send.h) as an OutgoingMessage
//   replies       StartReply (Reply, Reply-All, Reply-From), ForwardMessage,
//                 ImportMessage (the editor's Import Cur Msg / Oth Msg)
//   aliases       AddAlias, the alias picker (RunAliasPicker)
//   editor.h      the compose editor (RunEditor, with its commands, Print
//                 Message among them) and its reduced form for a decrypted
//                 text (ViewAndSaveEditor)
//   enclosures.h  a binary file imported uuencoded or encrypted, Encrypt
//                 Message (enclosure_parts.h: the encoder's part files)
//
// Messages read from a mailbox reach this folder as a MessageRef (mailbox/
// message_ref.h) handed over by the shell, never through the list's current
// message.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/edit_window.h"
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

// What an outgoing header is prepared for.
enum class OutgoingKind { NewMessage, Reply, ReplyAll, ReplyFrom, Forward };

// Fills OutgoingHeader, the whole block anew, for the kind:
//   every kind: From from the user name, the domain and the user's Name;
//     Reply-To from the user's Replyto or user@domain; Organization from the
//     user's section or User:dfltuser (a single blank when neither has one);
//     the X-Mailer line; the title of the header dialog.
//   new message: To, Cc, Bcc, Return-Receipt-To, In-Reply-To, Subject empty.
//   the replies and the forward start from `source`, the header of the
//     message the command was started from: its Subject, Bcc and
//     Return-Receipt-To, and its Message-Id as In-Reply-To.
//   replies: "Re:" in front of the subject unless it begins with it in any
//     case; To the message's Reply-To, or its sender when it has none or for
//     reply-from; Cc empty, or for reply-all the message's To and Cc
//     recipients as bare addresses.
//   forward: "Forward:" in front of the subject unless it begins with it in
//     any case; To, Cc and Bcc empty.
void PrepareOutgoingHeader(OutgoingKind kind, const ParsedHeader& source = ParsedHeader{});

// Writes the header file (WorkFilePath(kHeaderWorkFile)) from OutgoingHeader
// with WriteOutgoingHeaderFile, normalising To, Cc and Bcc in the block
// first. With show set, the lines (and a Bcc line, which the file never
// carries) are also written into the header window: `window` when given
// becomes the remembered one. Returns the number of header lines (6 plus one
// for each optional line present), or -1 after "Can't open temporary output
// file!" with the outcome line (what the failure means for the command) and
// the reason; the header file and the window then stay as they were.
int WriteHeaderFile(bool show, WinHandle window = 0,
                    const std::string& outcome = kHeaderNotForwarded);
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
// The address check of one field, element by element (the elements are
// separated by commas; empty ones are dropped): a remote address with its
// user and host or system parts (ShapeOfRecipient), a local user of the
// password file (also as user@Domain), the key of a personal or system alias
// (replaced in place by its expansion), or a mail list the user may use
// (MayUseMailList) that exists. On success the field holds the checked
// elements; on failure it is unchanged, after a notice naming the element
// ("Local user '%s' not found", "Address refused: ...", "Mail list '%s' not
// found", or the own-file refusal) and a short tone.
AddressCheck CheckAddress(std::string& field);

// What accepting a header window does to its fields, the same for the
// header dialog and the header edit window: the blank-to-comma step on To,
// Cc, Bcc and Reply-To, a short tone for an empty To or Subject, then
// CheckAddress on To, Cc, Bcc, Return-Receipt-To and Reply-To in this order
// (and the tone for a To that the check left without a recipient).
// Returns the field that failed (the window puts the focus there and stays
// open), or nullptr when the header holds the accepted fields.
std::string OutgoingHeader::*AcceptHeaderFields(OutgoingHeader& header);

// ---------------------------------------------------------------------------
// The header dialog and the header edit window.

// A dialog item that edits a field of OutgoingHeader.
struct HeaderFieldItem {
  uint16_t item;
  std::string OutgoingHeader::*field;
};
// Accepts what the items of the dialog that is open hold, as the header
// dialog's Okay and the header edit window's Ctrl-Enter do: their texts go
// into a copy of `header`, which AcceptHeaderFields checks. True with
// `header` holding the accepted fields; false, `header` unchanged, with the
// focus on the item of the field that failed (the window stays open).
bool AcceptHeaderItems(const HeaderFieldItem* items, size_t count, OutgoingHeader& header);

// Runs "SendDlgBox" on OutgoingHeader; returns the item that closed it (617
// for Okay, after which the block holds the checked fields).
uint16_t RunHeaderDialog();
// The fields of OutgoingHeader the dialog shows, so that the user sees and
// may change them: To, Subject, Cc, Bcc, Return-Receipt-To, Reply-To,
// Organization, In-Reply-To. From and the X-Mailer line are not among them.
std::vector<std::string OutgoingHeader::*> HeaderDialogFields();
// The compose editor's " Edit Header": edits the block's fields; Ctrl-Enter
// accepts them as the dialog's Okay does (AcceptHeaderFields; a refusal
// keeps the window open) and rewrites the header file and the header
// window, Esc leaves the block unchanged. True when accepted and written; a
// rewrite that fails (reported) leaves the block, the header file and the
// window as they were.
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
  MessageRef answered;  // reply mode: the message being answered
  // Reply mode: the text sent answers `answered`. Not so when the header of
  // an unfinished composition that answered something else came back.
  bool answersAnswered = true;
  bool sigAllowed = true;    // Send and Reply may carry a signature
  bool suppressSig = false;  // Forward sends without one
  EnclosureState enclosure;  // cleared when a composition starts
  // Who has this message from a send of it that was cut short (brought back
  // with its checkpoint): the send gives them no second copy.
  std::vector<std::string> alreadySent;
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
// Replies, forwards and imported messages.
//
// Each takes the message the command was started from (a message of the
// list or of the message window, or a part of a digest: a MessageRef with a
// part range) and its header (for a digest part, the part's author and
// subject), never whatever the list has selected meanwhile.

enum class ReplyKind { Reply, ReplyAll, ReplyFrom };

// Reply, Reply-All, Reply-From: the header prepared from `header`, then
// ComposeMessage in reply mode, whose reference window shows `answered`.
// When the message was sent (Exit (Saves)), the replied mark goes on
// answered's record and its list row is redrawn (refused with the "changed
// on disk" notice when the index no longer holds it); not when the header
// sent was an unfinished composition's, brought back from its checkpoint,
// whose In-Reply-To names another message. True when sent.
bool StartReply(ReplyKind kind, const MessageRef& answered, const ParsedHeader& header);

// Forward: the header prepared from `header` and the header dialog (help
// 202); after Okay the message is copied in the forward style into the body
// file, the header file written silently and the message sent without a
// signature; then the forwarded mark goes on message's record. Failures:
// "Can't open mailbox!", the body file (catalogue 3079), a mailbox that
// changed since it was read (its own notice); nothing is sent then and
// nothing marked. True when sent.
bool ForwardMessage(const MessageRef& message, const ParsedHeader& header);

// The editor's Import Cur Msg (number 0) and Import Oth Msg: asks how to
// bring the message in (quoted with its header, quoted text only, or as it
// is) and copies it into the text of the edit window at its cursor (one
// undo step); false when the user cancelled or nothing could be copied (a
// notice says why). Number 0 is the composition's current message (the one answered, in a
// new message the list's current message); another number names a message
// of the mailbox by its number; one past the last is refused with a
// notice. No current message changes.
bool ImportMessage(EditHandle h, uint32_t number);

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
