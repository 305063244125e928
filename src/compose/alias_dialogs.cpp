// The personal alias dialogs: the picker of the header dialog's Alias button
// ("UseAliasDlg") and the message window's Add Alias ("AddToAliasDlg").
#include <fcntl.h>
#include <unistd.h>

#include "compose/compose.h"
#include "compose/editor.h"
#include "config/session.h"
#include "kit/dialog.h"
#include "platform/dos_file.h"
#include "platform/speaker.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "support/help_context.h"
#include "support/notice.h"
#include "support/own_file_path.h"

namespace {

// Runs two dialogs over the user's alias file: one picks an address from it, the other appends a
// new entry. The picker's handlers pass their result through file-level variables, which
// FillPicker resets at each opening and RunAliasPicker reads after the dialog has ended. AddAlias
// keeps its state in locals instead and writes the file once its dialog is closed. In both, a
// handler ends the dialog by setting phase to kPhaseClose.
constexpr unsigned kAliasToneDivisor = 3000;  // about 397.7 Hz
constexpr unsigned kAliasToneTicks = 1;

// The picker's table of the current opening and its result.
std::vector<AliasEntry> gPickerEntries;
std::string gPickedAddress;

// Clears the previous choice first, so that cancelling cannot leave an older address or encryption
// key in force. When the path check fails, the list is simply empty.
void FillPicker() {
  gAutoEncryptKey.clear();
  gPickedAddress.clear();
  if (CheckOwnFilePath(gState.userAliasFile))
    gPickerEntries = ReadAliasEntries(gState.userAliasFile);
  else
    gPickerEntries.clear();
  std::vector<std::string> shown;
  // Rows may be cut for display, so the full entries stay in gPickerEntries for UsePicked to match
  // against.
  for (const AliasEntry& e : gPickerEntries) shown.push_back(AliasDisplayText(e.line));
  SetDialogList(kItemAliasList, shown);
}

void UsePicked(int& phase) {
  std::string row = DialogListSelection(kItemAliasList) >= 0 ? DialogText(kItemAliasList) : "";
  AliasEntry chosen = PickAliasEntry(gPickerEntries, row);
  gPickedAddress = chosen.address;
  if (!chosen.key.empty()) gAutoEncryptKey = chosen.key;
  phase = kPhaseClose;
}

// True for empty text too. The unsigned type matters: bytes from 0x80 up would be negative in a
// signed char and count as blank.
bool IsBlankOrControlOnly(const std::string& text) {
  for (unsigned char c : text)
    if (c > ' ') return false;
  return true;
}

// Appends "name   address" as a new last line of the alias file, which must
// exist; a last line without its line end gets one first.
bool AppendAlias(const std::string& name, const std::string& address) {
  if (!CheckOwnFilePath(gState.userAliasFile)) return false;
  FdHolder fd(DosOpenFd(gState.userAliasFile, O_RDWR | O_NOFOLLOW));
  if (fd.fd < 0) return false;
  std::string entry;
  // Leaves the file offset at the end, where the write below goes; pread does not move it.
  off_t end = lseek(fd.fd, 0, SEEK_END);
  // Starting as a line end means an empty file gets no extra line end before its first entry.
  char last = '\n';
  if (end > 0 && pread(fd.fd, &last, 1, end - 1) != 1) return false;
  if (last != '\n') entry += "\r\n";
  // The three blanks are the separator that ReadAliasEntries splits on, so they must stay in step
  // with it.
  entry += name + "   " + address + "\r\n";
  return DosWriteAll(fd.fd, entry.data(), entry.size()) && DosSync(fd.fd);
}

// The sender of the message, parsed again from its mailbox; the dialog opens
// all the same when that cannot be read.
std::string SenderOf(const MessageRef& message) {
  ParsedHeader header;
  OpenRefusal why = OpenRefusal::None;
  // A mailbox refused as Changed gets no notice from here.
  if (!ParseMessageHeader(message, header, &why) && why != OpenRefusal::Changed)
    ErrorNotice("?Can't open mailbox!");
  return header.from;
}

}  // namespace

// Needs the handlers from RegisterAliasPicker to be in place. On any result but accept, address is
// emptied, not left as it was. An entry's encryption key is handed on separately, in
// gAutoEncryptKey.
bool RunAliasPicker(std::string& address) {
  uint16_t result = RunDialog(kResUseAliasDlg);
  gPickerEntries.clear();
  address = result == kItemAccept ? gPickedAddress : "";
  return result == kItemAccept;
}

void AddAlias(const MessageRef& message) {
  PushHelpContext(kHelpAddAlias);
  std::string name, address;
  // The accept handler captures this call's locals by reference, so it is set anew on each call
  // and must not run after the function returns.
  SetDialogHandlers(kResAddToAliasDlg, {{kItemAccept,
                                         [&](int& phase) {
                                           if (phase == kPhaseFill) {
                                             SetDialogText(kItemAliasAddress, SenderOf(message));
                                           } else if (phase == kPhaseAccept) {
                                             name = DialogText(kItemAliasName);
                                             address = DialogText(kItemAliasAddress);
                                             if (IsBlankOrControlOnly(name)) {
                                               PlayTone(kAliasToneDivisor, kAliasToneTicks);
                                               // Leaving phase unchanged keeps the dialog open for
                                               // another try at the name.
                                               return;
                                             }
                                             phase = kPhaseClose;
                                           }
                                         }},
                                        {kItemCancel, [](int& phase) {
                                           if (phase == kPhaseAccept) phase = kPhaseClose;
                                         }}});
  uint16_t result = RunDialog(kResAddToAliasDlg);
  // Comes before the early return so that the push above is matched on cancel as well.
  PopHelpContext();
  if (result != kItemAccept) return;
  if (!AppendAlias(name, address)) ErrorNotice("Unable to Open");
}

// The list is filled from the accept item's handler, in its fill phase; it has no handler of its
// own here.
void RegisterAliasPicker() {
  SetDialogHandlers(kResUseAliasDlg, {{kItemAccept,
                                       [](int& phase) {
                                         if (phase == kPhaseFill)
                                           FillPicker();
                                         else if (phase == kPhaseAccept)
                                           UsePicked(phase);
                                       }},
                                      {kItemCancel, [](int& phase) {
                                         if (phase == kPhaseAccept) phase = kPhaseClose;
                                       }}});
}
