// The dialog table of the mailer: every subsystem's dialogs in one list.
#include <algorithm>

#include "resources/dialog_lists.h"
#include "resources/resources.h"

const std::vector<DialogRes>& MailerDialogs() {
  // Built on the first call and never changed afterwards, so references and pointers into it stay
  // valid.
  static const std::vector<DialogRes> dialogs = [] {
    std::vector<DialogRes> all;
    for (auto part :
         {ShellDialogs, MailboxDialogs, ReaderDialogs, ComposeDialogs, AliasDialogs, XferDialogs}) {
      auto some = part();
      all.insert(all.end(), some.begin(), some.end());
    }
    return all;
  }();
  return dialogs;
}

// Returns the first dialog with this number, or nullptr. Numbers must therefore be unique across
// the subsystems: of two equal ones, the part listed earlier wins.
const DialogRes* FindMailerDialog(uint16_t number) {
  const auto& dialogs = MailerDialogs();
  auto it = std::find_if(dialogs.begin(), dialogs.end(),
                         [number](const DialogRes& d) { return d.number == number; });
  return it == dialogs.end() ? nullptr : &*it;
}
