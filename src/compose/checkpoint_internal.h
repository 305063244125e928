// Inside of the checkpoint module, shared by its files.
#pragma once

// Unlinks the user's checkpoint file (no wait for a write under way).
void RemoveCheckpointFile();
