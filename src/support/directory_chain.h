#pragma once
#include <string>

// Creates a directory and every missing directory above it (DOS path).
// Leaves errno EEXIST when the directory was there already.
bool MakeDirectoryChain(const std::string& dosPath);
