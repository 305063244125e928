// Enclosures and encryption in the compose editor: a binary file brought
// into the text uuencoded or encrypted (its part files each become a
// message of their own when the composition is sent), and the text, or its
// marked block, encrypted for a recipient.
//
// Every file made on the way lies in this process's private work directory
// (mode 0700), never in the shared spool directory: the uuencoder's parts
// ("$$$$.uue", "$$$$1.uue", ...), PGP's armour of an enclosure ("crypt."
// and the extension PGP adds), the plain text and the armour of Encrypt
// Message. The mailer makes its own files 0600 with O_EXCL | O_NOFOLLOW;
// the uuencoder and PGP run with umask 077, and what they leave is checked
// to be a plain file of this account's before it is used. An enclosure's
// parts live until the composition ends, sent or not (ComposeMessage
// removes them); Encrypt Message's files only while it runs; the work
// directory itself goes at exit and on a signal.
#pragma once
#include <string>

#include "compose/editor.h"
#include "support/pgp_encrypt.h"

// The uuencoder's output base and PGP's, in the work directory.
constexpr const char* kUuencodeBase = "$$$$.uue";
constexpr const char* kPgpEnclosureBase = "crypt.";

// The importBinaryFile hook: the box "File is a Binary File. UUencode it?"
// (40 columns; buttons 3158 uuencode, 3159 insert the file as it is, 3160
// or Esc nothing, "PGP" encrypt). A message carries one enclosure: a second
// one is refused with a notice, the first one's parts kept. Mail for an
// alias with an encryption id goes out encrypted: uuencoding is refused
// with a notice and the box asks again.
InsertedFile ImportBinaryFile(const std::string& file);

// The exitEnclosure hook: the composition's enclosure for Exit (Saves) with
// gAutoEncryptKey (a PGP one's first part read back from its file); and
// the sendPartAfterText hook, which makes the edited text a message of its
// own before the enclosure's parts.
ExitEnclosure EnclosureForExit();
void SendPartAfterText();

// Runs the uuencoder (Bin\UUENCODE with the words of UUENCODE_OPT, the file
// and the output base each one argument) and makes its part files the
// composition's enclosure; returns the first part to insert. A missing
// uuencoder (its failure report), a failed run, or no part written: a
// notice, nothing inserted, no enclosure.
InsertedFile UuencodeEnclosure(const std::string& file);

// Encrypts the file for a recipient (gAutoEncryptKey, or the " Encrypt a
// Message" prompt; Esc: nothing) with EnCrypt_dir\EnCrypt and EnCrypt_opt
// plus "-o" and the output base, the file on standard input; the armour
// files become the composition's enclosure and the first is returned to
// insert. A failure: the " Encrypt Error" box, nothing inserted.
InsertedFile EncryptEnclosure(const std::string& file);

// The encryptText hook: the text encrypted for recipient (given, else
// gAutoEncryptKey, else asked for) with EnCrypt_opt, the text on PGP's
// standard input, the armour from its standard output. False when the
// prompt was left with Esc or the encryption failed (after the " Encrypt
// Error" box saying why).
bool EncryptText(const std::string& recipient, const std::string& plain, std::string& armoured);

// The " Encrypt Error" box: the reason (when given) over "Unable to Encryt.
// Press a key....", until a key is pressed.
void EncryptErrorBox(const std::string& reason);

// Shared by the enclosure and Encrypt Message.
// The user id to encrypt to: `given`, else gAutoEncryptKey, else what the
// " Encrypt a Message" prompt gets, with the blanks around it cut (an alias
// entry's id keeps the blanks after its address). False after Esc or an
// empty answer.
bool EncryptRecipient(const std::string& given, std::string& recipient);
// The PGP run of the user's settings (EnCrypt_dir, EnCrypt, EnCrypt_opt)
// for run's recipient and files, on a cleared screen. True when PGP ran
// and succeeded; otherwise the " Encrypt Error" box has said why ("PGP
// missing", could not be started, failed with its exit status).
bool RunUserPgpEncrypt(PgpEncryptRun run);

// Installs the two hooks into the editor.
void RegisterEnclosures();
