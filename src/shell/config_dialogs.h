// Mail > Configure (MailCfgDlg) and Mail > Options (MailOptDlg).
#pragma once

void RunMailConfigDialog();
void RunMailOptionsDialog();
// Registers the item handlers of both dialogs with the kit.
void RegisterConfigDialogHandlers();
