// The limit given on the command line.
#include <cstdint>

#include "logtrim/logtrim.h"

long ReadLogLimit(const std::string& argument) {
  size_t i = 0;
  while (i < argument.size() && (argument[i] == ' ' || argument[i] == '\t')) ++i;
  bool negative = false;
  if (i < argument.size() && (argument[i] == '-' || argument[i] == '+')) {
    negative = argument[i] == '-';
    ++i;
  }
  // The number is kept in 16 bits as the installation's tools have always
  // read it, so 40000 wraps to a negative value and ends up at the floor.
  uint16_t value = 0;
  for (; i < argument.size() && argument[i] >= '0' && argument[i] <= '9'; ++i)
    value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(argument[i] - '0'));
  if (negative) value = static_cast<uint16_t>(0u - value);
  long limit = static_cast<int16_t>(value);
  return limit < kMinLogLimit ? kMinLogLimit : limit;
}
