// The saved mark (status 40h, "S" in the list) that decoding gives the
// messages it used: those whose sections or PGP parts were collected, and a
// message whose decrypted file was saved. A message is marked only while
// the index still holds it where the command found it; its list row is
// redrawn (the shown message is marked with SetMessageStatus).
#pragma once
#include <cstdint>
#include <vector>

#include "mailbox/message_ref.h"

// The message of the index whose first line stands at `offset` of the
// mailbox, while the index still describes that mailbox. False when it
// holds no such message.
bool MessageRefAtOffset(const MailboxIdentity& mailbox, uint64_t offset, MessageRef& ref);

// Sets the saved flag (SetMessageStatus) of the messages that start at
// these offsets of the mailbox and redraws their rows; those the index no
// longer holds are passed over.
void MarkMessagesSaved(const MailboxIdentity& mailbox, const std::vector<uint64_t>& offsets);
