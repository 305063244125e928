// An enclosure through the whole mailer on the memory screen, with the
// real editor and the splitting uuencoder fixture: Mail > Send, File >
// Import File of a binary file, uuencoded into parts, and what the
// composition does with the parts however the editor ends.
#include <sys/stat.h>

#include <filesystem>

#include "compose/compose.h"
#include "gnupg_fixture.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "mailbox/outgoing_header.h"
#include "scoped_env.h"
#include "shell/mailer_run.h"
#include "support/work_files.h"

namespace {

class EnclosureSession : public MailerRun {
 protected:
  ScopedEnv lines{"KV_UUENCODE_LINES", "9"};        // 1000 bytes: three parts
  std::vector<std::vector<std::string>> workFiles;  // taken with F7
  std::string subjectAfter;

  void SetUp() override {
    MailerRun::SetUp();
    setenv("TMPDIR", dir.path.c_str(), 1);
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\nSite=mysite\r\nDomain=my.dom\r\n",
             "\r\n[User:bob]\r\nName=Bob Tester\r\nSaveOut=1\r\n");
    dir.Write("kovala/sequence", std::string("\x10\x00", 2));
    dir.Write("kovala/systems", "");
    dir.Write("kovala/alias", "");
    dir.Write("kovala/domain", "");
    dir.Write("kovala/perms", "");
    const char* src = getenv("KV_SOURCE_DIR");
    dir.Write("bin/uuencode", ScratchDir::ReadFile(std::string(src ? src : KV_SOURCE_DIR) +
                                                   "/tests/fixtures/tools/uuencode"));
    chmod((dir / "bin/uuencode").c_str(), 0755);
    std::string bytes(1000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + 1);
    dir.Write("data.bin", bytes);
    extraSetup = [this] {
      BindKey(kKeyF7, [this] {
        std::vector<std::string> names;
        for (const std::string& n : ScratchDir::FilesAt(WorkDirectory()))
          if (n.find(".uue") != std::string::npos) names.push_back(n);
        workFiles.push_back(names);
      });
      gComposeHooks.newMailCheck = [this] { subjectAfter = gOutgoingHeader.subject; };
    };
  }
  void TearDown() override {
    BindKey(kKeyF7, nullptr);
    unsetenv("TMPDIR");
    MailerRun::TearDown();
  }
  // Mail > Send to root with the subject Files, the binary file imported
  // and uuencoded into the text below "See the parts:"; then `end`.
  std::string Compose(const std::string& end) {
    return "<A-m>sroot<Tab>Files<Enter>See the parts:<Enter><A-f>f" + dir.path +
           "/data.bin<Enter>y" + end + "<F7><F10>x";
  }
};

std::vector<std::string> Records(const std::string& mailbox) {
  std::vector<std::string> records;
  size_t pos = 0;
  while ((pos = mailbox.find("\x01\x01\x01\n", pos)) != std::string::npos) {
    size_t next = mailbox.find("\x01\x01\x01\n", pos + 4);
    records.push_back(mailbox.substr(pos + 4, next == std::string::npos ? next : next - pos - 4));
    pos += 4;
  }
  return records;
}

std::string BodyOf(const std::string& record) {
  size_t at = record.find("\n\n");
  return at == std::string::npos ? "" : record.substr(at + 2);
}

// The parts go out as three messages in order, "(Part k of 3)", the first
// with the text written around part 1; the subject typed is the one the
// composition has afterwards, and the part files are gone with it.
TEST_F(EnclosureSession, AnImportedFileGoesOutInPartsInOrder) {
  std::vector<std::string> parts;
  extraSetup = [this, &parts, inner = extraSetup] {
    inner();
    // Alt-F12 in the editor: the parts as the import left them.
    BindKey(kKeyAltF12, [&parts] {
      for (const std::string& f : gComposeState.enclosure.files)
        parts.push_back(ScratchDir::ReadFile(f));
    });
  };
  EXPECT_EQ(Run(Compose("<A-F12><A-f>x")), 0);
  BindKey(kKeyAltF12, nullptr);
  ASSERT_EQ(parts.size(), 3u);
  std::vector<std::string> records = Records(dir.Read("mail/root"));
  ASSERT_EQ(records.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_NE(records[k].find("\nSubject: Files (Part " + std::to_string(k + 1) + " of 3)\n"),
              std::string::npos)
        << records[k];
    EXPECT_EQ(parts[k].rfind("section " + std::to_string(k + 1) + " of 3 of file data.bin", 0), 0u);
  }
  EXPECT_EQ(BodyOf(records[0]), "See the parts:\n" + parts[0] + "\n");
  EXPECT_EQ(BodyOf(records[1]), parts[1]);
  EXPECT_EQ(BodyOf(records[2]), parts[2]);
  EXPECT_EQ(subjectAfter, "Files");
  ASSERT_EQ(workFiles.size(), 1u);
  EXPECT_TRUE(workFiles[0].empty()) << workFiles[0].front();
  EXPECT_NE(dir.Read("users/bob/OUTFILE.ML").find("[partial uuencoded file saved]"),
            std::string::npos);
}

// Quit and Alt-X send nothing and take the part files with them.
TEST_F(EnclosureSession, ThePartsGoWhenTheMessageIsAbandoned) {
  for (const char* end : {"<A-f>qy", "<A-x>"}) {
    SCOPED_TRACE(end);
    workFiles.clear();
    EXPECT_EQ(Run(Compose(end)), 0);
    ASSERT_EQ(workFiles.size(), 1u);
    EXPECT_TRUE(workFiles[0].empty()) << workFiles[0].front();
    EXPECT_FALSE(dir.Exists("mail/root"));
  }
}

// Mail for an alias that carries an encryption id, with a binary file
// enclosed as PGP, through the whole mailer and the real tools: Exit
// (Saves) encrypts what was written, never the enclosure's armour, and the
// recipient decrypts the text from message 1 and the file from a part
// message. Several parts (the PGP 2.x-style fixture): the text's block and
// part 1 in message 1. One part (pgpgpg): the text, then the part, each a
// message of its own.
class EncryptedEnclosure : public MailerRun {
 protected:
  GnupgFixture gpg;
  std::string bytes = std::string(1500, '\0');

  void SetUp() override {
    MailerRun::SetUp();
    setenv("TMPDIR", dir.path.c_str(), 1);
    dir.Write("kovala/sequence", std::string("\x10\x00", 2));
    for (const char* f : {"kovala/systems", "kovala/alias", "kovala/domain", "kovala/perms"})
      dir.Write(f, "");
    dir.Write("users/bob/alias", "tuuli   root   testa@kovala.example\r\n");
    uint32_t x = 2463534242u;
    for (char& c : bytes) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      c = char(x >> 24);
    }
    dir.Write("data.bin", bytes);
    extraSetup = [this] { BindKey(kKeyAltF12, [this] { shots.push_back(ScreenText()); }); };
  }
  void TearDown() override {
    BindKey(kKeyAltF12, nullptr);
    unsetenv("TMPDIR");
    MailerRun::TearDown();
  }
  void Settings(const std::string& pgp) {
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\nSite=mysite\r\nDomain=my.dom\r\n",
             "\r\n[User:bob]\r\nName=Bob Tester\r\nSaveOut=0\r\n" + pgp);
  }
  static std::string Tools(const std::string& sub) {
    const char* src = getenv("KV_SOURCE_DIR");
    return std::string(src ? src : KV_SOURCE_DIR) + sub;
  }
  // Bob writes to tuuli (root, with testa's key) through the alias
  // picker, the file enclosed as PGP below the text; the messages root
  // got.
  std::vector<std::string> Send() {
    EXPECT_EQ(Run("<A-m>s<A-a><Enter><Tab>Photo<Enter>Dear Tuuli,<Enter>the photo:<Enter><A-f>f" +
                  dir.path + "/data.bin<Enter>p<A-f>x<F10>x"),
              0);
    return Records(dir.Read("mail/root"));
  }
  // The recipient's side: the messages in bob's mailbox (bob holds testa's
  // key here); message 1 decrypted and shown, then message `part`
  // decrypted and its file saved as got.bin.
  void Decrypt(const std::vector<std::string>& records, int part) {
    std::string box;
    for (const std::string& r : records) box += "\x01\x01\x01\n" + r;
    dir.Write("mail/bob", box);
    shots.clear();
    std::string down;
    for (int k = 1; k < part; ++k) down += "<Down>";
    EXPECT_EQ(Run("<A-r><A-f>d" + std::string(GnupgFixture::kTestaPhrase) +
                  "<Enter><A-F12><A-x><Esc>" + down + "<A-r><A-f>d" + GnupgFixture::kTestaPhrase +
                  "<Enter><C-y>got.bin<Enter><Esc><F10>x"),
              0);
  }
};

TEST_F(EncryptedEnclosure, TheRecipientDecryptsTheTextAndTheFile) {
  Settings("EnCrypt_dir=" + Tools("/tests/fixtures/tools") +
           "\r\nEnCrypt=pgp2\r\nEnCrypt_opt=-fea %s +armorlines=10\r\n");
  std::vector<std::string> records = Send();
  ASSERT_EQ(records.size(), 4u);
  for (size_t k = 0; k < records.size(); ++k)
    EXPECT_NE(records[k].find("\nSubject: Photo (Part " + std::to_string(k + 1) + " of 4)\n"),
              std::string::npos);
  const std::string first = BodyOf(records[0]);
  EXPECT_EQ(first.rfind("-----BEGIN PGP MESSAGE-----\n", 0), 0u) << first;
  EXPECT_NE(first.find("-----END PGP MESSAGE-----\n\n-----BEGIN PGP MESSAGE, PART 01/04-----\n"),
            std::string::npos)
      << first;
  EXPECT_EQ(first.find("Dear Tuuli"), std::string::npos);
  Decrypt(records, 3);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_TRUE(Shot(0, "Dear Tuuli,")) << shots[0];
  EXPECT_TRUE(Shot(0, "the photo:"));
  EXPECT_TRUE(dir.Read("users/bob/got.bin") == bytes);
}

TEST_F(EncryptedEnclosure, AnOnlyPartGoesAfterTheTextInAMessageOfItsOwn) {
  Settings("EnCrypt_dir=" + Tools("/demo/bin") + "\r\nEnCrypt=pgp\r\n");
  std::vector<std::string> records = Send();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_NE(records[0].find("\nSubject: Photo (Part 1 of 2)\n"), std::string::npos);
  EXPECT_NE(records[1].find("\nSubject: Photo (Part 2 of 2)\n"), std::string::npos);
  for (const std::string& r : records) {
    EXPECT_EQ(BodyOf(r).rfind("-----BEGIN PGP MESSAGE-----\n", 0), 0u) << r;
    EXPECT_EQ(r.find("Dear Tuuli"), std::string::npos);
  }
  Decrypt(records, 2);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_TRUE(Shot(0, "Dear Tuuli,")) << shots[0];
  EXPECT_TRUE(dir.Read("users/bob/got.bin") == bytes);
}

}  // namespace
