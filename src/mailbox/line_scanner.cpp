#include "mailbox/line_scanner.h"

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cerrno>
#include <cstring>

#include "platform/dos_file.h"

namespace {

constexpr size_t kBlockSize = 1 << 20;
constexpr size_t kMaskBlock = 64;

// Bit i set when p[i] is a line feed, for the first min(avail, 64) bytes.
inline uint64_t NewlineMask(const char* p, size_t avail) {
#if defined(__SSE2__)
  if (avail >= kMaskBlock) {
    const __m128i nl = _mm_set1_epi8('\n');
    uint64_t m0 = static_cast<uint32_t>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), nl)));
    uint64_t m1 = static_cast<uint32_t>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), nl)));
    uint64_t m2 = static_cast<uint32_t>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), nl)));
    uint64_t m3 = static_cast<uint32_t>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)), nl)));
    return m0 | (m1 << 16) | (m2 << 32) | (m3 << 48);
  }
#endif
  uint64_t m = 0;
  size_t n = avail < kMaskBlock ? avail : kMaskBlock;
  for (size_t i = 0; i < n; ++i)
    if (p[i] == '\n') m |= uint64_t{1} << i;
  return m;
}

}  // namespace

void LineScanner::Start(int descriptor, uint64_t start, uint64_t stopAt) {
  fd = descriptor;
  limit = stopAt;
  bufStart = start;
  if (buf.size() != kBlockSize + kMaxLinePiece) buf.resize(kBlockSize + kMaxLinePiece);
  pos = end = 0;
  eof = start >= stopAt;
  readError = false;
  readErrno = 0;
}

void LineScanner::Fill() {
  if (pos > 0) {
    std::memmove(buf.data(), buf.data() + pos, end - pos);
    bufStart += pos;
    end -= pos;
    pos = 0;
  }
  while (!eof && end <= kMaxLinePiece) {
    uint64_t filePos = bufStart + end;
    size_t want = buf.size() - end;
    if (filePos + want > limit) want = static_cast<size_t>(limit - filePos);
    if (want == 0) {
      eof = true;
      break;
    }
    ssize_t got = DosPread(fd, buf.data() + end, want, static_cast<off_t>(filePos));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // A file that shrank under us, or a read error, ends the scan; the
      // caller must not take what it saw for the whole file.
      readError = got < 0;
      if (readError) readErrno = errno;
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

bool LineScanner::SkipToSeparator(uint32_t& pieces, uint64_t& bytes) {
  const uint64_t startOffset = Position();
  for (;;) {
    if (end - pos <= kMaxLinePiece && !eof) Fill();
    if (pos == end) break;
    const char* b = buf.data();
    if (static_cast<unsigned char>(b[pos]) == kSeparatorChar) {
      bytes += Position() - startOffset;
      return true;
    }
    // Piece starts below stop have a whole window of 254 bytes (or the end
    // of the file) in the buffer.
    const size_t stop = eof ? end : end - kMaxLinePiece;
    size_t blockStart = pos;
    uint64_t mask = NewlineMask(b + blockStart, end - blockStart);
    bool separator = false;
    while (pos < stop) {
      // The first line feed at or after pos, within the piece's window.
      size_t windowEnd = pos + kMaxLinePiece < end ? pos + kMaxLinePiece : end;
      size_t nl = end;
      for (;;) {
        if (mask) {
          nl = blockStart + static_cast<size_t>(__builtin_ctzll(mask));
          break;
        }
        blockStart += kMaskBlock;
        if (blockStart >= windowEnd) break;
        mask = NewlineMask(b + blockStart, end - blockStart);
      }
      ++pieces;
      if (nl < windowEnd) {
        pos = nl + 1;
        mask &= mask - 1;
      } else {
        pos = windowEnd;  // a long line's piece, or the end of the file
        blockStart = pos;
        mask = pos < end ? NewlineMask(b + blockStart, end - blockStart) : 0;
      }
      if (pos < end && static_cast<unsigned char>(b[pos]) == kSeparatorChar) {
        separator = true;
        break;
      }
    }
    if (separator) {
      bytes += Position() - startOffset;
      return true;
    }
  }
  bytes += Position() - startOffset;
  return false;
}
