// Keeping secrets out of core files.
#pragma once

// Sets the core-file size limit (soft and hard) to 0, so that a crash never
// writes the process's memory, where a PGP pass phrase or a password may
// be, into a file other people of the installation can read. Called first
// thing at start-up, before anything secret can be in memory. False (errno
// set) when the limit could not be lowered.
bool DisableCoreDumps();
