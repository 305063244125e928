// Dialogs of composing: the mail header dialog, and the prompt boxes and forms
// of the compose editor.
//
// The editor's prompt boxes and forms have no buttons: Enter (Ctrl-Enter in
// the header edit form) accepts and Esc leaves, which the editor handles as
// the kit's accepting and cancelling items (600 / 601).
#include "kit/resource_types.h"
#include "resources/commands.h"
#include "resources/dialog_lists.h"
#include "resources/help_topics.h"
#include "resources/resource_builders.h"
#include "resources/resource_numbers.h"

using namespace resbuild;

namespace {

constexpr int kHeaderFieldLength = 511;  // an OutgoingHeader buffer holds 511 characters
constexpr int kPromptLength = 30;        // the editor's prompt inputs

// 60 columns by 12 rows at row 4, column 8 of the screen. The title is
// replaced by the outgoing header's title while the dialog is open.
DialogRes SendDlgBox() {
  constexpr int kField = 18, kFieldWidth = 40;
  DialogRes d;
  d.number = kResSendDlgBox;
  d.name = "SendDlgBox";
  d.title = "Mail Header Information";
  d.rows = 12;
  d.cols = 60;
  d.top = 4;
  d.left = 8;
  d.helpTopic = kHelpMailboxList;
  d.items = {
      Label("To:", 1, 4),
      Label("Subject:", 2, 4),
      Label("Cc:", 3, 4),
      Label("Bcc:", 4, 4),
      Label("Ret-Rec-to:", 5, 4),
      Label("Reply-To:", 6, 4),
      Label("Organization:", 7, 4),
      Label("In-Reply-To:", 8, 4),
      Entry(kItemSendTo, 1, kField, kFieldWidth, kHeaderFieldLength),
      Entry(kItemSendSubject, 2, kField, kFieldWidth, kHeaderFieldLength),
      Entry(kItemSendCc, 3, kField, kFieldWidth, kHeaderFieldLength),
      Entry(kItemSendBcc, 4, kField, kFieldWidth, kHeaderFieldLength),
      Entry(kItemSendRetRecTo, 5, kField, kFieldWidth, kHeaderFieldLength),
      Entry(kItemSendReplyTo, 6, kField, kFieldWidth, kHeaderFieldLength),
      Entry(kItemSendOrganization, 7, kField, kFieldWidth, kHeaderFieldLength),
      Entry(kItemSendInReplyTo, 8, kField, kFieldWidth, kHeaderFieldLength),
      Button(kItemSendOkay, "&Okay", 10, 8, 8),
      Button(kItemSendCancel, "&Cancel", 10, 20, 8),
      Button(kItemSendAlias, "&Alias", 10, 40, 8),
  };
  d.firstFocus = kItemSendTo;
  return d;
}

// A prompt box of the editor: rows 5 to 9 and columns W/2-25 to W/2+25 (the
// editor moves it to the middle of a screen that is not 80 columns wide),
// one label at row 1, column 3 and the input at column 15.
DialogRes PromptBox(uint16_t number, const char* name, const char* title, const char* label,
                    int inputWidth) {
  DialogRes d;
  d.number = number;
  d.name = name;
  d.title = title;
  d.rows = 3;
  d.cols = 49;
  d.top = 5;
  d.left = 15;
  d.helpTopic = kHelpEditor;
  d.items = {
      Label(label, 1, 3),
      Entry(kItemPromptText, 1, 15, inputWidth, inputWidth),
  };
  return d;
}

// " Edit Header": rows 3 to 15, columns 11 to 68 of the screen.
DialogRes HeaderEditDlg() {
  constexpr int kInput = 15, kInputWidth = 40, kRuleWidth = 56;
  DialogRes d;
  d.number = kResHeaderEditDlg;
  d.name = "HeaderEditDlg";
  d.title = "Message Header Edit";
  d.rows = 11;
  d.cols = 56;
  d.top = 3;
  d.left = 11;
  d.helpTopic = kHelpEditor;
  d.items = {
      Label("To:", 1, 1),
      Entry(kItemHeaderEditTo, 1, kInput, kInputWidth, kHeaderFieldLength),
      Label("Subject:", 2, 1),
      Entry(kItemHeaderEditSubject, 2, kInput, kInputWidth, kHeaderFieldLength),
      Label("Cc:", 3, 1),
      Entry(kItemHeaderEditCc, 3, kInput, kInputWidth, kHeaderFieldLength),
      Label("Bcc:", 4, 1),
      Entry(kItemHeaderEditBcc, 4, kInput, kInputWidth, kHeaderFieldLength),
      Label("Ret-Rec-To:", 5, 1),
      Entry(kItemHeaderEditRetRecTo, 5, kInput, kInputWidth, kHeaderFieldLength),
      Label("Reply-To:", 6, 1),
      Entry(kItemHeaderEditReplyTo, 6, kInput, kInputWidth, kHeaderFieldLength),
      Label("Organization:", 7, 1),
      Entry(kItemHeaderEditOrganization, 7, kInput, kInputWidth, kHeaderFieldLength),
      Label("In-Reply-To:", 8, 1),
      Entry(kItemHeaderEditInReplyTo, 8, kInput, kInputWidth, kHeaderFieldLength),
      Label(std::string(kRuleWidth, '\xC4'), 9, 0),  // horizontal line (CP437)
      Label("Esc => Quit         Ctrl-Enter => Accept", 10, 8),
  };
  return d;
}

// The editor's search form: rows 1 to 11 (below the menu bar, which would
// hide its title on row 0), columns 0 to 35 of the screen. In
// search mode (title "[ Search ]") the replace, confirm and global fields are
// disabled by the editor; in replace mode the title is "[ Search/Replace ]".
DialogRes EditorSearchDlg() {
  constexpr int kStringLength = 32;
  DialogRes d;
  d.number = kResEditorSearchDlg;
  d.name = "EditorSearchDlg";
  d.title = "[ Search ]";
  d.rows = 9;
  d.cols = 34;
  d.top = 1;
  d.left = 0;
  d.helpTopic = kHelpEditor;
  d.items = {
      Label("Search for:", 0, 1),   Entry(kItemSearchFor, 1, 1, kStringLength, kStringLength),
      Label("Replace with:", 3, 1), Entry(kItemSearchReplace, 4, 1, kStringLength, kStringLength),
      Label("Direction:", 6, 2),    Entry(kItemSearchDirection, 6, 13, 1, 1),
      Label("Confirm:", 6, 21),     Entry(kItemSearchConfirm, 6, 30, 1, 1),
      Label("Case:", 8, 6),         Entry(kItemSearchCase, 8, 13, 1, 1),
      Label("Global:", 8, 22),      Entry(kItemSearchGlobal, 8, 30, 1, 1),
  };
  return d;
}

// The file choice of " Import File" for a name with '*': the matching files
// of the pattern's directory; Enter or OK takes the selected one.
DialogRes FileChoiceDlg() {
  constexpr int kListWidth = 40, kListRows = 10;
  DialogRes d;
  d.number = kResFileChoiceDlg;
  d.name = "FileChoiceDlg";
  d.title = " Select a File";
  d.rows = kListRows + 4;
  d.cols = kListWidth + 4;
  d.helpTopic = kHelpEditor;
  d.items = {
      List(kItemFileChoice, 1, 2, kListWidth, kListRows),
      Button(kItemAccept, "&OK", kListRows + 2, 8, 8),
      Button(kItemCancel, "&Cancel", kListRows + 2, 26, 8),
  };
  d.firstFocus = kItemFileChoice;
  return d;
}

}  // namespace

std::vector<DialogRes> ComposeDialogs() {
  // Every message number of a mailbox, however long it is.
  constexpr int kMessageNumberDigits = 7;
  return {
      SendDlgBox(),
      PromptBox(kResImportFileDlg, "ImportFileDlg", " Import a File", "FileName:", kPromptLength),
      PromptBox(kResEncryptAddressDlg, "EncryptAddressDlg", " Encrypt a Message",
                "Address:", kPromptLength),
      PromptBox(kResWipSaveDlg, "WipSaveDlg", " Work-In-Progress Filename",
                "Filename:", kPromptLength),
      PromptBox(kResMessageNumberDlg, "MessageNumberDlg", " Enter Message Number",
                "Message #:", kMessageNumberDigits),
      PromptBox(kResSaveFilenameDlg, "SaveFilenameDlg", " Enter Save Filename",
                "Filename:", kPromptLength),
      HeaderEditDlg(),
      EditorSearchDlg(),
      FileChoiceDlg(),
  };
}
