/*
 * Creates missing parents by recursion before the directory itself.
 */
#include "support/directory_chain.h"

#include <cerrno>

#include "platform/dos_path.h"

bool MakeDirectoryChain(const std::string& dosPath) {
  if (dosPath.empty()) return false;
  if (DosIsDirectory(dosPath)) {
    errno = EEXIST;
    return true;
  }
  size_t cut = dosPath.find_last_of("\\/");
  // For C:\MAIL the cut is 2, so the bare drive is not tried.
  if (cut != std::string::npos && cut > 0 && !(cut == 2 && dosPath[1] == ':'))
    MakeDirectoryChain(dosPath.substr(0, cut));
  if (DosMakeDirectory(dosPath)) return true;
  return errno == EEXIST;
}
