// Fuzz target: header lines through ExpandTabs, ParseHeaderLine and
// FinishSender, and the whole input through NormalizeAddressList.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Called for its effects, not its path: the first call silences notices, answers questions with
  // No and sets the domain.
  FuzzScratchDirectory();
  std::string input(reinterpret_cast<const char*>(data), size);
  HeaderParse parse;
  size_t start = 0;
  while (start < input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    // Only the first 254 bytes of a line are parsed. The rest is dropped, since start moves past
    // the line feed, not past the piece taken.
    std::string line = input.substr(start, std::min<size_t>(end - start, 254));
    ExpandTabs(line);
    ParseHeaderLine(line, parse);
    start = end + 1;
  }
  FinishSender(parse);
  const ParsedHeader& h = parse.header;
  if (h.to.size() > kMaxAddressListChars || h.cc.size() > kMaxAddressListChars ||
      h.from.size() > kMaxHeaderFieldChars || parse.fromText.size() > kMaxFromTextChars)
    __builtin_trap();
  NormalizeAddressList(input);
  return 0;
}
