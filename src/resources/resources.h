// The mailer's resource block: its menus, key tables, dialogs, help topics and
// the command-to-topic map, as data, and their registration with the kit.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "kit/help.h"
#include "kit/resource_types.h"

// Registers every menu, key table, dialog and help topic of the mailer and the
// command-to-topic map with the kit. Called at start-up, before the main menu
// bar is shown.
void RegisterMailerResources();

// The tables themselves (built once, kept for the run); RegisterMailerResources
// hands these to the kit.
const std::vector<MenuRes>& MailerMenus();
const std::vector<KeyTableRes>& MailerKeyTables();
const std::vector<DialogRes>& MailerDialogs();
const std::vector<HelpTopic>& MailerHelpTopics();
const std::vector<std::pair<uint16_t, uint16_t>>& MailerHelpCommandMap();

// Finds one resource of the tables above by its number (nullptr when none).
const MenuRes* FindMailerMenu(uint16_t number);
const KeyTableRes* FindMailerKeyTable(uint16_t number);
const DialogRes* FindMailerDialog(uint16_t number);
const HelpTopic* FindMailerHelpTopic(uint16_t number);
