// The configuration access layer: every setting of KOVALA.INI is read and
// written through these operations, which work on the configuration file
// registered at start-up (RegisterConfigFile).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Registers the configuration file (a DOS path). Drops the section cache.
void RegisterConfigFile(const std::string& dosPath);
const std::string& ConfigFilePath();

// The value, or dflt when the section or key is missing or the value empty;
// at most bufSize - 1 characters are kept.
void GetSetting(const char* section, const char* key, const char* dflt, char* buf, size_t bufSize);
std::string GetSetting(const std::string& section, const std::string& key, const std::string& dflt,
                       size_t bufSize);
// The value as a signed 16-bit number (leading digits; none gives 0), or dflt
// when the section or key is missing (a line without '=' counts as missing).
int16_t GetNumber(const std::string& section, const std::string& key, int16_t dflt);
// Sets the key and writes the section back at once, keeping KOVALA.BAK.
void PutSetting(const std::string& section, const std::string& key, const std::string& text);
void PutNumber(const std::string& section, const std::string& key, int value);
