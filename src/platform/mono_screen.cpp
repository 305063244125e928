// The monochrome trace screen: 25 rows of 80 cells kept in memory, and the
// KOVALA_TRACE file that receives a copy of every character written.
#include "platform/mono_screen.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

MonoCell cells[kMonoRows][kMonoCols];
MonoCell outside;  // what an out-of-range position reads and writes

}  // namespace

MonoCell& MonoCellAt(int row, int col) {
  if (row < 0 || row >= kMonoRows || col < 0 || col >= kMonoCols) {
    outside = MonoCell{};
    return outside;
  }
  return cells[row][col];
}

std::string MonoRowText(int row) {
  std::string text;
  if (row < 0 || row >= kMonoRows) return text;
  for (int col = 0; col < kMonoCols; ++col) text += static_cast<char>(cells[row][col].ch);
  return text;
}

void MonoTraceFileWrite(const std::string& bytes) {
  const char* path = std::getenv("KOVALA_TRACE");
  if (!path || !*path || bytes.empty()) return;
  // A diagnostic copy: it does not count against the write fault switch, and
  // a failure to write it is not reported anywhere.
  int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0660);
  if (fd < 0) return;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  close(fd);
}
