#include "config/tool_settings.h"

#include "config/settings.h"

DecodeSettings LoadDecodeSettings(const std::string& section) {
  DecodeSettings s;
  s.uudecode = GetSetting(section, "UUDECODE", kDefaultUudecode, kUudecodeSettingBuffer);
  s.uudecodeOpt = GetSetting(section, "UUDECODE_OPT", kDefaultUudecodeOpt, kUudecodeSettingBuffer);
  s.encryptDir = GetSetting(section, "EnCrypt_dir", kDefaultEncryptDir, kDecodeSettingBuffer);
  s.encrypt = GetSetting(section, "EnCrypt", kDefaultEncrypt, kDecodeSettingBuffer);
  s.decryptOpt = GetSetting(section, "DeCrypt_opt", kDefaultDecryptOpt, kDecodeSettingBuffer);
  s.decryptBeg = GetSetting(section, "DeCrypt_beg", kDefaultDecryptBeg, kDecodeSettingBuffer);
  s.decryptEnd = GetSetting(section, "DeCrypt_end", kDefaultDecryptEnd, kDecodeSettingBuffer);
  return s;
}

EncloseSettings LoadEncloseSettings(const std::string& section) {
  EncloseSettings s;
  s.uuencode = GetSetting(section, "UUENCODE", kDefaultUuencode, kEncloseSettingBuffer);
  s.uuencodeOpt = GetSetting(section, "UUENCODE_OPT", kDefaultUuencodeOpt, kEncloseSettingBuffer);
  s.encryptDir = GetSetting(section, "EnCrypt_dir", kDefaultEncryptDir, kEncloseSettingBuffer);
  s.encrypt = GetSetting(section, "EnCrypt", kDefaultEncrypt, kEncloseSettingBuffer);
  s.encryptOpt = GetSetting(section, "EnCrypt_opt", kDefaultEncryptOpt, kEncloseSettingBuffer);
  return s;
}

std::string PgpProgramPath(const std::string& encryptDir, const std::string& encrypt) {
  return encryptDir + "\\" + encrypt;
}
