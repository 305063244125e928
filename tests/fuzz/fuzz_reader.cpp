// Fuzz target: the mailbox reader (full and append read) and the save.
// The first byte chooses where the file is cut between the full read and the
// append read; the save must keep every byte of the old file in the backup.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "fuzz_support.h"

namespace {

void WriteFile(const std::string& path, const char* data, size_t size, bool append) {
  std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  out.write(data, static_cast<std::streamsize>(size));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = FuzzScratchDirectory();
  if (size == 0) return 0;
  gState.mailboxPath = dir + "/bob";
  gState.paths.uDir = dir + "/u";
  gState.userName = "bob";
  gState.userSection = "User:bob";
  const char* text = reinterpret_cast<const char*>(data + 1);
  size_t n = size - 1;
  size_t cut = n * data[0] / 255;
  WriteFile(gState.mailboxPath, text, cut, false);
  ReadMailbox(false);
  WriteFile(gState.mailboxPath, text + cut, n - cut, true);
  ReadMailbox(true);
  for (uint32_t i = 0; i < IndexCount(); ++i)
    IndexSetStatusAt(i, static_cast<uint8_t>(kStatusFresh | ((i * 37 + data[0]) & 0xCF)));
  std::string before = ReadFile(gState.mailboxPath);
  if (SaveMailbox() && ReadFile(dir + "/bob.bak") != before) __builtin_trap();
  std::remove((dir + "/bob.bak").c_str());
  std::remove((dir + "/bob.2nd").c_str());
  std::remove((dir + "/u/bob/msgfile.ml").c_str());
  IndexClear();
  return 0;
}
