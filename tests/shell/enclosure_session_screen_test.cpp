// An enclosure through the whole mailer on the memory screen, with the
// real editor and the splitting uuencoder fixture: Mail > Send, File >
// Import File of a binary file, uuencoded into parts, and what the
// composition does with the parts however the editor ends.
#include <sys/stat.h>

#include <filesystem>

#include "compose/compose.h"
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

}  // namespace
