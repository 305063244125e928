// The 25 x 80 monochrome text screen that diagnostic traces are written to.
// Each cell is a character and an attribute. When KOVALA_TRACE names a file,
// every character written is also appended to that file.
#pragma once
#include <cstdint>
#include <string>

constexpr int kMonoRows = 25;
constexpr int kMonoCols = 80;

struct MonoCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x20;
};

MonoCell& MonoCellAt(int row, int col);
// Row text (trailing blanks kept) for tests.
std::string MonoRowText(int row);
// Appends raw bytes to the KOVALA_TRACE file when set.
void MonoTraceFileWrite(const std::string& bytes);
