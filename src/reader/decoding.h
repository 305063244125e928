// Decoding what the shown message holds: Uudecode (File > Uudecode of the
// message window, 536, and of the digest window, 537) and Decrypt (File >
// Decrypt, 539). Each takes the message it acts on; the windows pass the
// message they show.
#pragma once
#include <functional>
#include <string>

#include "mailbox/message_ref.h"

// Uudecode: the uuencoded file the message holds, or, when the message is
// one numbered section of a file sent in several messages, all sections of
// that file collected from the whole mailbox in the order of their numbers,
// is handed to the uudecoder (UUDECODE in Bin, with UUDECODE_OPT) in the
// user's own directory (User under u_dir, made when missing). The decoder
// writes into the private work directory only; each file is then put in the
// user's directory under the bare name its "begin" line gives (a file that
// stands there is replaced only after a question). A missing section stops
// the decode with "Missing section: %d of %d": nothing is decoded. The
// messages whose sections were used get the saved mark once the file is
// saved. encodedStartLine is the line the message window remembered
// (EncodedStartLine); the form without it finds the line itself in the
// message (or the part) ref names, for the digest window.
void Uudecode(const MessageRef& ref, const std::string& encodedStartLine);
void Uudecode(const MessageRef& ref);

// Decrypt: asks for the pass phrase ("DecryptDlg", not echoed), runs the PGP
// program (EnCrypt in EnCrypt_dir) on the message's PGP block (all parts of
// a multi-part message collected from the mailbox), the phrase on a pipe
// and never on a command line, in a file or on the screen. A text result is
// shown between the text around the block in the view window of decrypted
// text; a binary one is offered for saving ("BinarySave", the name the PGP
// program reports proposed in the user's directory). Every work file is
// removed on every way out.
void Decrypt(const MessageRef& ref);

// The view window of decrypted text lies above the reader (it is the
// compose editor's reduced form): the layer that has it installs the hook.
// It shows the file until the user quits it; without a hook the text is not
// shown.
struct DecodingHooks {
  std::function<void(const std::string& textFile)> viewDecryptedText;
};
extern DecodingHooks gDecodingHooks;
