// Dialogs of the message window: string search, digest list, saving and
// piping a message, PGP decryption and saving a decrypted binary.
#include "kit/resource_types.h"
#include "resources/commands.h"
#include "resources/dialog_lists.h"
#include "resources/help_topics.h"
#include "resources/resource_builders.h"
#include "resources/resource_numbers.h"

using namespace resbuild;

namespace {

// One limit serves the entries of five dialogs here, whose visible widths run from 31 to 34
// columns.
constexpr int kTextLength = 127;  // names, commands and search texts as typed

// The result area (kFindResultTop..Bottom, kFindResultLeft..Right) is left
// free: the search writes its result text there.
DialogRes FindStrDlg() {
  DialogRes d;
  d.number = kResFindStrDlg;
  d.name = "FindStrDlg";
  d.title = "String Search";
  d.rows = 16;
  d.cols = 56;
  d.helpTopic = kHelpFindMailbox;
  // The last number of a radio button ties it to its question: 1 for case, 2 for the header, 3 for
  // the scope. A button given the wrong number would join another question's choice. The scope
  // frame takes rows 5 to 8 around its buttons on rows 6 and 7, and rows 9 to 14 hold no item.
  d.items = {
      Label("Search String:", 1, 2),
      Entry(kItemFindText, 1, 18, 34, kTextLength),
      Label("Case Sensitive:", 3, 2),
      Radio(kItemFindCaseYes, "Yes", 3, 19, 1),
      Radio(kItemFindCaseNo, "No", 3, 28, 1),
      Label("Search Header:", 4, 2),
      Radio(kItemFindHeaderYes, "Yes", 4, 19, 2),
      Radio(kItemFindHeaderNo, "No", 4, 28, 2),
      Group("Search Scope", 5, 2, 30, 4),
      Radio(kItemFindScopeMessage, "This Mail Message", 6, 4, 3),
      Radio(kItemFindScopeMailbox, "Full Mailbox Search", 7, 4, 3),
      Button(kItemAccept, "&Search", 15, 4, 10),
      Button(kItemCancel, "&Cancel", 15, 22, 10),
      Button(kItemFindShow, "S&how", 15, 40, 10, 1, false),
  };
  d.firstFocus = kItemFindText;
  return d;
}

DialogRes DigestDlg() {
  DialogRes d;
  d.number = kResDigestDlg;
  d.name = "DigestDlg";
  d.title = "Digest List";
  d.rows = 12;
  d.cols = 62;
  d.helpTopic = kHelpDigestList;
  // The list covers rows 2 to 8 (2 + 7 = 9 is the first free row), which leaves row 9 blank above
  // the buttons. In width it ends at 2 + 58 = 60 of 62 columns.
  d.items = {
      Label("Select a Message", 1, 2),
      List(kItemDigestList, 2, 2, 58, 7),
      Button(kItemAccept, "&Okay", 10, 16, 10),
      Button(kItemCancel, "&Cancel", 10, 36, 10),
  };
  d.firstFocus = kItemDigestList;
  return d;
}

DialogRes MailSveDlg() {
  DialogRes d;
  d.number = kResMailSveDlg;
  d.name = "MailSveDlg";
  d.title = "Save Mail Message";
  d.rows = 5;
  d.cols = 46;
  d.helpTopic = kHelpSaveMessage;
  // The entry ends at 12 + 31 = 43 of 46 columns, so widening it by more than three also means
  // widening the dialog.
  d.items = {
      Label("Save As:", 1, 2),
      Entry(kItemSaveAs, 1, 12, 31, kTextLength),
      Button(kItemAccept, "&Save", 3, 8, 10),
      Button(kItemCancel, "&Cancel", 3, 26, 10),
  };
  return d;
}

DialogRes PipeDlg() {
  DialogRes d;
  d.number = kResPipeDlg;
  d.name = "PipeDlg";
  d.title = "Pipe Mail Message To A Program";
  d.rows = 5;
  d.cols = 56;
  d.helpTopic = kHelpPipeMessage;
  // The longer label pushes the entry to column 22; it ends at 22 + 31 = 53 of 56 columns.
  d.items = {
      Label("Pipe Program Name:", 1, 2),
      Entry(kItemPipeProgram, 1, 22, 31, kTextLength),
      Button(kItemAccept, "&Pipe", 3, 13, 10),
      Button(kItemCancel, "&Cancel", 3, 33, 10),
  };
  return d;
}

DialogRes DecryptDlg() {
  DialogRes d;
  d.number = kResDecryptDlg;
  d.name = "DecryptDlg";
  d.title = "Decrypt Mail Message To a File";
  d.rows = 5;
  d.cols = 52;
  d.helpTopic = kHelpDecoding;
  // Built with Password instead of Entry, since this text is a secret that the help promises never
  // to show.
  d.items = {
      Label("Pass Phrase:", 1, 2),
      Password(kItemPassPhrase, 1, 16, 33, kTextLength),
      Button(kItemAccept, "&DeCrypt", 3, 11, 10),
      Button(kItemCancel, "&Cancel", 3, 31, 10),
  };
  return d;
}

DialogRes BinarySave() {
  DialogRes d;
  d.number = kResBinarySave;
  d.name = "BinarySave";
  d.title = "Save Decrypted Binary File";
  d.rows = 5;
  d.cols = 52;
  d.helpTopic = kHelpDecoding;
  // The name goes through a plain Entry, with its own item number so that it is not mixed up with
  // the one of the message save dialog.
  d.items = {
      Label("Save Filename:", 1, 2),
      Entry(kItemBinarySaveName, 1, 18, 31, kTextLength),
      Button(kItemAccept, "&Save", 3, 11, 10),
      Button(kItemCancel, "&Cancel", 3, 31, 10),
  };
  return d;
}

}  // namespace

// Each call builds the dialogs anew and hands them over by value, so a caller may change its copy
// freely.
std::vector<DialogRes> ReaderDialogs() {
  return {FindStrDlg(), DigestDlg(), MailSveDlg(), PipeDlg(), DecryptDlg(), BinarySave()};
}
