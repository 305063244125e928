// The header file: its lines in their order and conditions, the normalised
// address lists, the Bcc line that only the window shows, the date text and
// the Message-ID drawn from the job counter.
#include <filesystem>
#include <regex>

#include "compose/compose.h"
#include "compose_fixture.h"
#include "mailbox/outgoing_header.h"
#include "support/work_files.h"

namespace {

// Fills the global gOutgoingHeader block, has WriteHeaderFile turn it into the header work file
// and compares the text read back. The writer also changes state that outlives the call: it puts
// the normalised address lists back into the block and draws a number from the job counter, which
// the tests set and read through Sequence. Text that depends on the clock or the process is masked
// before a whole header is compared. The date, Message-ID and new-message functions are also
// called directly, with fixed times or user settings.
class HeaderFileTest : public ComposeTest {
 protected:
  std::string HeaderFile() { return Read(WorkFilePath(kHeaderWorkFile)); }
  // The header file with its two date texts and the Message-ID's time and
  // process id replaced by fixed marks.
  std::string Masked() {
    // The dot in these patterns stops at a line feed, so each match stays within its own line. The
    // job number is captured and put back, so the expected texts still check it:
    // <0042.20010909014640.77@ becomes <0042.T.P@.
    std::string text = HeaderFile();
    text = std::regex_replace(text, std::regex("(From bob@my\\.dom |Date: ).*\n"), "$1DATE\n");
    return std::regex_replace(text, std::regex("<(-?[0-9]+)\\.[0-9]{14}\\.[0-9]+@"), "<$1.T.P@");
  }
};

TEST_F(HeaderFileTest, FullHeaderInItsOrder) {
  OutgoingHeader& h = gOutgoingHeader;
  h.to = "Ann Other <ann@far.dom>, bob";
  h.subject = "Plans";
  h.from = "bob@my.dom   (Bob)";
  h.replyTo = "bob@my.dom";
  h.cc = "joe@bar (Joe)";
  h.bcc = "sue@hub";
  h.returnReceiptTo = "bob@my.dom";
  h.organization = "Lab";
  h.inReplyTo = "<1@x>";
  h.mailerLine = "X-Mailer:  Kovala/uucp Version 1.27";
  SetSequence(41);
  // The result is not the number of lines in the file: Message-ID is left out of it and Bcc is
  // counted though not written. Here 11 written lines without Message-ID plus Bcc give 12.
  EXPECT_EQ(WriteHeaderFile(false), 12);
  EXPECT_EQ(Masked(),
            "From bob@my.dom DATE\n"
            "To: ann@far.dom,bob\n"
            "Subject: Plans\n"
            "Date: DATE\n"
            "From: bob@my.dom   (Bob)\n"
            "Reply-To: bob@my.dom\n"
            "Cc: joe@bar\n"
            "Return-Receipt-To: bob@my.dom\n"
            "Organization: Lab\n"
            "In-Reply-To: <1@x>\n"
            "X-Mailer:  Kovala/uucp Version 1.27\n"
            "Message-ID: <0042.T.P@my.dom>\n");
  // The block itself holds the normalised lists the send path reads.
  EXPECT_EQ(h.to, "ann@far.dom,bob");
  // The comment "(Joe)" and the blanks after commas are gone from the block too, because the
  // writer stores its cleaned lists there.
  EXPECT_EQ(h.cc, "joe@bar");
  EXPECT_EQ(h.bcc, "sue@hub");
  EXPECT_EQ(Sequence(), 42);
}

// Reply-To is written even when empty, while the other unset fields give no line. Seven lines are
// written and the result is 6, as Message-ID is not counted.
TEST_F(HeaderFileTest, OptionalLinesOnlyWhenSetReplyToAlways) {
  gOutgoingHeader.to = "ann";
  gOutgoingHeader.subject = "Hi";
  gOutgoingHeader.from = "bob@my.dom";
  EXPECT_EQ(WriteHeaderFile(false), 6);
  EXPECT_EQ(Masked(),
            "From bob@my.dom DATE\n"
            "To: ann\n"
            "Subject: Hi\n"
            "Date: DATE\n"
            "From: bob@my.dom\n"
            "Reply-To: \n"
            "Message-ID: <0001.T.P@my.dom>\n");
}

TEST_F(HeaderFileTest, BccIsShownCountedButNeverWritten) {
  gOutgoingHeader.to = "ann";
  gOutgoingHeader.bcc = "sue@hub (Sue),  joe@bar";
  gOutgoingHeader.mailerLine = "X-Mailer:  x";
  // Six fixed lines, X-Mailer and the unwritten Bcc make 8.
  EXPECT_EQ(WriteHeaderFile(true), 8);
  EXPECT_EQ(HeaderFile().find("Bcc"), std::string::npos);
  const std::vector<std::string>& shown = ShownHeaderLines();
  ASSERT_EQ(shown.size(), 7u);  // lines 1 to 6 and Bcc; X-Mailer and Message-ID are not shown
  EXPECT_EQ(shown[6], "Bcc: sue@hub,joe@bar");
  EXPECT_EQ(shown[1], "To: ann");
}

// A mail list goes into the header as a group without addresses: neither
// its path nor its members go out, and nobody could answer to a path. The
// block keeps the list for the send to read.
TEST_F(HeaderFileTest, AMailListIsWrittenAsAnEmptyGroup) {
  const std::string everyone = Write("kovala/everyone.lst", "root\nann\n");
  const std::string team = Path("kovala/team.lst");
  Write("kovala/alias", "everyone    " + everyone + "\nour team    " + team + "\n");
  const std::string own = Write("users/bob/Friends.LST", "ann\n");
  OutgoingHeader& h = gOutgoingHeader;
  h.to = everyone + ",alice";
  h.cc = own;
  h.bcc = team;
  h.replyTo = "bob@my.dom";
  EXPECT_EQ(WriteHeaderFile(true), 8);
  const std::string file = HeaderFile();
  EXPECT_NE(file.find("\nTo: everyone: ;,alice\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\nCc: Friends: ;\n"), std::string::npos) << file;  // the file's name
  EXPECT_EQ(file.find(Root()), std::string::npos) << file;
  ASSERT_EQ(ShownHeaderLines().size(), 8u);
  EXPECT_EQ(ShownHeaderLines()[7], "Bcc: \"our team\": ;");  // a name with a blank is quoted
  EXPECT_EQ(gOutgoingHeader.to, everyone + ",alice");
}

// The counter is unsigned 16 bit, but the Message-ID prints it as signed. After 32767 the next
// draw is 32768, which reads as -32768 in the ID while Sequence still gives 32768.
TEST_F(HeaderFileTest, EveryWriteDrawsTheNextNumberSigned) {
  SetSequence(32766);
  WriteHeaderFile(false);
  EXPECT_NE(HeaderFile().find("Message-ID: <32767."), std::string::npos);
  WriteHeaderFile(false);
  EXPECT_NE(HeaderFile().find("Message-ID: <-32768."), std::string::npos);
  EXPECT_EQ(Sequence(), 32768);
}

TEST_F(HeaderFileTest, MessageIdNumberKeepsFourDigitsAfterItsSign) {
  const struct {
    int number;
    const char* start;
  } cases[] = {
      {5, "<0005."}, {4711, "<4711."}, {-5, "<-0005."}, {-999, "<-0999."}, {-32768, "<-32768."}};
  for (const auto& c : cases) {
    // The inner cast gives the 16-bit signed value and the outer one the unsigned form the
    // function takes: -5 goes in as 65531 and must come out as -0005. The sign does not use up one
    // of the four digits.
    std::string id = MessageIdText(uint16_t(int16_t(c.number)), 1000000000, "my.dom");
    EXPECT_EQ(id.rfind(c.start, 0), 0u) << c.number << ": " << id;
  }
}

TEST_F(HeaderFileTest, MessageIdsStayUniqueWhenTheCounterComesRound) {
  // The same counter value a wrap later: the time part keeps them apart.
  std::string first = MessageIdText(7, 1000000000, "my.dom");
  std::string later = MessageIdText(7, 1000000000 + 3600, "my.dom");
  EXPECT_NE(first, later);
  // Both IDs come from the same process and number, so only the 14 digits from year to second can
  // differ.
  EXPECT_TRUE(std::regex_match(first, std::regex("<0007\\.20010909014640\\.[0-9]+@my\\.dom>")))
      << first;
}

// EST5 is five hours behind UTC, so 01:46 on Sunday becomes 20:46 on Saturday. The second call
// must follow the changed TZ, not a zone kept from the first.
TEST_F(HeaderFileTest, DateTextNamesTheZoneOfTz) {
  setenv("TZ", "EST5", 1);
  EXPECT_EQ(HeaderDateText(1000000000), "Sat, 08 Sep 01 20:46 EST");
  setenv("TZ", "UTC", 1);
  EXPECT_EQ(HeaderDateText(1000000000), "Sun, 09 Sep 01 01:46 UTC");
}

TEST_F(HeaderFileTest, UnwritableHeaderFileIsReported) {
  // The work directory replaced by a file: nothing can be created in it.
  WorkFilePath(kHeaderWorkFile);
  std::string dir = WorkDirectory();
  std::filesystem::remove_all(dir);
  // Write takes a path relative to the root, so the root and its slash are cut off to make the
  // file land exactly where the directory was.
  Write(dir.substr(Root().size() + 1), "not a directory");
  EXPECT_EQ(WriteHeaderFile(false), -1);
  EXPECT_EQ(NoticesWith("Can't open temporary output file!\nMail Not Forwarded!"), 1);
  std::filesystem::remove(dir);
}

TEST_F(HeaderFileTest, NewMessageHeaderFromTheUsersSettings) {
  SetUser("Name", "Bob Tester");
  SetUser("Replyto", "bob@elsewhere");
  Set("User:dfltuser", "Organization", "Site Org");
  gOutgoingHeader.to = "left over";
  gOutgoingHeader.subject = "left over";
  PrepareOutgoingHeader(OutgoingKind::NewMessage);
  const OutgoingHeader& h = gOutgoingHeader;
  EXPECT_EQ(h.from, "bob@my.dom   (Bob Tester)");
  EXPECT_EQ(h.replyTo, "bob@elsewhere");
  EXPECT_EQ(h.organization, "Site Org");
  EXPECT_EQ(h.mailerLine, "X-Mailer:  Kovala/uucp Version 1.27");
  EXPECT_EQ(h.title, "Send Mail Header");
  EXPECT_TRUE(h.to.empty());
  EXPECT_TRUE(h.subject.empty());

  SetUser("Organization", "Own Org");
  SetUser("Replyto", "");
  SetUser("Name", "");
  PrepareOutgoingHeader(OutgoingKind::NewMessage);
  EXPECT_EQ(h.from, "bob@my.dom");
  EXPECT_EQ(h.replyTo, "bob@my.dom");
  EXPECT_EQ(h.organization, "Own Org");
}

// A name may not make the From line read as another sender's address: the
// list shows the address a reader finds there.
TEST_F(HeaderFileTest, ANameKeepsNoMarksOfAnAddress) {
  for (const char* name :
       {"Admin <root@kovala.example>", "\"root@kovala.example\"", "<root@kovala.example"}) {
    SetUser("Name", name);
    PrepareOutgoingHeader(OutgoingKind::NewMessage);
    const std::string& from = gOutgoingHeader.from;
    EXPECT_EQ(from.find_first_of("<>\""), std::string::npos) << from;
    EXPECT_EQ(from.find('@'), from.rfind('@')) << from;  // only the user's own address
    EXPECT_EQ(from.compare(0, 14, "bob@my.dom   ("), 0) << from;
  }
  SetUser("Name", "Admin <root@kovala.example>");
  PrepareOutgoingHeader(OutgoingKind::NewMessage);
  EXPECT_EQ(gOutgoingHeader.from, "bob@my.dom   (Admin rootkovala.example)");
}

TEST_F(HeaderFileTest, OrganizationUnsetEverywhereIsOneBlank) {
  PrepareOutgoingHeader(OutgoingKind::NewMessage);
  EXPECT_EQ(gOutgoingHeader.organization, " ");
}

}  // namespace
