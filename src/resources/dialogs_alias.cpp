// Dialogs of the personal alias file: adding an alias and picking one.
#include "kit/resource_types.h"
#include "resources/commands.h"
#include "resources/dialog_lists.h"
#include "resources/help_topics.h"
#include "resources/resource_builders.h"
#include "resources/resource_numbers.h"

using namespace resbuild;

namespace {

// Both limits exceed the 24 passed beside them in the entries below.
constexpr int kAliasNameLength = 49;
constexpr int kAddressLength = 127;

DialogRes AddToAliasDlg() {
  DialogRes d;
  d.number = kResAddToAliasDlg;
  d.name = "AddToAliasDlg";
  d.title = "Add To Alias List";
  d.rows = 7;
  d.cols = 40;
  d.helpTopic = kHelpAddAlias;
  // The buttons use the kit's shared accept and cancel identifiers, while the two inputs have
  // identifiers of their own.
  d.items = {
      Label("Alias Name:", 1, 2, 0, 11),
      Entry(kItemAliasName, 1, 14, 24, kAliasNameLength),
      Label("Address:", 3, 2, 0, 9),
      Entry(kItemAliasAddress, 3, 14, 24, kAddressLength),
      Button(kItemAccept, "&Okay", 5, 8, 8, 2),
      Button(kItemCancel, "&Cancel", 5, 24, 8, 2),
  };
  // Must name an item from the list above.
  d.firstFocus = kItemAliasName;
  return d;
}

DialogRes UseAliasDlg() {
  DialogRes d;
  d.number = kResUseAliasDlg;
  d.name = "UseAliasDlg";
  d.title = "Alias List";
  d.rows = 9;
  d.cols = 42;
  d.helpTopic = kHelpUseAlias;
  d.items = {
      List(kItemAliasList, 1, 3, 34, 4),
      Button(kItemAccept, "&Use", 7, 7, 8, 2),
      Button(kItemCancel, "&Cancel", 7, 27, 8, 2),
  };
  d.firstFocus = kItemAliasList;
  return d;
}

}  // namespace

// Builds new copies on each call; MailerDialogs calls it once and keeps the result. A new alias
// dialog has to be added to this list, or FindMailerDialog won't find it.
std::vector<DialogRes> AliasDialogs() {
  return {AddToAliasDlg(), UseAliasDlg()};
}
