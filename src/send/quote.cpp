// A random quote from a quote file: its first line is the number of quotes,
// each quote ends with a line beginning "-----".
#include <cstdlib>
#include <ctime>

#include "platform/dos_file.h"
#include "send/send.h"
#include "support/own_file_path.h"
#include "support/text_files.h"

namespace {

constexpr size_t kMaxConfirmLines = 20;
constexpr int kRandomRange = 32768;

bool IsQuoteEnd(const std::string& line) {
  return line.compare(0, 5, "-----") == 0;
}

}  // namespace

void PickQuote(const std::string& spec, FILE* out) {
  std::string name = spec.substr(0, spec.find('\n'));
  bool confirm = !name.empty() && name[0] == '?';
  if (confirm) name.erase(0, 1);
  // The quote file is named by the user's signature: like the signature it
  // must be a file of the user's own, or any file could be mailed out.
  if (!CheckOwnFilePath(name)) return;
  FilePtr in = DosOpenPtr(name, "r");
  if (!in) return;
  srand(static_cast<unsigned>(time(nullptr)));

  int previous = -1;
  while (true) {
    rewind(in.get());
    std::string line;
    if (!ReadPiece(in.get(), line)) return;
    // A count of 0 (or no number) still draws quote 0, the text after the
    // first line; a negative count names no quote.
    long count = atol(line.c_str());
    if (count < 0) return;
    int k;
    do {
      int32_t r = rand() % kRandomRange;
      k = static_cast<int>(static_cast<int32_t>(r * count) / kRandomRange);
    } while (count > 1 && k == previous);
    previous = k;

    for (int ends = 0; ends < k && ReadPiece(in.get(), line);)
      if (IsQuoteEnd(line)) ++ends;

    std::vector<std::string> lines;
    while (ReadPiece(in.get(), line) && !IsQuoteEnd(line)) {
      if (!confirm)
        fputs(line.c_str(), out);
      else if (lines.size() < kMaxConfirmLines)
        lines.push_back(line);
    }
    if (!confirm) return;
    int answer = ConfirmQuote(k, lines);
    if (answer == 'Y')
      for (const std::string& l : lines) fputs(l.c_str(), out);
    if (answer != 'N') return;
  }
}
