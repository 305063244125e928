// Dialogs of the application shell: the About box, the two login dialogs, the
// mail configuration and options dialogs and the system status dialog.
#include "kit/resource_types.h"
#include "resources/commands.h"
#include "resources/dialog_lists.h"
#include "resources/help_topics.h"
#include "resources/resource_builders.h"
#include "resources/resource_numbers.h"

using namespace resbuild;

namespace {

// Longest texts the entries keep: the settings they are written to hold 49
// (login name) or 127 (user settings) characters.
constexpr int kNameLength = 49;
// Shared by the file names, the personal data and the header line lists of the two settings
// dialogs; a field longer than its setting would lose its end when stored.
constexpr int kSettingLength = 127;
// The entry for it is 10 columns wide, one more than the text it accepts.
constexpr int kQuoteLength = 9;   // a longer quote prefix is cut when quoting
constexpr int kMarginLength = 3;  // right margin: a number up to 255

DialogRes AboutDlgBox() {
  DialogRes d;
  d.number = kResAboutDlgBox;
  d.name = "AboutDlgBox";
  d.title = "About Kovala/uucp";
  d.rows = 8;
  d.cols = 36;
  d.helpTopic = kHelpGettingStarted;
  // The only button is the accepting item, as there is nothing to cancel. The version is fixed
  // text and has to be edited here by hand.
  d.items = {
      Label("Kovala/uucp", 1, 12),
      Label("Mail and UUCP for the PC", 2, 6),
      Label("Version 1.27", 4, 12),
      Button(kItemAccept, "&OK", 6, 13, 10),
  };
  return d;
}

DialogRes LoginDlg() {
  DialogRes d;
  d.number = kResLoginDlg;
  d.name = "LoginDlg";
  d.title = "Login Prompt";
  d.rows = 7;
  d.cols = 42;
  d.helpTopic = kHelpLogin;
  // Name and password share the limit of 49 characters, while 22 columns of each are visible.
  d.items = {
      Label("Login Name:", 1, 3),
      Entry(kItemLoginName, 1, 16, 22, kNameLength),
      Label("Password:", 3, 3),
      Password(kItemLoginPassword, 3, 16, 22, kNameLength),
      Button(kItemAccept, "&Accept", 5, 7, 10),
      Button(kItemCancel, "&Cancel", 5, 24, 10),
  };
  return d;
}

// Uses the same item number for the name as the dialog with a password, so the name can be read
// the same way from both. There is no password item here, and code that serves both dialogs must
// not expect one.
DialogRes LoginDlg2() {
  DialogRes d;
  d.number = kResLoginDlg2;
  d.name = "LoginDlg2";
  d.title = "Passwordless Login Prompt";
  d.rows = 5;
  d.cols = 42;
  d.helpTopic = kHelpLogin;
  d.items = {
      Label("Login Name:", 1, 3),
      Entry(kItemLoginName, 1, 16, 22, kNameLength),
      Button(kItemAccept, "&Accept", 3, 7, 10),
      Button(kItemCancel, "&Cancel", 3, 24, 10),
  };
  return d;
}

DialogRes MailCfgDlg() {
  constexpr int kField = 23;  // column of the fields
  DialogRes d;
  d.number = kResMailCfgDlg;
  d.name = "MailCfgDlg";
  d.title = "Mail Configuration";
  d.rows = 13;
  d.cols = 70;
  d.helpTopic = kHelpConfiguration;
  // Labels start at column 2 and fields at column 23, where the wide entries end at 23 + 44 = 67
  // of 70 columns. The No buttons stand ten columns to the right of Yes, at 33. The last number of
  // a radio button separates the two questions, 1 for the signature and 2 for outgoing mail. Row 9
  // holds two settings: the quote entry ends at column 33, well before the margin label at 45.
  d.items = {
      Label("Name:", 1, 2),
      Entry(kItemCfgName, 1, kField, 44, kSettingLength),
      Label("Organization:", 2, 2),
      Entry(kItemCfgOrganization, 2, kField, 44, kSettingLength),
      Label("Signature File:", 3, 2),
      Entry(kItemCfgSigFile, 3, kField, 44, kSettingLength),
      Label("Include .sig File?", 4, 2),
      Radio(kItemCfgUseSigYes, "Yes", 4, kField, 1),
      Radio(kItemCfgUseSigNo, "No", 4, kField + 10, 1),
      Label("Save Outgoing Mail?", 5, 2),
      Radio(kItemCfgSaveOutYes, "Yes", 5, kField, 2),
      Radio(kItemCfgSaveOutNo, "No", 5, kField + 10, 2),
      Label("User Out Filename:", 6, 2),
      Entry(kItemCfgOutFile, 6, kField, 44, kSettingLength),
      Label("User Msg Filename:", 7, 2),
      Entry(kItemCfgMsgFile, 7, kField, 44, kSettingLength),
      Label("User Save Filename:", 8, 2),
      Entry(kItemCfgSavFile, 8, kField, 44, kSettingLength),
      Label("Quote Character:", 9, 2),
      Entry(kItemCfgQuote, 9, kField, 10, kQuoteLength),
      Label("RMarg:", 9, 45),
      Entry(kItemCfgRightMarg, 9, 52, 5, kMarginLength),
      Button(kItemAccept, "&Okay", 11, 20, 10),
      Button(kItemCancel, "&Cancel", 11, 40, 10),
  };
  d.firstFocus = kItemCfgName;
  return d;
}

DialogRes MailOptDlg() {
  constexpr int kField = 15;
  DialogRes d;
  d.number = kResMailOptDlg;
  d.name = "MailOptDlg";
  d.title = "Mail Options";
  d.rows = 9;
  d.cols = 68;
  d.helpTopic = kHelpConfiguration;
  // Hide and Highlight take lists of header names, hence the widest entries of the shell dialogs:
  // 15 + 50 = 65 of 68 columns. Radio numbers count within one dialog, so 1 and 2 can be used
  // again here.
  d.items = {
      Label("Hide:", 1, 2),
      Entry(kItemOptHide, 1, kField, 50, kSettingLength),
      Label("Highlight:", 2, 2),
      Entry(kItemOptHighlight, 2, kField, 50, kSettingLength),
      Label("Hide All:", 4, 2),
      Radio(kItemOptHideAllYes, "Yes", 4, kField, 1),
      Radio(kItemOptHideAllNo, "No", 4, kField + 10, 1),
      Label("Force Marg:", 5, 2),
      Radio(kItemOptForceMargYes, "Yes", 5, kField, 2),
      Radio(kItemOptForceMargNo, "No", 5, kField + 10, 2),
      Button(kItemAccept, "&Okay", 7, 19, 10),
      Button(kItemCancel, "&Cancel", 7, 39, 10),
  };
  return d;
}

// The value fields are labels that the fill phase writes ("%4u", "%4ldK").
DialogRes KovalaStatusDlg() {
  // Wide enough for the formats: "%4u" turns 37 into four characters, and "%4ldK" gives at least
  // five. The 4 is a minimum and not a limit, so 99999K just fills the six columns and 100000K
  // would need seven.
  constexpr int kValueWidth = 6;
  DialogRes d;
  d.number = kResKovalaStatusDlg;
  d.name = "KovalaStatusDlg";
  d.title = "Kovala System Status";
  d.rows = 8;
  d.cols = 56;
  d.helpTopic = kHelpSystemStatus;
  // Two frames stand side by side, columns 1 to 26 and 29 to 54, each on rows 0 to 4 with its
  // lines on rows 1 to 3. The value labels start empty and are told apart by their item numbers
  // alone. A fourth line would need taller frames and a lower button.
  d.items = {
      Group("Message Status", 0, 1, 26, 5),
      Label("Total Messages", 1, 3),
      Label("", 1, 19, kItemStatusTotal, kValueWidth),
      Label("Read Messages", 2, 3),
      Label("", 2, 19, kItemStatusRead, kValueWidth),
      Label("Marked Delete", 3, 3),
      Label("", 3, 19, kItemStatusDeleted, kValueWidth),
      Group("File Size", 0, 29, 26, 5),
      Label("Saved File", 1, 31),
      Label("", 1, 47, kItemStatusSavedFile, kValueWidth),
      Label("Out File", 2, 31),
      Label("", 2, 47, kItemStatusOutFile, kValueWidth),
      Label("Read File", 3, 31),
      Label("", 3, 47, kItemStatusReadFile, kValueWidth),
      Button(kItemAccept, "&Okay", 6, 23, 10),
  };
  return d;
}

}  // namespace

// Both login dialogs are always included; which of them opens is not decided here.
std::vector<DialogRes> ShellDialogs() {
  return {AboutDlgBox(), LoginDlg(), LoginDlg2(), MailCfgDlg(), MailOptDlg(), KovalaStatusDlg()};
}
