/*
 * Installs the menu bar, then a help handler that ignores item 0, unregistered topics and requests
 * made while help is showing.
 */
#include "kit/widgets.h"

#include "kit/dialog_state.h"
#include "kit/event.h"
#include "kit/help.h"
#include "kit/help_text.h"
#include "kit/menu.h"

void InstallKitWidgets() {
  InstallMenuBar();
  SetHelpHandler([](uint16_t item) {
    if (item && FindHelpTopic(item) && !HelpShowing()) ShowHelp(item);
  });
}

void ResetKitWidgets() {
  DialogTable().clear();
  ResetHelpTopics();
}
