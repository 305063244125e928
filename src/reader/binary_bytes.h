// Telling binary data from text: an imported file (its first 128 bytes) and
// a decryption's result (its first 512) are binary when one byte is not
// text.
#pragma once
#include <cstddef>
#include <string_view>

constexpr size_t kImportTestBytes = 128;
constexpr size_t kDecryptedTestBytes = 512;

// False for tab, line feed, carriage return, Ctrl-Z and the codes 32 to 125;
// true for every other code, '~' (126) and DEL (127) among them.
bool IsBinaryByte(unsigned char c);

// True when one of the bytes is binary.
bool HoldsBinaryByte(std::string_view bytes);
