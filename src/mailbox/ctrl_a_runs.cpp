#include "mailbox/ctrl_a_runs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "mailbox/line_scanner.h"
#include "platform/cores.h"
#include "platform/dos_file.h"

namespace {

constexpr size_t kBlock = size_t{1} << 20;
// The bytes after a run start that say its form.
constexpr size_t kLookAhead = 8;
// Below this a piece is not worth a thread of its own.
constexpr uint64_t kMinPiece = uint64_t{16} << 20;
// A run every 256 bytes on average is more than mail has (a separator per
// message); past it the scan gives up.
constexpr uint64_t kBytesPerRun = 256;
constexpr size_t kMinRunLimit = 4096;

CtrlARun::Form FormAt(const char* p, size_t avail) {
  if (avail >= 5 && std::memcmp(p, "\x01\x01\x01\r\n", 5) == 0) return CtrlARun::kSeparatorCrLf;
  if (avail >= 4 && std::memcmp(p, "\x01\x01\x01\n", 4) == 0) return CtrlARun::kSeparatorLf;
  return CtrlARun::kOther;
}

// Scans [start, end) of the file (of length `length`), keeping at most
// `limit` runs; false when a read failed or the limit was passed.
bool ScanPiece(int fd, uint64_t start, uint64_t end, uint64_t length, size_t limit,
               std::vector<CtrlARun>& out) {
  std::unique_ptr<char[]> buf(new char[kBlock + kLookAhead + 1]);
  for (uint64_t at = start; at < end;) {
    // One byte before the block (is a run start the continuation of a run,
    // does it start a line?) and a few after it (the form of a run at its end).
    const uint64_t from = at > 0 ? at - 1 : 0;
    const uint64_t blockEnd = std::min<uint64_t>(end, at + kBlock);
    const uint64_t readEnd = std::min<uint64_t>(length, blockEnd + kLookAhead);
    size_t have = 0;
    const size_t want = static_cast<size_t>(readEnd - from);
    while (have < want) {
      ssize_t got = DosPread(fd, buf.get() + have, want - have, static_cast<off_t>(from + have));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      have += static_cast<size_t>(got);
    }
    const char* base = buf.get() - static_cast<ptrdiff_t>(from);  // base[pos] is byte pos
    const char* p = base + at;
    const char* stop = base + blockEnd;
    while ((p = static_cast<const char*>(std::memchr(p, kSeparatorChar, size_t(stop - p))))) {
      const uint64_t pos = static_cast<uint64_t>(p - base);
      const char before = pos > 0 ? base[pos - 1] : '\n';
      if (static_cast<unsigned char>(before) != kSeparatorChar) {
        if (out.size() >= limit) return false;
        out.push_back({pos, FormAt(p, static_cast<size_t>(readEnd - pos)), before == '\n'});
      }
      ++p;
    }
    at = blockEnd;
  }
  return true;
}

}  // namespace

bool FindCtrlARuns(int fd, uint64_t length, std::vector<CtrlARun>& out) {
  out.clear();
  const size_t limit = static_cast<size_t>(std::max<uint64_t>(kMinRunLimit, length / kBytesPerRun));
  const int pieces = PieceCount(length, kMinPiece);
  const uint64_t step =
      (length + static_cast<uint64_t>(pieces) - 1) / static_cast<uint64_t>(pieces);
  std::vector<std::vector<CtrlARun>> found(static_cast<size_t>(pieces));
  std::vector<char> ok(static_cast<size_t>(pieces), 0);
  RunPieces(pieces, [&](int i) {
    const uint64_t start = std::min(length, step * static_cast<uint64_t>(i));
    const uint64_t end = std::min(length, start + step);
    ok[size_t(i)] =
        ScanPiece(fd, start, end, length, limit / size_t(pieces) + kMinRunLimit, found[size_t(i)]);
  });
  size_t total = 0;
  for (int i = 0; i < pieces; ++i) {
    if (!ok[size_t(i)]) return false;
    total += found[size_t(i)].size();
  }
  out.reserve(total);
  for (std::vector<CtrlARun>& piece : found) out.insert(out.end(), piece.begin(), piece.end());
  return true;
}
