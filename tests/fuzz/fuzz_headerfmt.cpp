// Fuzz target: Headerfmt expansion. The input up to the first NUL is the
// format; the rest gives the field texts, split at NULs.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string parts[5];
  size_t start = 0;
  for (int i = 0; i < 5 && start <= input.size(); ++i) {
    size_t end = input.find('\0', start);
    if (end == std::string::npos) end = input.size();
    parts[i] = input.substr(start, end - start);
    start = end + 1;
  }
  MessageDate d;
  ParseDate(parts[4], d);
  SummaryFields f;
  f.lines = static_cast<uint32_t>(size * 7);
  f.bytes = size * 1000003ull;
  f.number = static_cast<uint32_t>(size);
  f.subject = parts[1];
  f.sender = parts[2];
  f.to = parts[3];
  f.fromLine = parts[3];
  f.date = &d;
  std::string text = ExpandHeaderFormat(PrepareHeaderFormat(parts[0]), f);
  if (text.size() > kMaxIndexText) __builtin_trap();
  return 0;
}
