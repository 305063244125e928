// Shared by the files of the compose folder only.
#pragma once

// Handlers of the dialogs of this folder, registered by RegisterComposeDialogs.
void RegisterHeaderDialog();
void RegisterAliasPicker();
