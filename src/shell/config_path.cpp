#include "shell/shell.h"

std::string ConfigPathFromEnvironment(const std::string& kovala) {
  std::string path = kovala;
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '\\';
  return path + "KOVALA.INI";
}
