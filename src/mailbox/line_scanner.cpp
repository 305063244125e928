#include "mailbox/line_scanner.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr size_t kBlockSize = 1 << 20;
}

void LineScanner::Start(int descriptor, uint64_t start, uint64_t stopAt) {
  fd = descriptor;
  limit = stopAt;
  bufStart = start;
  if (buf.size() != kBlockSize + kMaxLinePiece) buf.resize(kBlockSize + kMaxLinePiece);
  pos = end = 0;
  eof = start >= stopAt;
  readError = false;
}

void LineScanner::Fill() {
  if (pos > 0) {
    std::memmove(buf.data(), buf.data() + pos, end - pos);
    bufStart += pos;
    end -= pos;
    pos = 0;
  }
  while (!eof && end < kMaxLinePiece) {
    uint64_t filePos = bufStart + end;
    size_t want = buf.size() - end;
    if (filePos + want > limit) want = static_cast<size_t>(limit - filePos);
    if (want == 0) {
      eof = true;
      break;
    }
    ssize_t got = pread(fd, buf.data() + end, want, static_cast<off_t>(filePos));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // A file that shrank under us, or a read error, ends the scan.
      readError = got < 0;
      eof = true;
      break;
    }
    end += static_cast<size_t>(got);
  }
}

bool LineScanner::Next(LinePiece& piece) {
  if (end - pos < kMaxLinePiece && !eof) Fill();
  size_t avail = end - pos;
  if (avail == 0) return false;
  size_t n = avail < kMaxLinePiece ? avail : kMaxLinePiece;
  const char* p = buf.data() + pos;
  const void* nl = std::memchr(p, '\n', n);
  size_t len = nl ? static_cast<size_t>(static_cast<const char*>(nl) - p) + 1 : n;
  piece.data = p;
  piece.len = len;
  piece.offset = bufStart + pos;
  pos += len;
  return true;
}
