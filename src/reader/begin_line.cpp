#include "reader/begin_line.h"

#include <cstdio>

#include "platform/dos_path.h"

namespace {

// Octal digits that make a Unix mode (and a little more, as uuencoders
// write "0644" or "100644"); a longer run is no mode.
constexpr size_t kMaxModeDigits = 7;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::optional<BeginLine> ParseBeginLine(std::string_view line) {
  constexpr std::string_view kBegin = "begin";
  if (line.substr(0, kBegin.size()) != kBegin) return std::nullopt;
  size_t i = kBegin.size();
  if (i >= line.size() || !IsBlank(line[i])) return std::nullopt;
  while (i < line.size() && IsBlank(line[i])) ++i;
  size_t digits = i;
  unsigned mode = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '7')
    mode = mode * 8 + unsigned(line[i++] - '0');
  if (i == digits || i - digits > kMaxModeDigits) return std::nullopt;
  if (i >= line.size() || !IsBlank(line[i])) return std::nullopt;
  while (i < line.size() && IsBlank(line[i])) ++i;
  size_t end = line.size();
  while (end > i && (line[end - 1] == '\n' || line[end - 1] == '\r' || IsBlank(line[end - 1])))
    --end;
  if (end == i) return std::nullopt;
  return BeginLine{mode, std::string(line.substr(i, end - i))};
}

std::string BareFileName(std::string_view name) {
  // The last component, whichever separator the sender's system used; a
  // drive ("C:name") goes with the directories.
  size_t cut = name.find_last_of("/\\");
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  while (!name.empty() && name.front() == '~') name.remove_prefix(1);
  std::string bare;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    // A ':' would name a drive or a device ("CON:") on the sender's system;
    // control characters would reach the screen and other programs.
    bare += (u < 32 || u == 127 || c == ':') ? '_' : c;
  }
  while (!bare.empty() && IsBlank(bare.back())) bare.pop_back();
  if (bare.empty() || bare == "." || bare == "..") return kUnnamedDecodedFile;
  // PRN, NUL, CON, LPT1 (with any extension) are devices here, not files.
  if (DeviceOf(bare) != DosDevice::None) bare = "_" + bare;
  // A name with a leading '.' is hidden from a listing, and the user's
  // folder may be the home: ".profile" or ".bashrc" from a mail would
  // become a shell start-up file there. "_profile" is seen and runs nowhere.
  if (bare.front() == '.') bare.front() = '_';
  return bare;
}

unsigned SafeFileMode(unsigned mode) {
  return mode & kDecodedModeMask;
}

std::string SafeBeginLine(const BeginLine& line) {
  char mode[8];
  snprintf(mode, sizeof mode, "%03o", SafeFileMode(line.mode));
  return std::string("begin ") + mode + " " + BareFileName(line.name) + "\n";
}
