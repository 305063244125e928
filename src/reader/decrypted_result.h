// What a decryption gave: nothing, text to show between the text around
// the block, or a binary file to save, and the name its sender gave it.
#pragma once
#include <cstdio>
#include <string>

constexpr const char* kNoDecryptedTextNotice = "No decrypted text.";

enum class DecryptedKind { None, Text, Binary };

// Reads the first 512 bytes of the decrypted data (from its start): None
// when there are none, Binary when one of them is binary (binary_bytes.h),
// else Text. The stream is left at its start.
DecryptedKind ClassifyDecrypted(FILE* decrypted);

// The name the PGP program reports in its messages: between the first two
// single quotes of the first line that begins with "Original" (case
// ignored), made a bare file name (it comes from the sender). "" when no
// such line or no name.
std::string OriginalFileName(FILE* errors);

// Joins the text before the block, the decrypted text and the text after
// it into out, every line kept, short and empty ones included (a missing
// part, nullptr, counts as empty). When the decrypted text does not end
// with a line end, one is put in so that the text after starts a line of
// its own. False when a write failed.
bool JoinDecryptedText(FILE* before, FILE* decrypted, FILE* after, FILE* out);
