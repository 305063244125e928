// Pasting into the mail header dialog through the whole mailer on the
// memory screen: a paste too long for its field is refused whole with a
// notice, never cut; characters the mailbox's code page cannot hold are
// left out of a paste with a notice and sound a tone when typed.
#include <gtest/gtest.h>

#include <string>

#include "compose/compose.h"
#include "mailbox/outgoing_header.h"
#include "platform/dos_file.h"
#include "shell/mailer_run.h"

namespace {

class PasteScreen : public MailerRun {
 protected:
  void SetUp() override {
    MailerRun::SetUp();
    WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\nSite=mysite\r\nDomain=my.dom\r\n",
             "\r\n[User:bob]\r\nName=Bob Tester\r\n");
    dir.Write("kovala/sequence", std::string("\x10\x00", 2));
    dir.Write("kovala/systems", "hub Any\n");
    dir.Write("kovala/domain", "* hub\n");
    dir.Write("kovala/perms", "");
    dir.Write("kovala/alias", "staff   root,bob\n");
    extraSetup = [this] {
      SetComposeEditor([this](const std::string& body, int, int, int, int) {
        header = gOutgoingHeader;
        ++editorRuns;
        FilePtr f = DosOpenPtr(body, "wb");
        fputs("Hello.\n", f.get());
        return true;
      });
      // The bell rings counted so far, on a key of its own.
      BindKey(kKeyF9, [this] { beeps.push_back(BeepCount()); });
    };
  }
  void TearDown() override {
    SetComposeEditor(nullptr);
    BindKey(kKeyF9, nullptr);
    MailerRun::TearDown();
  }
  std::vector<int> beeps;
  OutgoingHeader header;
  int editorRuns = 0;
};

// The faults as found: a 590-character address pasted into To lost its
// "@..." part (and was then refused as a local user), 600 characters
// pasted into In-Reply-To were kept cut at 511. Both are refused whole now
// and the fields keep what they held; what fits goes in whole.
TEST_F(PasteScreen, APasteTooLongForItsFieldIsRefusedWholeWithANotice) {
  const std::string address = std::string(570, 'k') + "@nordhub.example.net";
  ASSERT_EQ(address.size(), 590u);
  ScriptKeys("<A-m>s");
  ScriptPaste(address);
  ScriptKeys("<F11><Enter>root<Tab>Plans<Tab><Tab><Tab><Tab><Tab><Tab>");
  ScriptPaste(std::string(600, 'i'));
  ScriptKeys("<F11><Enter>");
  ScriptPaste("<4711@far.dom>\n");
  EXPECT_EQ(Run("<Enter><F10>x"), 0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Shot(0, "The pasted text is 590 characters long;")) << shots[0];
  EXPECT_TRUE(Shot(0, "this field holds 511 characters."));
  EXPECT_TRUE(Shot(0, "Nothing was pasted."));
  EXPECT_TRUE(Shot(1, "The pasted text is 600 characters long;")) << shots[1];
  EXPECT_TRUE(Shot(1, "this field holds 511 characters."));
  ASSERT_EQ(editorRuns, 1);
  EXPECT_EQ(header.to, "root");
  EXPECT_EQ(header.inReplyTo, "<4711@far.dom>");
}

TEST_F(PasteScreen, CharactersWithoutAPcGlyphAreLeftOutWithANoticeOrATone) {
  ScriptKeys("<A-m>sroot<Tab>Price 5<F9><U+20AC><F9> ");
  ScriptPaste("\u65E5\u672C \u20AC caf\u00E9");
  EXPECT_EQ(Run("<F11><Enter><Enter><F10>x"), 0);
  EXPECT_TRUE(Shot(0, "3 characters of the pasted text were left out:")) << shots.at(0);
  ASSERT_EQ(beeps.size(), 2u);
  EXPECT_EQ(beeps[1] - beeps[0], 1) << "the typed euro sign";
  ASSERT_EQ(editorRuns, 1);
  EXPECT_EQ(header.subject, "Price 5   caf\x82");
}

}  // namespace
