#include "config/full_name.h"

#include <cstring>

#include "config/session.h"
#include "config/settings.h"

namespace {

constexpr size_t kNameBuffer = 128;  // Name: 127 characters

}  // namespace

std::string WithoutAddressMarks(const std::string& name) {
  std::string kept;
  for (char c : name)
    if (!strchr(kAddressMarks, c) || c == '\0') kept += c;
  return kept;
}

std::string UserFullName() {
  // Read at every use: KOVALA.INI may have been edited by hand.
  return WithoutAddressMarks(GetSetting(gState.userSection, "Name", "", kNameBuffer));
}
