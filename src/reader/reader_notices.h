// The notices that several commands of this folder give in the same words.
#pragma once
#include <string>

// "Can't open: PATH as mailbox": the mailbox a message was read from cannot
// be opened or read again (Save, PipeItem, Uudecode, the digest's author).
void ReportUnopenableMailbox(const std::string& path);

// A work file that cannot be made or written: its path and the reason for
// error (Uudecode, Decrypt).
void ReportUnwritableWorkFile(const std::string& path, int error);
