/*
 * Builds the path of the INI file and reports a configuration that cannot be loaded.
 */
#include "config/installation.h"
#include "shell/shell.h"
#include "support/notice.h"

std::string ConfigPathFromEnvironment(const std::string& kovala) {
  // "C:\KOV" and "C:\KOV\" both give "C:\KOV\KOVALA.INI"; an empty value gives "\KOVALA.INI".
  std::string path = kovala;
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '\\';
  return path + "KOVALA.INI";
}

bool ReadConfiguration() {
  if (LoadPaths()) return true;
  ErrorNotice("Cannot Read INI File");
  return false;
}
