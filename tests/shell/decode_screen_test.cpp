// Decrypt and Uudecode from the message window, the whole mailer on the
// memory screen, with the real tools: GnuPG through pgpgpg (and the PGP
// 2.x-style fixture front end where multi-part armour and the "Original"
// line are needed) under throwaway keys, sharutils' uudecode.
#include <sys/stat.h>

#include <filesystem>

#include "gnupg_fixture.h"
#include "kit/keys.h"
#include "shell/mailer_run.h"
#include "support/work_files.h"
#include "working_dir.h"

namespace {

std::string SourceDir() {
  const char* src = getenv("KV_SOURCE_DIR");
  return src ? src : KV_SOURCE_DIR;
}

std::string Message(const std::string& subject, const std::string& body) {
  return "\x01\x01\x01\nFrom: alice@wonder.example\nTo: bob\nSubject: " + subject + "\n\n" + body;
}

// Bytes that do not compress (so that armour of them has several parts).
std::string Binary(size_t size, uint32_t seed) {
  std::string bytes;
  uint32_t x = seed;
  for (size_t i = 0; i < size; ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    bytes += char(x);
  }
  return bytes;
}

class DecodeScreen : public MailerRun {
 protected:
  GnupgFixture gpg;
  // The work directory's files, taken with Ctrl-F12 while the mailer runs;
  // screens with Alt-F12 (no key of the editor windows, unlike F11).
  std::vector<std::vector<std::string>> workFiles;

  void SetUp() override {
    MailerRun::SetUp();
    dir.Write("users/bob/.keep", "");
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::create_symlink(SourceDir() + "/demo/bin/uudecode", dir / "bin/uudecode");
    extraSetup = [this] {
      BindKey(kKeyCtrlF12, [this] { workFiles.push_back(ScratchDir::FilesAt(WorkDirectory())); });
      BindKey(kKeyAltF12, [this] { shots.push_back(ScreenText()); });
    };
  }
  // The mailbox and bob's settings: PGP is the demo installation's wrapper
  // over pgpgpg (it takes the default option text) unless one is given.
  void Mailbox(const std::string& bytes, const std::string& pgpSettings = "") {
    dir.Write("mail/bob", bytes);
    std::string pgp = pgpSettings.empty()
                          ? "EnCrypt_dir=" + SourceDir() + "/demo/bin\r\nEnCrypt=pgp\r\n"
                          : pgpSettings;
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n", "\r\n[User:bob]\r\n" + pgp);
  }
  std::string FixturePgp() const {
    return "EnCrypt_dir=" + SourceDir() + "/tests/fixtures/tools\r\nEnCrypt=pgp2\r\n";
  }
  std::string Phrase() const { return GnupgFixture::kTestaPhrase; }
};

// A PGP block in the middle of a message: the text before and after it is
// shown around the decrypted text, whose short and empty lines all stay.
// The phrase (blanks and a comma in it) is in no file, and no work file is
// left once the window is closed.
TEST_F(DecodeScreen, ATextBlockIsShownWithTheTextAroundIt) {
  std::string armour = gpg.Encrypt("The key\n\nis\nunder the stone.\n", GnupgFixture::kTesta);
  Mailbox(Message("shed", "Hi Bob,\n\n" + armour + "Bye.\nA.\n"));
  EXPECT_EQ(Run("<A-r><A-f>d" + Phrase() + "<Enter><A-F12><C-F12><A-x><C-F12><A-F12><Esc><F10>x"),
            0);
  ASSERT_EQ(shots.size(), 2u) << (shots.empty() ? "" : shots[0]);
  std::vector<std::string> want = {"From: alice@wonder.example",
                                   "To: bob",
                                   "Subject: shed",
                                   "",
                                   "Hi Bob,",
                                   "",
                                   "The key",
                                   "",
                                   "is",
                                   "under the stone.",
                                   "Bye.",
                                   "A.",
                                   ""};
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(Row(0, int(i) + 2).substr(1, want[i].size() + 1), want[i] + " ") << i;
  // The view window's own menu and status line.
  EXPECT_EQ(Row(0, 0).substr(0, 8), "  File  ");
  EXPECT_EQ(Row(0, 0).substr(74, 4), "Help");
  EXPECT_NE(Row(0, 1).find("[Ln    1/  12  Col    1  Ins]"), std::string::npos);
  EXPECT_TRUE(Shot(1, "Subject: shed"));  // back in the message window
  // While the text is shown only its joined file is there; then nothing.
  ASSERT_EQ(workFiles.size(), 2u);
  EXPECT_EQ(workFiles[0], std::vector<std::string>{"crypt.txt"});
  EXPECT_EQ(workFiles[1], std::vector<std::string>());
  for (const std::string& root : {dir.path, gpg.home})
    EXPECT_EQ(ScratchDir::FilesHolding(root, "sesame"), std::vector<std::string>()) << root;
}

// A wrong phrase decrypts nothing, also right after the right one: no text,
// the notice. A PGP program that is not there is told as such.
TEST_F(DecodeScreen, AWrongPhraseOrNoProgramShowsNoText) {
  std::string armour = gpg.Encrypt("secret\n", GnupgFixture::kTesta);
  Mailbox(Message("s", armour));
  EXPECT_EQ(Run("<A-r><A-f>d" + Phrase() +
                "<Enter><A-x><A-f>dopen sesame<Enter><A-F12><Enter><C-F12>"
                "<Esc><F10>x"),
            0);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(Shot(0, "No decrypted text.")) << shots[0];
  EXPECT_EQ(workFiles.at(0), std::vector<std::string>());

  shots.clear();
  Mailbox(Message("s", armour), "EnCrypt_dir=" + (dir / "nopgp") + "\r\nEnCrypt=pgp.exe\r\n");
  EXPECT_EQ(Run("<A-r><A-f>d" + Phrase() + "<Enter><A-F12><Enter><Esc><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "PGP missing:")) << shots.at(0);
  EXPECT_TRUE(Shot(0, "nopgp\\pgp.exe"));
}

// A message changed on the way: the PGP program gives what it decrypted
// but fails its check. The text is shown only after a notice that says so,
// never as if it had decrypted cleanly.
TEST_F(DecodeScreen, AFailedRunThatGaveTextIsToldBeforeTheText) {
  dir.Write("plain.tmp", "The key is under the stone.\n");
  std::string cipher =
      GnupgFixture::Shell("gpg --batch --compress-algo none -e -r testa@kovala.example < '" +
                          (dir / "plain.tmp") + "'");
  ASSERT_GT(cipher.size(), 100u);
  cipher[cipher.size() - 20] ^= 1;  // in the last packet: the text, then the failed check
  dir.Write("bad.bin", cipher);
  std::string armour = GnupgFixture::Shell("gpg --enarmor < '" + (dir / "bad.bin") + "'");
  for (size_t at; (at = armour.find("ARMORED FILE")) != std::string::npos;)
    armour.replace(at, 12, "MESSAGE");
  Mailbox(Message("shed", armour));
  EXPECT_EQ(Run("<A-r><A-f>d" + Phrase() + "<Enter><A-F12><Enter><A-F12><A-x><Esc><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "PGP reported a failure (exit status")) << shots[0];
  EXPECT_TRUE(Shot(1, "Ln    1/")) << shots[1];  // then the view window
}

// A decrypted binary file is offered for saving under the name its sender
// gave it, in the user's directory; over a longer file that stands there it
// goes only after the question, and leaves exactly the decrypted bytes. The
// message is marked saved.
TEST_F(DecodeScreen, ABinaryIsSavedOverALongerFileAfterTheQuestion) {
  std::string original = Binary(3000, 17);
  dir.Write("photo.jpg", original);
  std::string encrypt = "cd '" + dir.path + "' && '" + SourceDir() +
                        "/tests/fixtures/tools/pgp2' -ea photo.jpg testa@kovala.example -o photo.";
  ASSERT_EQ(system(encrypt.c_str()), 0);
  Mailbox(Message("photo", "Here it is.\n" + dir.Read("photo.asc")) + Message("other", "x\n"),
          FixturePgp());
  dir.Write("users/bob/photo.jpg", std::string(10000, 'o'));
  EXPECT_EQ(
      Run("<A-r><A-f>d" + Phrase() + "<Enter><A-F12><Enter><A-F12>y<C-F12><Esc><A-F12><F10>x"), 0);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_TRUE(Shot(0, "Save Decrypted Binary File")) << shots[0];
  EXPECT_TRUE(Shot(0, "K:\\users\\bob\\photo.jpg"));
  EXPECT_TRUE(Shot(1, "exists already. Replace it?")) << shots[1];
  EXPECT_TRUE(dir.Read("users/bob/photo.jpg") == original);
  struct stat st;
  ASSERT_EQ(stat((dir / "users/bob/photo.jpg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(workFiles.at(0), std::vector<std::string>());
  EXPECT_NE(Row(2, 2).find("RS"), std::string::npos) << Row(2, 2);  // read and saved
  EXPECT_EQ(Row(2, 4).find("RS"), std::string::npos) << Row(2, 4);

  // A bare name typed in place of the proposal is a file in the user's
  // folder too.
  ScopedWorkingDir started(dir / "started");
  EXPECT_EQ(Run("<A-r><A-f>d" + Phrase() + "<Enter><C-y>copy.jpg<Enter><Esc><F10>x"), 0);
  EXPECT_TRUE(dir.Read("users/bob/copy.jpg") == original);
  EXPECT_FALSE(dir.Exists("started/copy.jpg"));
}

// A message in three PGP parts, mailed as 3, 1, 2 among other mail, is
// decrypted from part 2: all parts are collected, the text is shown, and the
// three messages, only they, get the saved mark.
TEST_F(DecodeScreen, ThePartsOfAMultiPartMessageAreCollected) {
  // Lines that do not compress, so that the armour comes in three parts.
  std::string text, noise = Binary(1800, 29);
  for (int i = 1; i <= 60; ++i) {
    text += "Line " + std::to_string(i) + " of the long letter: ";
    for (int k = 0; k < 30; ++k)
      text += char('a' + (unsigned char)noise[size_t(i * 30 + k) % noise.size()] % 26);
    text += "\n";
  }
  dir.Write("letter.txt", text);
  std::string encrypt = "cd '" + dir.path + "' && '" + SourceDir() +
                        "/tests/fixtures/tools/pgp2' -fea testa@kovala.example +armorlines=13 "
                        "-o crypt. < letter.txt";
  ASSERT_EQ(system(encrypt.c_str()), 0);
  ASSERT_TRUE(dir.Exists("crypt.as3") && !dir.Exists("crypt.as4"));
  Mailbox(Message("letter 3/3", dir.Read("crypt.as3")) + Message("lunch", "Noon?\n") +
              Message("letter 1/3", dir.Read("crypt.as1")) +
              Message("letter 2/3", "Middle part.\n" + dir.Read("crypt.as2") + "More soon.\n"),
          FixturePgp());
  EXPECT_EQ(Run("<C-PgDn><A-r><A-f>d" + Phrase() + "<Enter><A-F12><A-x><Esc><A-F12><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "Middle part.")) << shots[0];
  EXPECT_TRUE(Shot(0, "Line 1 of the long letter: "));
  EXPECT_TRUE(Shot(0, "Line 2 of the long letter: "));
  for (int row : {2, 6, 8}) EXPECT_NE(Row(1, row).find("S"), std::string::npos) << Row(1, row);
  EXPECT_EQ(Row(1, 4).find("RS"), std::string::npos) << Row(1, 4);

  // Without part 1 the message cannot be decrypted: the notice, nothing
  // run, nothing marked, nothing left.
  shots.clear();
  Mailbox(Message("letter 3/3", dir.Read("crypt.as3")) + Message("lunch", "Noon?\n") +
              Message("letter 2/3", "Middle part.\n" + dir.Read("crypt.as2") + "More soon.\n"),
          FixturePgp());
  EXPECT_EQ(
      Run("<C-PgDn><A-r><A-f>d" + Phrase() + "<Enter><A-F12><Enter><C-F12><Esc><A-F12><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "Hole: 2 != 3")) << shots[0];
  EXPECT_EQ(workFiles.back(), std::vector<std::string>());
  for (int row : {2, 4, 6}) EXPECT_EQ(Row(1, row).find("US"), std::string::npos) << Row(1, row);
}

// A work file that cannot be made (a directory stands at its name) stops the
// command with its notice before the PGP program runs.
TEST_F(DecodeScreen, AWorkFileThatCannotBeMadeStopsTheCommand) {
  Mailbox(Message("s", gpg.Encrypt("secret\n", GnupgFixture::kTesta)));
  auto fixture = extraSetup;
  extraSetup = [fixture] {
    fixture();
    BindKey(kKeyF7, [] { std::filesystem::create_directories(WorkFilePath("crypt.msg") + "/x"); });
  };
  EXPECT_EQ(Run("<F7><A-r><A-f>d" + Phrase() + "<Enter><A-F12><Enter><Esc><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "Cannot open Temp File")) << shots.at(0);
}

// The view window's Save Message writes the text with CR LF to a file of the
// user's own, replacing one that stands there whole; a path outside the
// user's files is refused and left as it was.
TEST_F(DecodeScreen, SaveMessageWritesTheUsersOwnFileOnly) {
  std::string armour = gpg.Encrypt("one\ntwo\n", GnupgFixture::kTesta);
  Mailbox(Message("s", "Hi\n" + armour));
  dir.Write("users/bob/note.txt", "an older and longer note\r\n");
  std::string before = dir.Read("kovala/password");
  EXPECT_EQ(Run("<A-r><A-f>d" + Phrase() +
                "<Enter><A-f>sK:\\users\\bob\\note.txt<Enter>"
                "<A-f>sK:\\kovala\\password<Enter><A-F12><Enter><A-x><Esc><F10>x"),
            0);
  EXPECT_EQ(dir.Read("users/bob/note.txt"),
            "From: alice@wonder.example\r\nTo: bob\r\nSubject: s\r\n\r\nHi\r\none\r\ntwo\r\n");
  EXPECT_TRUE(Shot(0, "K:\\kovala\\password")) << shots.at(0);
  EXPECT_EQ(dir.Read("kovala/password"), before);

  // A bare name is a file in the user's folder, as File > Save takes one,
  // never in the directory the mailer was started in.
  ScopedWorkingDir started(dir / "started");
  EXPECT_EQ(Run("<A-r><A-f>d" + Phrase() + "<Enter><A-f>snote2.txt<Enter><A-x><Esc><F10>x"), 0);
  EXPECT_TRUE(dir.Exists("users/bob/note2.txt"));
  EXPECT_FALSE(dir.Exists("started/note2.txt"));
}

// Uudecode from the message window of a file's second section, the
// sections shuffled among other mail: the file in the user's directory, the
// three messages marked saved in the list.
TEST_F(DecodeScreen, UudecodeFromTheMessageWindowCollectsTheSections) {
  std::string original = Binary(6000, 23);
  dir.Write("f.bin", original);
  ASSERT_EQ(system(("'" + SourceDir() + "/tests/fixtures/tools/uuencode' -x '" + (dir / "f.bin") +
                    "' '" + (dir / "f.uue") + "' 50")
                       .c_str()),
            0);
  ASSERT_TRUE(dir.Exists("f3.uue") && !dir.Exists("f4.uue"));
  Mailbox(Message("f 3/3", dir.Read("f3.uue")) + Message("hello", "Hi.\n") +
          Message("f 1/3", dir.Read("f1.uue")) + Message("f 2/3", dir.Read("f2.uue")));
  EXPECT_EQ(Run("<C-PgDn><A-r><A-f>u<C-F12><Esc><A-F12><F10>x"), 0) << shots.size();
  EXPECT_TRUE(dir.Read("users/bob/f.bin") == original);
  EXPECT_EQ(workFiles.at(0), std::vector<std::string>());
  for (int row : {2, 6, 8}) EXPECT_NE(Row(0, row).find("S"), std::string::npos) << Row(0, row);
  EXPECT_EQ(Row(0, 4).find("S"), std::string::npos) << Row(0, 4);
}

}  // namespace
