// Where spool files lie: the tree {Spool}\{system}\{kind}\{hashed name}.
#include <cstdio>

#include "config/session.h"
#include "platform/dir_tree.h"
#include "platform/dos_path.h"
#include "spool/spool.h"
#include "spool/spool_text.h"

bool IsValidSystemName(const std::string& system) {
  if (system.empty()) return false;
  auto alnum = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  if (!alnum(system[0])) return false;
  for (char c : system)
    if (!alnum(c) && c != '-' && c != '_' && c != '.') return false;
  // A device name (NUL, CON, PRN, LPTn) would not be a directory.
  return DeviceOf(system) == DosDevice::None;
}

std::string SpoolName(char kind, const std::string& system, uint16_t number) {
  // Job numbers are printed as the signed 16-bit value they were on DOS.
  char digits[16];
  snprintf(digits, sizeof digits, "%.4d", int(int16_t(number)));
  std::string name(1, kind);
  name += '.';
  name += system;
  name += digits;
  return name;
}

namespace {

// The directory of a kind of spool file, or "" for a name or system that may
// not stand in a spool path.
std::string SpoolKindDirectory(const std::string& spoolName, const std::string& system) {
  if (spoolName.size() < 3 || spoolName[1] != '.') return "";
  char kind = spoolName[0];
  if (kind >= 'a' && kind <= 'z') kind = char(kind - 'a' + 'A');
  if (kind != 'C' && kind != 'D' && kind != 'X') return "";
  if (!IsValidSystemName(system)) return "";
  return gState.paths.spool + "\\" + system + "\\" + kind;
}

}  // namespace

std::string SpoolFileName(const std::string& spoolName) {
  if (spoolName.size() < 3 || spoolName[1] != '.') return "";
  std::string name = spoolName;
  // Hashing ignores case; the "U" keeps D.fooA apart from D.fooa.
  if (name.back() >= 'A' && name.back() <= 'Z') name += 'U';
  return SpoolHash(name.substr(2));
}

std::string SpoolFileLocation(const std::string& spoolName, const std::string& system) {
  std::string dir = SpoolKindDirectory(spoolName, system);
  if (dir.empty()) return "";
  return dir + "\\" + SpoolFileName(spoolName);
}

std::string SpoolPath(const std::string& spoolName, const std::string& system) {
  std::string dir = SpoolKindDirectory(spoolName, system);
  if (dir.empty()) return "";
  if (!DosIsDirectory(dir)) MakeDirectoryTree(dir);
  return dir + "\\" + SpoolFileName(spoolName);
}
