// Hands the mailer's resource block to the kit.
#include "kit/dialog.h"
#include "kit/event.h"
#include "kit/help.h"
#include "resources/resources.h"

// The loops pass references into static lists that outlive this call. Menus, key tables and
// dialogs go one by one, help data whole.
void RegisterMailerResources() {
  for (const MenuRes& menu : MailerMenus()) RegisterMenu(menu);
  for (const KeyTableRes& table : MailerKeyTables()) RegisterKeyTable(table);
  for (const DialogRes& dialog : MailerDialogs()) RegisterDialog(dialog);
  RegisterHelpTopics(MailerHelpTopics());
  RegisterHelpCommandMap(MailerHelpCommandMap());
}
