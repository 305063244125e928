// Directory trees on DOS paths.
#pragma once
#include <string>

// Creates the directory and every missing directory above it ('/' and '\'
// both separate). Reports nothing: a directory that could not be made shows
// up as the failure to create a file inside it.
void MakeDirectoryTree(const std::string& path);
// Creates the directory the file at filePath goes in (and every missing one
// above it) when it does not exist yet; a name without a directory part, or
// one in the root, needs none. Reports nothing, as MakeDirectoryTree.
void MakeParentDirectory(const std::string& filePath);
