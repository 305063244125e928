// A message of a mailbox copied out by its reference (the shell hands the
// reference of the message a window shows), through OpenMessage.
#pragma once
#include <cstdio>

#include "compose/compose.h"

// Copies the message (or its part), from its first line up to the next
// separator, the part's end or the end of the file, in pieces of at most 127
// characters. False when the message cannot be read (why says why; a
// mailbox that changed has had its notice).
bool CopyMessageToFile(const MessageRef& message, FILE* out, OpenRefusal* why);
