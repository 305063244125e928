// Enclosures and Encrypt Message in the compose editor on the memory
// screen, with the real tools: the splitting uuencoder fixture over
// sharutils, pgpgpg and the PGP 2.x-style fixture over GnuPG, throwaway
// keys. Keys in; the text written, the enclosure's parts, the work
// directory and the screens out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "compose/compose.h"
#include "compose/editor.h"
#include "compose/enclosures.h"
#include "config/session.h"
#include "config/settings.h"
#include "gnupg_fixture.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "kit/menu.h"
#include "kit/screen.h"
#include "mailbox/outgoing_header.h"
#include "platform/dos_path.h"
#include "resources/resources.h"
#include "scoped_env.h"
#include "scratch_dir.h"
#include "support/notice.h"
#include "support/work_files.h"

namespace {

constexpr uint16_t kShotKey = kKeyAltF12;

std::string SourceDir() {
  const char* src = getenv("KV_SOURCE_DIR");
  return src ? src : KV_SOURCE_DIR;
}

// Bytes that no text test lets through and no compression shrinks, in a
// file of the given size.
std::string BinaryBytes(size_t size) {
  std::string bytes(size, '\0');
  uint32_t x = 2463534242u;
  for (size_t i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes[i] = char(x >> 24);
  }
  return bytes;
}

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

class EnclosureScreen : public ::testing::Test {
 protected:
  ScratchDir dir;
  GnupgFixture gpg;
  std::vector<std::string> shots;
  std::vector<std::string> notices;

  void SetUp() override {
    setenv("TMPDIR", dir.path.c_str(), 1);
    gState = ProgramState();
    gState.userName = "bob";
    gState.userSection = "User:bob";
    gState.paths.uDir = dir / "users";
    gState.paths.spool = dir / "spool";
    gState.paths.bin = dir / "bin";
    gState.user.tabs = 3;
    gState.user.rightMarg = 75;
    dir.Write("spool/.keep", "");
    InstallTool("uuencode", ToolText("uuencode"));
    InstallTool("pgp", "#!/bin/sh\nexec /usr/bin/pgpgpg \"$@\"\n");
    InstallTool("pgp2", ToolText("pgp2"));
    UseSettings("");
    gOutgoingHeader = OutgoingHeader{};
    gComposeState = ComposeState{};
    gAutoEncryptKey.clear();
    RegisterMailerResources();
    KitStartOptions o;
    o.backend = BackendKind::Memory;
    KitStart(o);
    InstallMenuBar();
    RegisterComposeEditor();
    gEditorHooks = ComposeEditorHooks{};
    RegisterEnclosures();
    BindKey(kShotKey, [this] { shots.push_back(ScreenText()); });
    SetNoticeSink([this](const std::string&, const std::string& body) { notices.push_back(body); });
  }
  void TearDown() override {
    KitStop();
    SetNoticeSink(nullptr);
    gEditorHooks = ComposeEditorHooks{};
    RemoveWorkDirectory();
    RegisterConfigFile("");
    unsetenv("TMPDIR");
  }

  static std::string ToolText(const std::string& name) {
    return ScratchDir::ReadFile(SourceDir() + "/tests/fixtures/tools/" + name);
  }
  void InstallTool(const std::string& name, const std::string& text) {
    dir.Write("bin/" + name, text);
    chmod((dir / ("bin/" + name)).c_str(), 0755);
  }
  // The user's section: the lines given, then PGP from the bin directory
  // (the first line of a key counts).
  void UseSettings(const std::string& more) {
    dir.Write("KOVALA.INI",
              "[User:bob]\r\n" + more + "EnCrypt_dir=" + dir.path + "/bin\r\nEnCrypt=pgp\r\n\r\n");
    RegisterConfigFile(dir / "KOVALA.INI");
  }

  std::string Body() const { return WorkFilePath(kBodyWorkFile); }
  std::string BodyText() const { return ScratchDir::ReadFile(HostPath(Body())); }

  // Runs a new message's editor with the keys, as a composition starts it
  // (no body file, no enclosure); true when it was sent.
  bool Run(const std::string& keys) {
    for (const std::string& n : ScratchDir::FilesAt(WorkDirectory()))
      std::filesystem::remove(WorkDirectory() + "/" + n);
    gComposeState = ComposeState{};
    StartEditorComposition(false);
    ScriptKeys(keys);
    int rows = ScreenRows(), cols = ScreenCols();
    bool sent = RunEditor(Body(), rows / 2 + 1, 0, rows - 1, cols - 1);
    EXPECT_EQ(ScriptRemaining(), 0u) << "keys left over";
    return sent;
  }
  // File > Import File of a file of the scratch directory.
  std::string Import(const std::string& name) {
    return "<A-f>f" + dir.path + "/" + name + "<Enter>";
  }
  bool Shot(size_t i, const std::string& text) const {
    return i < shots.size() && shots[i].find(text) != std::string::npos;
  }
  // The work directory's files apart from the text itself.
  std::vector<std::string> WorkFiles() const {
    std::vector<std::string> names;
    for (const std::string& n : ScratchDir::FilesAt(WorkDirectory()))
      if (n != kBodyWorkFile) names.push_back(n);
    return names;
  }
  std::string Decrypted(const std::string& armour) {
    dir.Write("check.asc", armour);
    return gpg.DecryptThroughAgent(dir / "check.asc", GnupgFixture::kTestaPhrase);
  }
  // The armour block of a text, from its BEGIN line to its END line.
  static std::string ArmourIn(const std::string& text) {
    size_t from = text.find("-----BEGIN PGP MESSAGE-----");
    size_t to = text.find("-----END PGP MESSAGE-----");
    if (from == std::string::npos || to == std::string::npos) return "";
    return text.substr(from, to - from + 26);
  }
};

// A uuencoded enclosure goes into the text as the uuencoder wrote it: no
// line is broken at a right margin narrower than its lines, and runs of
// blanks that a traditional uuencoder writes are not turned into tabs on
// the way out. A file whose first 128 bytes hold a '~' counts as binary.
TEST_F(EnclosureScreen, UuencodedLinesGoInAndOutWhole) {
  dir.Write("photo.jpg", BinaryBytes(900));
  const std::string expected = Output("/usr/bin/uuencode '" + dir.path + "/photo.jpg' photo.jpg");
  ASSERT_EQ(expected.rfind("begin 644 photo.jpg\nM", 0), 0u) << expected;
  gState.user.rightMarg = 40;
  EXPECT_TRUE(Run(Import("photo.jpg") + "<A-F12>y<A-f>x"));
  EXPECT_TRUE(Shot(0, "File is a Binary File. UUencode it?")) << shots[0];
  EXPECT_TRUE(Shot(0, "[ Yes ]  [ No ]  [ Cancel ]  [ PGP ]"));
  EXPECT_EQ(BodyText().rfind(expected, 0), 0u) << BodyText();
  EXPECT_EQ(gComposeState.enclosure.kind, EnclosureState::Kind::Uuencoded);
  ASSERT_EQ(gComposeState.enclosure.files.size(), 1u);

  // An encoder with blanks in its lines, a text file with a '~'.
  const std::string blanks = "begin 644 t.txt\nM    (     )     *\n`\nend\n";
  InstallTool("uuencode", "#!/bin/sh\nprintf '" + blanks.substr(0, 16) + "' > \"$3\"\n" +
                              "printf 'M    (     )     *\\n`\\nend\\n' >> \"$3\"\n");
  dir.Write("tilde.txt", "just text, but ~ marks it\n");
  shots.clear();
  gState.user.rightMarg = 75;
  EXPECT_TRUE(Run("Hi<Enter>" + Import("tilde.txt") + "<A-F12>y<A-f>x"));
  EXPECT_TRUE(Shot(0, "File is a Binary File. UUencode it?"));
  EXPECT_EQ(BodyText(), "Hi\n" + blanks + "\n");
}

// An enclosure imported with the cursor inside a line starts a line of its
// own, and the text after the cursor follows its last line: joined to the
// text before it, its "begin" or "section" line (its armour's BEGIN line)
// would not be found by the recipient's decoder.
TEST_F(EnclosureScreen, AnEnclosureStartsALineOfItsOwn) {
  dir.Write("photo.jpg", BinaryBytes(900));
  const std::string expected = Output("/usr/bin/uuencode '" + dir.path + "/photo.jpg' photo.jpg");
  EXPECT_TRUE(Run("Here it is: " + Import("photo.jpg") + "y<A-f>x"));
  EXPECT_EQ(BodyText(), "Here it is: \n" + expected + "\n") << BodyText();
  EXPECT_TRUE(Run("ab<Left>" + Import("photo.jpg") + "y<A-f>x"));
  EXPECT_EQ(BodyText(), "a\n" + expected + "b\n") << BodyText();

  UseSettings("EnCrypt=pgp2\r\nEnCrypt_opt=-fea %s +armorlines=10\r\n");
  EXPECT_TRUE(Run("The photo: " + Import("photo.jpg") + "p" + std::string(GnupgFixture::kTesta) +
                  "<Enter><A-f>x"));
  ASSERT_FALSE(gComposeState.enclosure.files.empty());
  EXPECT_EQ(BodyText(),
            "The photo: \n" + ScratchDir::ReadFile(gComposeState.enclosure.files[0]) + "\n");
}

// Told to split, the uuencoder writes numbered parts: the first goes into
// the text, and the enclosure lists them all in order for the send. A
// second enclosure is refused with a notice and leaves the first whole.
TEST_F(EnclosureScreen, PartsAreListedInOrderAndASecondEnclosureIsRefused) {
  ScopedEnv lines{"KV_UUENCODE_LINES", "9"};
  dir.Write("data.bin", BinaryBytes(1000));  // 25 lines after "begin": 3 parts
  dir.Write("more.bin", BinaryBytes(50));
  EXPECT_TRUE(Run(Import("data.bin") + "y" + Import("more.bin") + "y<A-f>x"));
  const EnclosureState& e = gComposeState.enclosure;
  ASSERT_EQ(e.files.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(e.files[k], WorkFilePath("$$$$" + std::to_string(k + 1) + ".uue"));
    std::string part = ScratchDir::ReadFile(e.files[k]);
    EXPECT_EQ(part.rfind("section " + std::to_string(k + 1) + " of 3 of file data.bin", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat(e.files[k].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  EXPECT_EQ(BodyText(), ScratchDir::ReadFile(e.files[0]) + "\n");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("carries an enclosure already\n(3 parts)"), std::string::npos)
      << notices[0];
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"$$$$1.uue", "$$$$2.uue", "$$$$3.uue"}));

  // No table limits the parts: 49 of them, one line each.
  ScopedEnv oneLine{"KV_UUENCODE_LINES", "1"};
  dir.Write("long.bin", BinaryBytes(2100));
  EXPECT_TRUE(Run(Import("long.bin") + "y<A-f>x"));
  ASSERT_EQ(e.files.size(), 49u);
  for (size_t k = 0; k < e.files.size(); ++k)
    EXPECT_EQ(ScratchDir::ReadFile(e.files[k])
                  .rfind("section " + std::to_string(k + 1) + " of 49 of file long.bin", 0),
              0u);
}

// The other answers of the box: the file as it is, nothing (Cancel, Esc);
// a failed uuencoder, one that writes nothing and a missing one are told,
// insert nothing and leave no part behind.
TEST_F(EnclosureScreen, OtherAnswersAndFailedUuencodersInsertNothingAndLeaveNoPart) {
  dir.Write("b.bin", std::string("\x01\x02x", 3));
  EXPECT_TRUE(Run(Import("b.bin") + "n<A-f>x"));
  EXPECT_EQ(BodyText(), std::string("\x01\x02x\n"));
  EXPECT_FALSE(Run("t" + Import("b.bin") + "c" + Import("b.bin") + "<Esc><A-x>"));
  EXPECT_TRUE(notices.empty());

  struct Case {
    const char* name;
    std::string tool;  // "" : none in the bin directory
    const char* told;  // in a notice ("" : the run's own failure report)
  } cases[] = {
      {"fails half way", "#!/bin/sh\necho 'section 1' > \"${3%.uue}1.uue\"\nexit 3\n",
       "The uuencoder failed (exit status 3)"},
      {"writes nothing", "#!/bin/sh\nexit 0\n", "The uuencoder wrote no file"},
      {"missing", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notices.clear();
    shots.clear();
    std::filesystem::remove(dir / "bin/uuencode");
    if (!c.tool.empty()) InstallTool("uuencode", c.tool);
    EXPECT_TRUE(
        Run("x" + Import("b.bin") + "y" + (c.tool.empty() ? "<A-F12><Enter>" : "") + "<A-f>x"));
    EXPECT_EQ(BodyText(), "x\n");
    if (*c.told) {
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_NE(notices[0].find(c.told), std::string::npos) << notices[0];
    } else {
      EXPECT_TRUE(Shot(0, "uuencode")) << (shots.empty() ? "" : shots[0]);
      EXPECT_TRUE(notices.empty());
    }
    EXPECT_EQ(gComposeState.enclosure.kind, EnclosureState::Kind::None);
    EXPECT_TRUE(WorkFiles().empty());
  }
}

// Encrypt Message with nothing marked encrypts the whole text; with a
// marked block only the block, its armour on lines of its own. The plain
// text and the armour files are gone afterwards.
TEST_F(EnclosureScreen, EncryptMessageTakesTheWholeTextOrTheMarkedBlock) {
  EXPECT_TRUE(
      Run("Meet me<Enter>at noon<A-f>e" + std::string(GnupgFixture::kTesta) + "<Enter><A-f>x"));
  std::string body = BodyText();
  EXPECT_EQ(body.rfind("-----BEGIN PGP MESSAGE-----\n", 0), 0u) << body;
  EXPECT_EQ(Decrypted(body), "Meet me\nat noon");
  EXPECT_TRUE(WorkFiles().empty());

  // Line 2 marked from its start to the start of line 3, the cursor
  // elsewhere.
  EXPECT_TRUE(
      Run("Dear Tuuli,<Enter>the key is under the stone<Enter>Bye<Up><Home><F4><Down>"
          "<C-F4><C-PgUp><A-f>e" +
          std::string(GnupgFixture::kTesta) + "<Enter><A-f>x"));
  body = BodyText();
  EXPECT_EQ(body.rfind("Dear Tuuli,\n-----BEGIN PGP MESSAGE-----\n", 0), 0u) << body;
  EXPECT_NE(body.find("-----END PGP MESSAGE-----\nBye\n"), std::string::npos) << body;
  EXPECT_EQ(Decrypted(ArmourIn(body)), "the key is under the stone\n");
  EXPECT_TRUE(WorkFiles().empty());
}

// PGP missing or failing: the " Encrypt Error" box says which, and after a
// key the plain text is where it was; Esc at the prompt changes nothing.
TEST_F(EnclosureScreen, AFailedEncryptionLeavesThePlainTextAndSaysWhy) {
  const std::string text = "Dear Tuuli,\nthe key is under the stone\n";
  UseSettings("EnCrypt_dir=" + dir.path + "/nowhere\r\n");
  EXPECT_TRUE(Run("Dear Tuuli,<Enter>the key is under the stone<A-f>e" +
                  std::string(GnupgFixture::kTesta) + "<Enter><A-F12><Enter><A-f>x"));
  EXPECT_TRUE(Shot(0, "Encrypt Error")) << shots[0];
  EXPECT_TRUE(Shot(0, "Unable to Encryt. Press a key...."));
  EXPECT_TRUE(Shot(0, "PGP missing: " + dir.path + "/nowhere\\pgp"));
  EXPECT_EQ(BodyText(), text);

  UseSettings("");
  shots.clear();
  EXPECT_TRUE(
      Run("Dear Tuuli,<Enter>the key is under the stone<A-f>enobody@kovala.example<Enter>"
          "<A-F12><Enter><A-f>e<Esc><A-f>x"));
  EXPECT_TRUE(Shot(0, "PGP failed: exit status")) << shots[0];
  EXPECT_EQ(BodyText(), text);
  EXPECT_TRUE(WorkFiles().empty());
}

// The encryption id of an alias entry is one argument, blanks and all (the
// blanks around it cut), and Exit (Saves) sends the text encrypted. When
// that encryption fails the message is not sent in the clear: the editor
// stays; an untouched text is neither encrypted nor sent.
TEST_F(EnclosureScreen, AnAliasesEncryptionIdEncryptsOnExitOrKeepsTheMessage) {
  gAutoEncryptKey = "  Testa Tester (Kovala test key)";
  EXPECT_TRUE(Run("Meet me at noon<A-f>x"));
  EXPECT_EQ(Decrypted(BodyText()), "Meet me at noon");
  EXPECT_TRUE(gAutoEncryptKey.empty());

  gAutoEncryptKey = "nobody@kovala.example";
  EXPECT_FALSE(Run("Meet me at noon<A-f>x<A-F12><Enter><A-F12><A-f>qy"));
  EXPECT_TRUE(Shot(0, "PGP failed")) << shots[0];
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("The message was not sent"), std::string::npos);
  EXPECT_TRUE(Shot(1, "Meet me at noon")) << shots[1];  // still in the editor
  EXPECT_FALSE(DosExists(Body()));

  gAutoEncryptKey = GnupgFixture::kTesta;
  EXPECT_FALSE(Run("<A-f>x"));
  EXPECT_FALSE(DosExists(Body()));
}

// Mail for an alias with an encryption id goes out encrypted: uuencoding a
// binary file is refused with a notice and the box asks again (its parts
// would go in the clear); PGP encrypts it for the id, without asking.
TEST_F(EnclosureScreen, WithAnEncryptionIdABinaryFileGoesAsPgpNotUuencoded) {
  dir.Write("photo.jpg", BinaryBytes(900));
  gAutoEncryptKey = GnupgFixture::kTesta;
  EXPECT_FALSE(Run(Import("photo.jpg") + "y<A-F12>c<A-x>"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "Mail for this recipient is encrypted:\na binary file goes as PGP.");
  EXPECT_TRUE(Shot(0, "File is a Binary File. UUencode it?")) << shots[0];
  EXPECT_EQ(gComposeState.enclosure.kind, EnclosureState::Kind::None);
  EXPECT_TRUE(WorkFiles().empty());

  gAutoEncryptKey = GnupgFixture::kTesta;
  EXPECT_FALSE(Run(Import("photo.jpg") + "yp<A-x>"));
  EXPECT_EQ(gComposeState.enclosure.kind, EnclosureState::Kind::Pgp);
  ASSERT_EQ(gComposeState.enclosure.files.size(), 1u);
  dir.Write("part.asc", ScratchDir::ReadFile(gComposeState.enclosure.files[0]));
  EXPECT_EQ(gpg.DecryptThroughAgent(dir / "part.asc", GnupgFixture::kTestaPhrase),
            BinaryBytes(900));
}

// With an encryption id Exit (Saves) encrypts what the user wrote, all of
// it (a marked block does not narrow it), never an enclosure's armour: the
// first of several PGP parts follows the text's block as it went in; an
// only part goes out as a message of its own after the text.
TEST_F(EnclosureScreen, ExitWithAnEncryptionIdEncryptsTheTextAndLeavesThePgpPartAsItIs) {
  UseSettings("EnCrypt=pgp2\r\nEnCrypt_opt=-fea %s +armorlines=10\r\n");
  dir.Write("photo.jpg", BinaryBytes(1500));
  const std::string typed = "Dear Tuuli,<Enter>see the photo:<Enter>";
  const std::string markFirstLine = "<C-PgUp><F4><Down><C-F4>";
  gAutoEncryptKey = GnupgFixture::kTesta;
  EXPECT_TRUE(Run(typed + Import("photo.jpg") + "p" + markFirstLine + "<A-f>x"));
  const EnclosureState& e = gComposeState.enclosure;
  ASSERT_GE(e.files.size(), 3u);
  EXPECT_FALSE(e.textAlone);
  const std::string first = ScratchDir::ReadFile(e.files[0]);
  std::string body = BodyText();
  const std::string armour = ArmourIn(body);  // its line end with it
  EXPECT_EQ(body, armour + "\n" + first) << body;
  EXPECT_EQ(Decrypted(armour), "Dear Tuuli,\nsee the photo:\n");

  // An only part (pgpgpg writes one armour file).
  UseSettings("");
  gAutoEncryptKey = GnupgFixture::kTesta;
  EXPECT_TRUE(Run(typed + Import("photo.jpg") + "p<A-f>x"));
  ASSERT_EQ(e.files.size(), 1u);
  EXPECT_TRUE(e.textAlone);
  body = BodyText();
  EXPECT_EQ(body, ArmourIn(body)) << body;
  EXPECT_EQ(Decrypted(body), "Dear Tuuli,\nsee the photo:\n");
  dir.Write("part.asc", ScratchDir::ReadFile(e.files[0]));
  EXPECT_EQ(gpg.DecryptThroughAgent(dir / "part.asc", GnupgFixture::kTestaPhrase),
            BinaryBytes(1500));

  // Nothing written around it: the part goes as it is.
  gAutoEncryptKey = GnupgFixture::kTesta;
  EXPECT_TRUE(Run(Import("photo.jpg") + "p<A-f>x"));
  EXPECT_FALSE(e.textAlone);
  EXPECT_EQ(BodyText(), ScratchDir::ReadFile(e.files[0]) + "\n");
}

// An enclosure that cannot go encrypted stops Exit (Saves) with a notice,
// the editor staying: a uuencoded one when the id comes after it, a PGP
// part that is no longer whole in the text.
TEST_F(EnclosureScreen, ExitWithAnEncryptionIdSendsNoEnclosureInTheClear) {
  dir.Write("photo.jpg", BinaryBytes(900));
  BindKey(kKeyCtrlF12, [] { gAutoEncryptKey = GnupgFixture::kTesta; });
  EXPECT_FALSE(Run("Hi<Enter>" + Import("photo.jpg") + "y<C-F12><A-f>x<A-F12><A-f>qy"));
  BindKey(kKeyCtrlF12, nullptr);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("The message was not sent"), std::string::npos) << notices[0];
  EXPECT_NE(notices[0].find("uuencoded"), std::string::npos) << notices[0];
  EXPECT_TRUE(Shot(0, "[Ln")) << shots[0];  // still in the editor
  EXPECT_FALSE(DosExists(Body()));

  notices.clear();
  gAutoEncryptKey = GnupgFixture::kTesta;
  EXPECT_FALSE(Run("Hi<Enter>" + Import("photo.jpg") + "p<Up><C-y><A-f>x<A-f>qy"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("no longer whole"), std::string::npos) << notices[0];
  EXPECT_FALSE(DosExists(Body()));
}

// A PGP enclosure: the armour parts the PGP program writes after the
// output base, the first inserted whole into the text, the rest listed for
// the send; a recipient prompt left with Esc does nothing.
TEST_F(EnclosureScreen, APgpEnclosureListsItsArmourParts) {
  UseSettings("EnCrypt=pgp2\r\nEnCrypt_opt=-fea %s +armorlines=10\r\n");
  dir.Write("photo.jpg", BinaryBytes(1500));
  gState.user.rightMarg = 30;
  EXPECT_TRUE(Run("See the photo:<Enter>" + Import("photo.jpg") + "p" +
                  std::string(GnupgFixture::kTesta) + "<Enter><A-f>x"));
  const EnclosureState& e = gComposeState.enclosure;
  EXPECT_EQ(e.kind, EnclosureState::Kind::Pgp);
  ASSERT_GE(e.files.size(), 3u);
  for (size_t k = 0; k < e.files.size(); ++k)
    EXPECT_EQ(e.files[k], WorkFilePath("crypt.as" + std::to_string(k + 1)));
  const std::string first = ScratchDir::ReadFile(e.files[0]);
  EXPECT_NE(first.find("-----BEGIN PGP MESSAGE, PART 01/"), std::string::npos);
  EXPECT_EQ(BodyText(), "See the photo:\n" + first + "\n");
  // The parts joined decrypt to the file.
  std::string all;
  for (const std::string& f : e.files) all += ScratchDir::ReadFile(f);
  dir.Write("all.asc", all);
  EXPECT_EQ(Output("PGPPASSFD=4 '" + dir.path + "/bin/pgp2' -f < '" + dir.path +
                   "/all.asc' 2>/dev/null 4<<'EOF'\n" + GnupgFixture::kTestaPhrase + "\nEOF"),
            BinaryBytes(1500));

  EXPECT_FALSE(Run(Import("photo.jpg") + "p<Esc><A-x>"));
  EXPECT_EQ(gComposeState.enclosure.kind, EnclosureState::Kind::None);
  EXPECT_TRUE(WorkFiles().empty());
}

}  // namespace
