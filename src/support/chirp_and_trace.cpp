/*
 * Plays a two-tone chirp and writes diagnostic lines to the monochrome screen. MonoTrace formats a
 * line and feeds it to PutTraceChar, whose row and column persist between calls. The same line
 * then goes to MonoTraceFileWrite.
 */
#include <cstdio>
#include <cstring>

#include "platform/mono_screen.h"
#include "platform/speaker.h"
#include "support/notice.h"

namespace {
constexpr unsigned kChirpHigh = 2000;  // about 596.6 Hz
constexpr unsigned kChirpLow = 6000;   // about 198.9 Hz
constexpr size_t kTraceBuffer = 514;
constexpr size_t kTraceTextMax = 400;
constexpr uint8_t kTraceAttr = 0x20;

int gTraceRow = 0, gTraceCol = 0;

void PutTraceChar(char ch) {
  if (ch == '\r') {
    gTraceCol = 0;
    return;
  }
  // A line feed keeps the column, so the carriage return before it is what starts the next line at
  // the left.
  if (ch == '\n') {
    ++gTraceRow;
  } else {
    MonoCell& cell = MonoCellAt(gTraceRow, gTraceCol);
    cell.ch = uint8_t(ch);
    cell.attr = kTraceAttr;
    if (++gTraceCol >= kMonoCols) {
      gTraceCol = 0;
      ++gTraceRow;
    }
  }
  if (gTraceRow > kMonoRows - 1) {
    gTraceRow = kMonoRows - 1;
    // Rows 1 to 24 move up by one; row 24 becomes blank.
    for (int r = 1; r < kMonoRows; ++r)
      for (int c = 0; c < kMonoCols; ++c) MonoCellAt(r - 1, c) = MonoCellAt(r, c);
    for (int c = 0; c < kMonoCols; ++c) MonoCellAt(kMonoRows - 1, c) = MonoCell{' ', kTraceAttr};
  }
}
}  // namespace

void NotImplementedChirp() {
  PlayTone(kChirpHigh, 1);
  PlayTone(kChirpLow, 1);
}

void MonoTrace(const char* format, const char* text) {
  std::string t = text ? text : "";
  if (t.size() > kTraceTextMax) t.resize(kTraceTextMax);
  char buf[kTraceBuffer];
  snprintf(buf, sizeof buf - 2, format, t.c_str());
  std::string line = std::string(buf) + "\r\n";
  // Only the first trace finds the cursor at 0,0: each line ends in a line feed, and the row never
  // goes back to 0.
  if (gTraceRow == 0 && gTraceCol == 0)
    for (int r = 0; r < kMonoRows; ++r)
      for (int c = 0; c < kMonoCols; ++c) MonoCellAt(r, c) = MonoCell{' ', kTraceAttr};
  for (char ch : line) PutTraceChar(ch);
  MonoTraceFileWrite(line);
}
