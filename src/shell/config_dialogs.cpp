/*
 * Runs the two mail settings dialogs, one for the user's name, mail files, quoting and margin, the
 * other for header hiding, highlighting and forced margins. RegisterConfigDialogHandlers ties a
 * fill and an accept function to each dialog and has to run before the dialogs are opened. Filling
 * copies the user's section of the settings into the items; accepting writes the items back and
 * updates matching fields of gState.user, which the running program holds. An accept function ends
 * the dialog by setting phase to kPhaseClose; leaving phase alone keeps it open.
 */
#include "shell/config_dialogs.h"

#include <string>

#include "config/full_name.h"
#include "config/session.h"
#include "config/settings.h"
#include "kit/dialog.h"
#include "kit/event.h"
#include "mailbox/listed_view.h"
#include "platform/dos_path.h"
#include "platform/speaker.h"
#include "reader/reader.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "support/help_context.h"
#include "support/modal_bracket.h"
#include "support/notice.h"
#include "support/own_file_path.h"

namespace {

// Size limit passed to GetSetting for the text settings these dialogs read.
constexpr size_t kUserText = 128;

constexpr unsigned kSigToneDivisor = 1500;

// Spaces and control characters count as blank, so " \t" gives false and " a" gives true. The
// unsigned type matters: where char is signed, an accented letter above 127 would compare as
// negative and be taken for blank.
bool HasVisibleChar(const std::string& s) {
  for (unsigned char c : s)
    if (c > ' ') return true;
  return false;
}

void FillMailConfig() {
  const std::string& s = gState.userSection;
  // The fallbacks differ: with nothing stored, the signature shows as No and saving outgoing mail
  // as Yes.
  SetDialogRadio(GetNumber(s, "UseSig", 0) ? kItemCfgUseSigYes : kItemCfgUseSigNo);
  SetDialogRadio(GetNumber(s, "SaveOut", 1) ? kItemCfgSaveOutYes : kItemCfgSaveOutNo);
  std::string name = GetSetting(s, "Name", " ", kUserText);
  // A name that starts with a space, as the fallback does, is shown as an empty field.
  SetDialogText(kItemCfgName, name.empty() || name[0] == ' ' ? "" : name);
  SetDialogText(kItemCfgOrganization, GetSetting(s, "Organization", " ", kUserText));
  SetDialogText(kItemCfgOutFile, UserMailFile("outfile"));
  SetDialogText(kItemCfgSavFile, UserMailFile("savfile"));
  SetDialogText(kItemCfgMsgFile, UserMailFile("msgfile"));
  SetDialogText(kItemCfgSigFile, UserMailFile("sigfile"));
  SetDialogText(kItemCfgQuote, GetSetting(s, "Quote", ">>", kUserText));
  SetDialogText(kItemCfgRightMarg, GetSetting(s, "RightMarg", "78", kUserText));
}

// The file names typed for the out, read, saved and signature files must
// name files of this user's; the first that does not is reported and the
// dialog stays open with nothing stored.
bool TypedFilesAreOwnFiles() {
  struct PathField {
    uint16_t item;
    const char* key;
  };
  constexpr PathField kPathFields[] = {{kItemCfgOutFile, "outfile"},
                                       {kItemCfgMsgFile, "msgfile"},
                                       {kItemCfgSavFile, "savfile"},
                                       {kItemCfgSigFile, "sigfile"}};
  for (const PathField& f : kPathFields) {
    std::string v = DialogText(f.item);
    // The check is made on the name that UserMailFileFor builds from the entry, not on the raw
    // text. A blank entry passes, because AcceptMailConfig stores nothing for a blank file field.
    if (HasVisibleChar(v) && !CheckOwnFilePath(UserMailFileFor(f.key, v))) return false;
  }
  return true;
}

// Settings are written one by one and not rolled back here, so the ownership check must stay ahead
// of the first PutSetting. The signature file comes last because it alone decides whether the
// dialog closes.
void AcceptMailConfig(int& phase) {
  if (!TypedFilesAreOwnFiles()) return;
  SetMouseWaiting(true);
  const std::string& s = gState.userSection;
  struct TextField {
    uint16_t item;
    const char* key;
  };
  // A blank entry in one of these fields leaves the stored value as it was; clearing the
  // Organization field, for example, does not erase the setting.
  constexpr TextField kKeptWhenBlank[] = {{kItemCfgName, "Name"},
                                          {kItemCfgOrganization, "Organization"},
                                          {kItemCfgOutFile, "OutFile"},
                                          {kItemCfgMsgFile, "MsgFile"},
                                          {kItemCfgSavFile, "SavFile"}};
  for (const TextField& f : kKeptWhenBlank) {
    std::string v = DialogText(f.item);
    // A name is kept without the marks of an address, so that no name
    // makes a From line read as another sender's.
    if (f.item == kItemCfgName) v = WithoutAddressMarks(v);
    // The test follows the removal of address marks, so a name with nothing visible left after it
    // is not stored either.
    if (HasVisibleChar(v)) PutSetting(s, f.key, v);
  }
  gState.user.useSig = DialogRadio(kItemCfgUseSigYes);
  PutNumber(s, "UseSig", gState.user.useSig ? 1 : 0);
  PutNumber(s, "SaveOut", DialogRadio(kItemCfgSaveOutYes) ? 1 : 0);
  PutSetting(s, "Quote", DialogText(kItemCfgQuote));
  std::string marg = DialogText(kItemCfgRightMarg);
  PutSetting(s, "RightMarg", marg);
  // The setting keeps the text as typed, while the running state takes the number passed through
  // RightMarginOf. Typing "72" passes 72; text that does not begin with a number passes 0.
  gState.user.rightMarg = RightMarginOf(atol(marg.c_str()));

  std::string sig = DialogText(kItemCfgSigFile);
  if (HasVisibleChar(sig)) {
    // If the file is not found, phase is left alone and the dialog stays open for another try; the
    // entries handled above are already stored by then. A blank field closes the dialog and keeps
    // the stored signature file.
    if (DosExists(sig)) {
      PutSetting(s, "SigFile", sig);
      phase = kPhaseClose;
    } else {
      PlayTone(kSigToneDivisor, 1);
      ErrorNotice("Cannot Find Signature File");
    }
  } else {
    phase = kPhaseClose;
  }
  SetMouseWaiting(false);
}

void FillMailOptions() {
  const std::string& s = gState.userSection;
  SetDialogRadio(GetNumber(s, "HideAll", 0) ? kItemOptHideAllYes : kItemOptHideAllNo);
  SetDialogRadio(GetNumber(s, "ForceMarg", 0) ? kItemOptForceMargYes : kItemOptForceMargNo);
  SetDialogText(kItemOptHighlight, GetSetting(s, "Highlights", "", kUserText));
  SetDialogText(kItemOptHide, GetSetting(s, "HideLines", "", kUserText));
}

// Each option goes both to gState.user and to the settings. Nothing here can be refused, so the
// dialog always closes.
void AcceptMailOptions(int& phase) {
  if (SearchedViewActive()) SearchReset();
  const std::string& s = gState.userSection;
  gState.user.forceMarg = DialogRadio(kItemOptForceMargYes);
  gState.user.hideAll = DialogRadio(kItemOptHideAllYes);
  PutNumber(s, "ForceMarg", gState.user.forceMarg ? 1 : 0);
  PutNumber(s, "HideAll", gState.user.hideAll ? 1 : 0);
  gState.user.highlights = DialogText(kItemOptHighlight);
  PutSetting(s, "HighLights", gState.user.highlights);
  gState.user.hideLines = DialogText(kItemOptHide);
  PutSetting(s, "HideLines", gState.user.hideLines);
  phase = kPhaseClose;
}

// Both guards live until RunDialog returns and are then released in reverse order, the help
// context before the bracket.
void RunUnderBracket(uint16_t dialog) {
  ModalBracket bracket;
  HelpContextScope help(kHelpConfiguration);
  RunDialog(dialog);
}

// The accept item fills the dialog when it opens and takes its entries on
// Accept; Cancel closes it.
void SetFillAcceptHandlers(uint16_t dialog, void (*fill)(), void (*accept)(int&)) {
  // The function pointers are captured by value because the handlers are called long after this
  // function has returned.
  SetDialogHandlers(dialog, {{kItemAccept,
                              [fill, accept](int& phase) {
                                if (phase == kPhaseFill)
                                  fill();
                                else if (phase == kPhaseAccept)
                                  accept(phase);
                              }},
                             {kItemCancel, [](int& phase) {
                                // Only the accept phase, meaning Cancel was chosen, closes the
                                // dialog; the fill phase must pass through untouched or the dialog
                                // would close as it opens.
                                if (phase == kPhaseAccept) phase = kPhaseClose;
                              }}});
}

}  // namespace

void RegisterConfigDialogHandlers() {
  SetFillAcceptHandlers(kResMailCfgDlg, FillMailConfig, AcceptMailConfig);
  SetFillAcceptHandlers(kResMailOptDlg, FillMailOptions, AcceptMailOptions);
}

void RunMailConfigDialog() {
  RunUnderBracket(kResMailCfgDlg);
}
void RunMailOptionsDialog() {
  RunUnderBracket(kResMailOptDlg);
}
