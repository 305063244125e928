// A message of a mailbox read by its reference (the shell hands the
// reference of the message a window shows), through OpenMessage.
#pragma once
#include <cstdio>

#include "compose/compose.h"

// Parses the message's header into OutgoingHeader (cleared first), the
// sender worked out. False when the message cannot be read (why says why;
// a mailbox that changed has had its notice).
bool ParseMessageHeader(const MessageRef& message, OpenRefusal* why);
// Copies the message, from its first line up to the next separator or the
// end of the file, in pieces of at most 127 characters. False as above.
bool CopyMessageToFile(const MessageRef& message, FILE* out, OpenRefusal* why);
