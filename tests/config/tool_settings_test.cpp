/*
 * Checks how the tool settings are read from an INI file written by each test: what a missing or
 * empty key gives, and how much of a long value survives. Each test writes its text through
 * UseIni, which registers the file, and only then calls the loaders, which take a section name.
 * Decoding and enclosing share some keys but keep different lengths of them.
 */
#include "config/tool_settings.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "scratch_dir.h"

namespace {

struct ToolSettings : ::testing::Test {
  ScratchDir dir;
  // Runs before dir is destroyed, so no registration is left pointing into a removed directory.
  void TearDown() override { RegisterConfigFile(""); }
  void UseIni(const std::string& text) {
    dir.Write("KOVALA.INI", text);
    RegisterConfigFile(dir / "KOVALA.INI");
  }
};

TEST_F(ToolSettings, EveryKeyHasItsDefault) {
  UseIni("[User:bob]\r\nName=Bob\r\nUUDECODE=\r\n");
  DecodeSettings d = LoadDecodeSettings("User:bob");
  EXPECT_EQ(d.uudecode, "uudecode");  // empty: the default
  EXPECT_EQ(d.uudecodeOpt, " -i");
  EXPECT_EQ(d.encryptDir, "c:\\pgp");
  EXPECT_EQ(d.encrypt, "pgp.exe");
  EXPECT_EQ(d.decryptOpt, "-l -f -z%s +bat");
  EXPECT_EQ(d.decryptBeg, "-----begin pgp");
  EXPECT_EQ(d.decryptEnd, "-----end pgp");
  EncloseSettings e = LoadEncloseSettings("User:nobody");
  EXPECT_EQ(e.uuencode, "uuencode");
  EXPECT_EQ(e.uuencodeOpt, " -x %s %s");
  EXPECT_EQ(e.encryptDir, "c:\\pgp");
  EXPECT_EQ(e.encrypt, "pgp.exe");
  EXPECT_EQ(e.encryptOpt, "-fea %s");
  EXPECT_EQ(PgpProgramPath(e.encryptDir, e.encrypt), "c:\\pgp\\pgp.exe");
}

// An INI line holds at most 99 characters, so the 127-character settings
// keep whatever the line holds.
TEST_F(ToolSettings, DecodingKeeps63CharactersTheDecoderAndEnclosuresMore) {
  std::string x80(80, 'x'), y80(80, 'y');
  // The longest line here is UUDECODE_OPT= with its value, 13 + 80 = 93 characters, so the line
  // limit cuts nothing.
  UseIni("[User:bob]\r\nUUDECODE=" + y80 + "\r\nUUDECODE_OPT=" + y80 + "\r\nEnCrypt_dir=" + x80 +
         "\r\nEnCrypt=" + x80 + "\r\nDeCrypt_opt=" + x80 + "\r\nDeCrypt_beg=" + x80 +
         "\r\nDeCrypt_end=" + x80 + "\r\nEnCrypt_opt=" + y80 + "\r\nUUENCODE=" + y80 +
         "\r\nUUENCODE_OPT= \r\n");
  DecodeSettings d = LoadDecodeSettings("User:bob");
  EXPECT_EQ(d.uudecode, y80);
  EXPECT_EQ(d.uudecodeOpt, y80);
  for (const std::string* s :
       {&d.encryptDir, &d.encrypt, &d.decryptOpt, &d.decryptBeg, &d.decryptEnd})
    EXPECT_EQ(*s, std::string(63, 'x'));
  EncloseSettings e = LoadEncloseSettings("User:bob");
  // The same EnCrypt_dir value that decoding cut to 63 characters comes back here with all 80.
  EXPECT_EQ(e.encryptDir, x80);
  EXPECT_EQ(e.encryptOpt, y80);
  EXPECT_EQ(e.uuencode, y80);
  EXPECT_EQ(e.uuencodeOpt, " ");  // a blank is a value: no arguments at all
}

}  // namespace
