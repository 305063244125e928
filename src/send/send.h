// Sending mail: what this folder offers the composition above it.
//
//   the message    OutgoingMessage, SendMessage and what it returns
//   header file    WriteOutgoingHeaderFile, HeaderRecipientList,
//                  HeaderDateText, MessageIdText
//   delivery       DeliverLocally
//   signature      AttachSignature, PickQuote, ConfirmQuote
//   From lines     RewriteFromLines
//   saved copy     SaveOutgoingCopy
//
// The composition prepares the message and its files and hands them over as
// one OutgoingMessage value; everything from there on (signature,
// resolution, local delivery, queuing, the saved copy, the dead letter after
// a send that stopped half way) happens here and is reported back per
// recipient. The spool's failures come back as values, and the program ends
// once, here, after the message is kept.
#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "mailbox/outgoing_header.h"
#include "spool/spool.h"

// ---------------------------------------------------------------------------
// The message handed over.

struct RecipientLists {
  std::string to, cc, bcc;  // each reduced to bare addresses separated by ','
};

// Whether the user's signature goes under the text: Send and Reply sign as
// the UseSig setting says; Forward never signs.
enum class SignatureChoice { AsUseSigSays, Never };

// An enclosure made while the text was edited: its parts as work files, in
// order, part 1 first. The edited text holds part 1 (inserted where the
// user put it, with the text written around it) and goes out in its place;
// the files of the later parts follow it. The kind says what the saved
// copy notes of each part.
struct EnclosureParts {
  enum class Kind { None, Uuencoded, Pgp } kind = Kind::None;
  std::vector<std::string> files;
  // The edited text holds no part: it goes out first as a message of its
  // own, and every part file follows it (a text encrypted for its
  // recipient, before a PGP enclosure's only part).
  bool textAlone = false;
};

enum class RecipientField { To, Cc, Bcc };

// What a send tells, as it goes, of who has the message, so that a send cut
// short (a kill, a crash) can be taken up again without second copies.
struct SendRecord {
  enum class Kind {
    Element,  // an element of a list was resolved: it stands for `recipients` recipients
    Sent,     // one recipient of an element has the message (delivered, queued, or had it)
  } kind = Kind::Sent;
  RecipientField field = RecipientField::To;
  size_t index = 0;       // the element's place in RecipientListElements, from 0
  std::string element;    // Element: the element's text
  size_t recipients = 0;  // Element
  std::string key;        // Sent: "L login", or "Q system address-at-that-system"
  std::string shown;      // Sent: how to name the recipient to the user
};

// The elements of a recipient list as a send numbers them (SendRecord's
// index): the texts between its commas, empty ones passed over.
std::vector<std::string> RecipientListElements(const std::string& list);

struct OutgoingMessage {
  OutgoingHeader header;  // the block the header file was written from
  MessageFiles files;     // the header file and the body file (the edited text)
  RecipientLists recipients;
  SignatureChoice signature = SignatureChoice::AsUseSigSays;
  EnclosureParts enclosure;
  // Told each element resolved and each recipient who has the message (for
  // a message in parts, while its last part is sent); may be empty.
  std::function<void(const SendRecord&)> record;
  // Keys (as SendRecord's) of recipients who have this message from an
  // earlier send of it: they get no second copy.
  std::vector<std::string> alreadySent;
  // A last line for the box that names refused recipients: what the user
  // can do next ("" for none).
  std::string afterRefusal;
};

// ---------------------------------------------------------------------------
// What a send did.

enum class RecipientFate {
  Delivered,  // in the local mailbox
  Queued,     // a spool job carries it
  Refused,    // reported and left out (not a local user, no route, a mailbox that is a link)
  NotSent,    // the send stopped before it was this recipient's turn, or at it
};

struct RecipientOutcome {
  std::string recipient;  // the login, or the address as the report names it
  std::string system;     // the neighbour system of a remote recipient ("" for local ones)
  RecipientFate fate = RecipientFate::NotSent;
  int part = 0;  // the enclosure part (from 1) it belongs to; 0 without parts
};

struct SendReport {
  std::vector<RecipientOutcome> recipients;  // in the order they were handled
  // A failure stopped the send: the message was kept (keptIn, "" when even
  // that failed), the user was told who got it and who did not, and the
  // program was ended with exitStatus (tests let the exit return).
  bool stopped = false;
  int exitStatus = 0;
  std::string keptIn;
};

// Sends the message: once, or, with an enclosure, one message per part (and
// one for a text alone before them) whose
// subject ends in " (Part k of N)" and whose header file is written anew
// (its own Date and Message-ID); the header block handed over is left as it
// was. Each message: the signature (SignatureChoice and UseSig), then To, Cc
// and Bcc in turn resolved, local recipients delivered at once, the remote
// ones queued per system with their From lines rewritten, and the saved
// copy. Each person gets one copy: a login once, from the first list that
// names it (so with a Bcc line only when no To or Cc names it), and an
// address once per system as its rmail gets it after routing and rewriting.
// When a recipient is refused (not a local user, no route, a mailbox that
// is a link), the others still get the message, it is appended to
// dead.letter in the user's folder with the names of those who did not get
// it (an "X-Not-Sent-To:" line), and one box names who got it and who did
// not; the program goes on. When the send stops half way (a mailbox or a
// spool file that cannot be written, the job counter, a broken domain
// file), the message is appended to dead.letter (or its work directory
// kept), a notice names who got it and who did not, and the program ends
// with status 1 through the spool's exit function; no later part is sent.
SendReport SendMessage(const OutgoingMessage& message);
// Whether every recipient of a report got the message.
bool EveryoneGotIt(const SendReport& report);

// ---------------------------------------------------------------------------
// The header file.

// The date text of both date lines: "%a, %d %b %y %H:%M %Z" of local time.
std::string HeaderDateText(time_t when);
// The Message-ID: the job number (signed 16-bit, at least four digits), then
// the time and the process id, which make it unique also after the counter
// has gone round: "<0042.20261224093000.4711@my.dom>".
std::string MessageIdText(uint16_t number, time_t when, const std::string& domain);

// What a header file that cannot be written means, in the notice.
constexpr const char* kHeaderNotForwarded = "Mail Not Forwarded!";

// An address list as a header line shows it: each mail list (a file's path,
// which must not go out and which nobody could answer to) as the group
// MailListGroup names, "everyone: ;"; the send still reads the list.
std::string HeaderRecipientList(const std::string& list);

// Writes the header file at path from the header block as it stands (its
// address lists already normalised, mail lists shown by
// HeaderRecipientList): the "From " line, To, Subject, Date,
// From, Reply-To, the optional lines, the X-Mailer line and a Message-ID
// with the next job number. Bcc is never written. When shown is given it
// gets the lines the header window shows (the Bcc line among them; not the
// X-Mailer and Message-ID lines). The file is written under a name of its
// own and renamed over path only when whole, so a failure leaves the header
// file as it was. Returns the number of header lines (6 plus one for each
// optional line present, Bcc counted), or -1 after the notice
// "Can't open temporary output file!" (or "Can't write ..."), the outcome
// line, and the path with the system's reason (the job counter's failure
// ends the program).
int WriteOutgoingHeaderFile(const OutgoingHeader& header, const std::string& path,
                            std::vector<std::string>* shown = nullptr,
                            const std::string& outcome = kHeaderNotForwarded);

// ---------------------------------------------------------------------------
// The steps of a send, each on its own.

struct LocalDeliveryResult {
  enum class Kind { Delivered, Refused, Failed } kind = Kind::Refused;
  std::string name;  // the login it went to, or the refused address (made visible)
};
// Appends the message to a local user's mailbox as a record (with the line
// "Bcc: login" when bcc is set). Only a login of the password file gets mail.
// Refused (reported): not a local user, or a mailbox that is a link or has a
// second name. Failed (reported): the header or the body file cannot be
// read, or the mailbox cannot be written; nothing was appended, and the send
// must stop.
LocalDeliveryResult DeliverLocally(const std::string& address, const MessageFiles& files, bool bcc);
// The login a local address delivers to, as the password file spells it;
// "" when it names no login (nothing is reported).
std::string LocalLogin(const std::string& address);

// Appends the user's signature (SigFile, SigHeader, SigSize; "$rand=" lines
// take a quote) to the body file. Every failure is a notice; the message is
// then sent without a signature.
void AttachSignature(const std::string& bodyFile);
// Writes one quote of the quote file named by spec ('?' in front: ask) to out.
void PickQuote(const std::string& spec, FILE* out);
// The quote window of PickQuote: shows quote number k and waits for Y, N,
// Enter (Y) or Esc; returns 'Y', 'N' or 27.
int ConfirmQuote(int k, const std::vector<std::string>& lines);

// The header file a system's job carries: files.header itself, or a
// rewritten copy (the work file kFromRewriteWorkFile) with MYNAME/MYDOMAIN
// of the perms file and the rfc From: line.
std::string RewriteFromLines(const std::string& headerFile, const std::string& system);

// What the saved copy holds of the body.
enum class SavedBody { Whole, PartOfUuencodedSend, PartOfPgpSend };
// Appends the message to the user's out file as a record (unless "Save
// Outgoing Mail?" is No), with the line "Bcc: " and the Bcc list when it is
// not empty, so the sender sees whom it went to blind; a part of a split
// send keeps its first 20 lines and says so. Failures: FileErrorNotice with
// the file's name when it cannot be opened; a failed lock, write or sync is
// told as "Unable to write the file" (lock, sync) with the name and the
// reason.
void SaveOutgoingCopy(const MessageFiles& files, SavedBody body, const std::string& bcc);
