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

// The line feeds and the 0x01 bytes of the 64 bytes at p: bit i of
// `newlines` or `ones` set when p[i] is one, `count` the line feeds.
struct BlockMasks {
  uint64_t newlines;
  uint64_t ones;
  uint32_t count;
};

inline BlockMasks ScanBlock(const char* p) {
#if defined(__SSE2__)
  const __m128i nl = _mm_set1_epi8('\n');
  const __m128i one = _mm_set1_epi8(static_cast<char>(kSeparatorChar));
  uint64_t newlines = 0, ones = 0;
  __m128i sum = _mm_setzero_si128();  // minus the line feeds, per byte lane
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i isNl = _mm_cmpeq_epi8(v, nl);
    sum = _mm_add_epi8(sum, isNl);
    newlines |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(isNl))} << (16 * i);
    ones |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, one)))} << (16 * i);
  }
  const __m128i counts = _mm_sad_epu8(_mm_sub_epi8(_mm_setzero_si128(), sum), _mm_setzero_si128());
  const uint32_t count = static_cast<uint32_t>(_mm_cvtsi128_si32(counts)) +
                         static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(counts, 8)));
  return {newlines, ones, count};
#else
  BlockMasks m{0, 0, 0};
  for (size_t i = 0; i < kMaskBlock; ++i) {
    if (p[i] == '\n') {
      m.newlines |= uint64_t{1} << i;
      ++m.count;
    }
    if (static_cast<unsigned char>(p[i]) == kSeparatorChar) m.ones |= uint64_t{1} << i;
  }
  return m;
#endif
}

// The bits of mask below bit `at`, counted (rarely needed: once per message).
inline uint32_t CountBelow(uint64_t mask, unsigned at) {
  mask &= (uint64_t{1} << at) - 1;
  uint32_t n = 0;
  for (; mask; mask &= mask - 1) ++n;
  return n;
}

}  // namespace

void LineScanner::Start(int descriptor, uint64_t start, uint64_t stopAt) {
  fd = descriptor;
  limit = stopAt;
  bufStart = start;
  if (buf.size() != kBlockSize + kMaxLinePiece && !buf.Resize(kBlockSize + kMaxLinePiece)) {
    // No memory for the buffer: the scan ends at once, as a read error.
    readError = true;
    readErrno = ENOMEM;
    eof = true;
    pos = end = 0;
    return;
  }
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

// Pieces of short lines, 64 bytes at a time: from a piece start at pos,
// counts the pieces ending in a line feed and stops at a separator piece (true,
// pos on it), at a line that may be longer than a piece, or where fewer than
// 64 bytes are left (false, pos on the start of the piece not yet counted).
// While every line is shorter than a piece, the pieces are the lines, so the
// count is the line feeds and a separator is a 0x01 right after a line feed.
bool LineScanner::SkipShortLines(uint32_t& pieces) {
  const char* b = buf.data();
  size_t q = pos;
  size_t pieceStart = pos;
  uint64_t carry = 0;  // 1 when the byte before q is a line feed
  uint32_t count = 0;
  bool separator = false;
  while (q + kMaskBlock <= end) {
    const BlockMasks m = ScanBlock(b + q);
    const uint64_t nl = m.newlines;
    // The first line feed of the block ends the piece begun before it; a
    // block without one leaves that piece open past q + 64.
    const size_t firstEnd =
        nl ? q + static_cast<size_t>(__builtin_ctzll(nl)) + 1 : q + kMaskBlock + 1;
    if (firstEnd - pieceStart > kMaxLinePiece) break;
    const uint64_t starts = (nl << 1) | carry;
    const uint64_t ones = m.ones & starts;
    if (ones) {
      const unsigned at = static_cast<unsigned>(__builtin_ctzll(ones));
      count += CountBelow(nl, at);
      pieceStart = q + at;
      separator = true;
      break;
    }
    count += m.count;
    if (nl) pieceStart = q + kMaskBlock - static_cast<size_t>(__builtin_clzll(nl));
    carry = nl >> 63;
    q += kMaskBlock;
  }
  pieces += count;
  pos = pieceStart;
  return separator;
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
    if (SkipShortLines(pieces)) {
      bytes += Position() - startOffset;
      return true;
    }
    // What the blocks left: a long line's pieces, or the last bytes of the
    // buffer. Piece starts below stop have a whole window of 254 bytes (or
    // the end of the file) in the buffer.
    const size_t stop = eof ? end : end - kMaxLinePiece;
    while (pos < stop) {
      const size_t window = pos + kMaxLinePiece < end ? kMaxLinePiece : end - pos;
      const void* nl = std::memchr(b + pos, '\n', window);
      pos = nl ? static_cast<size_t>(static_cast<const char*>(nl) - b) + 1 : pos + window;
      ++pieces;
      if (pos < end && static_cast<unsigned char>(b[pos]) == kSeparatorChar) {
        bytes += Position() - startOffset;
        return true;
      }
      // Back to the blocks once a line has ended with room for a block.
      if (nl && pos + kMaskBlock <= end) break;
    }
  }
  bytes += Position() - startOffset;
  return false;
}
