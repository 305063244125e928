// The configuration access layer: every setting of KOVALA.INI is read and
// written through these operations, which work on the configuration file
// registered at start-up (RegisterConfigFile).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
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
// Sets the key and writes it into the file at once, keeping KOVALA.BAK.
// When the file cannot be written the setting changes in memory only and
// the failure goes to the report installed below.
void PutSetting(const std::string& section, const std::string& key, const std::string& text);
void PutNumber(const std::string& section, const std::string& key, int value);
// Installed by the layer that shows notices: says why a setting could not
// be written (the text names the file and the system's reason).
void SetSettingsWriteReport(std::function<void(const std::string&)> report);
