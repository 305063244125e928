// Making a rename last: the directory that holds a file is synced too.
#pragma once
#include <string>

// Syncs the directory holding the file at dosPath (the root for a file in
// the root, the current directory for a bare name), so that a rename or a
// new name in it survives a crash. False (errno set) when the directory
// cannot be opened or synced; a path on a drive that does not exist is
// passed over (true). Callers say what a failure means for their file.
bool DosSyncDirectoryOf(const std::string& dosPath);
