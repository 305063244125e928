// Fuzz target: the "Date:" value parser and every date and time style.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string value(reinterpret_cast<const char*>(data), std::min<size_t>(size, 128));
  MessageDate d;
  ParseDate(value, d);
  for (int style = 0; style < 4; ++style) {
    DateText(style, d);
    TimeText(style, d);
  }
  return 0;
}
