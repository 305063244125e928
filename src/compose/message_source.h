// A message of a mailbox read by its record (the shell hands the record of
// the message a window shows).
#pragma once
#include <cstdio>

#include "compose/compose.h"

// Parses the message's header into OutgoingHeader (cleared first), the
// sender worked out. False when the mailbox cannot be opened.
bool ParseMessageHeader(const MessageRef& message);
// Copies the message, from its first line up to the next separator or the
// end of the file, in pieces of at most 127 characters. False when the
// mailbox cannot be opened.
bool CopyMessageToFile(const MessageRef& message, FILE* out);
