// The settings of the outside programs that decode and encode: the
// uudecoder and uuencoder, and the PGP program with its option texts and
// the lines that mark a PGP block. Read from the user's section, each with
// its default; an empty value gives the default.
#pragma once
#include <cstddef>
#include <string>

constexpr const char* kDefaultUudecode = "uudecode";
constexpr const char* kDefaultUudecodeOpt = " -i";
constexpr const char* kDefaultUuencode = "uuencode";
constexpr const char* kDefaultUuencodeOpt = " -x %s %s";
constexpr const char* kDefaultEncryptDir = "c:\\pgp";
constexpr const char* kDefaultEncrypt = "pgp.exe";
constexpr const char* kDefaultEncryptOpt = "-fea %s";
constexpr const char* kDefaultDecryptOpt = "-l -f -z%s +bat";
constexpr const char* kDefaultDecryptBeg = "-----begin pgp";
constexpr const char* kDefaultDecryptEnd = "-----end pgp";

// Decoding keeps at most 63 characters of each text, the uudecoder's name
// and options 127; enclosures and encryption keep 127 of each.
constexpr size_t kDecodeSettingBuffer = 64;
constexpr size_t kUudecodeSettingBuffer = 128;
constexpr size_t kEncloseSettingBuffer = 128;

// What a decoding (Uudecode, Decrypt) reads.
struct DecodeSettings {
  std::string uudecode, uudecodeOpt;   // UUDECODE, UUDECODE_OPT
  std::string encryptDir, encrypt;     // EnCrypt_dir, EnCrypt
  std::string decryptOpt;              // DeCrypt_opt
  std::string decryptBeg, decryptEnd;  // DeCrypt_beg, DeCrypt_end
};

// What an enclosure or an encryption (Import File, Encrypt Message) reads.
struct EncloseSettings {
  std::string uuencode, uuencodeOpt;  // UUENCODE, UUENCODE_OPT
  std::string encryptDir, encrypt;    // EnCrypt_dir, EnCrypt
  std::string encryptOpt;             // EnCrypt_opt
};

DecodeSettings LoadDecodeSettings(const std::string& userSection);
EncloseSettings LoadEncloseSettings(const std::string& userSection);

// The PGP program: the EnCrypt name in the EnCrypt_dir directory.
std::string PgpProgramPath(const std::string& encryptDir, const std::string& encrypt);
