// Directory trees: creating a directory with every missing one above it.
#include "platform/dir_tree.h"

#include "platform/dos_path.h"

void MakeDirectoryTree(const std::string& path) {
  std::string copy = path;
  for (char& c : copy)
    if (c == '/') c = '\\';
  for (size_t i = 0; i < copy.size(); ++i) {
    // Leading separators, drives and existing directories simply fail here.
    if (copy[i] == '\\' && i > 0) DosMakeDirectory(copy.substr(0, i));
  }
  if (!copy.empty()) DosMakeDirectory(copy);
}

void MakeParentDirectory(const std::string& filePath) {
  size_t cut = filePath.find_last_of("\\/");
  if (cut == std::string::npos || cut == 0) return;
  std::string dir = filePath.substr(0, cut);
  if (!DosExists(dir)) MakeDirectoryTree(dir);
}
