// Appending to the mail files that other programs share: a mailbox (local
// delivery), the read file, the second file and the out file.
#pragma once
#include <string>

// Appends bytes to the file under its mail locks (dotlock and fcntl lock),
// after remembering its length: the write is checked and synced, and on any
// failure the file is cut back to that length, so that no reader ever finds
// half a message in it. A file whose last line has no line end gets a line
// feed first, so that the new message starts a line. Creates the file (mode 0660) and any missing
// directories. A symlink or a file with a second name is not written
// (errno ELOOP or EMLINK). Waits up to waitMs for a busy lock. Returns false with errno
// set (EWOULDBLOCK: the lock stayed busy) and reports nothing; the caller
// words the notice.
bool AppendToMailFile(const std::string& dosPath, const std::string& bytes, int waitMs = 10000);
