/*
 * Checks that LineScanner's two ways through a file agree: Next hands out piece after piece, while
 * SkipToSeparator jumps ahead and only counts pieces and bytes. Both work on a file and a fixed
 * end given to Start. The other tests place a piece end on the buffer's edge and cut the file
 * short during the scan.
 */
#include "mailbox/line_scanner.h"

#include <fcntl.h>
#include <unistd.h>

#include "mailbox_test_support.h"

namespace {

using LineScannerTest = MailboxTest;

// SkipToSeparator must give exactly what piece-by-piece reading gives, for
// short and long lines, separators inside long lines, and any block edge.
TEST_F(LineScannerTest, SkippingMatchesReadingPieceByPiece) {
  uint32_t x = 99;
  auto rnd = [&](uint32_t n) {
    x = x * 1664525 + 1013904223;
    return (x >> 8) % n;
  };
  for (int round = 0; round < 40; ++round) {
    std::string bytes;
    size_t target = 1000 + rnd(3000000);
    while (bytes.size() < target) {
      uint32_t kind = rnd(100);
      // Most lines are short, a fifth lie around the length at which a line is split into pieces,
      // and the rest run up to 3249 bytes.
      size_t len = kind < 70 ? rnd(80) : kind < 90 ? 200 + rnd(120) : 250 + rnd(3000);
      std::string line(len, 'a' + static_cast<char>(rnd(26)));
      if (rnd(50) == 0 && len > 0) line[rnd(static_cast<uint32_t>(len))] = '\x01';
      if (rnd(200) == 0) line = "\x01\x01\x01";
      bytes += line;
      if (rnd(30) != 0) bytes += '\n';
    }
    std::string path = dir + "/scan";
    WriteFileBytes(path, bytes);
    FdHolder fd(open(path.c_str(), O_RDONLY));
    LineScanner slow, fast;
    slow.Start(fd.fd, 0, bytes.size());
    fast.Start(fd.fd, 0, bytes.size());
    LinePiece p, q;
    for (;;) {
      uint32_t slowPieces = 0, fastPieces = 0;
      uint64_t slowBytes = 0, fastBytes = 0;
      bool more;
      while ((more = slow.Next(p)) && !p.IsSeparator()) {
        ++slowPieces;
        slowBytes += p.len;
      }
      bool sep = fast.SkipToSeparator(fastPieces, fastBytes);
      ASSERT_EQ(sep, more);
      ASSERT_EQ(fastPieces, slowPieces) << "round " << round;
      ASSERT_EQ(fastBytes, slowBytes);
      if (!more) break;
      // SkipToSeparator stops in front of the separator, so Next must still deliver it, at the
      // same offset as in the slow scan.
      ASSERT_TRUE(fast.Next(q));
      ASSERT_EQ(q.offset, p.offset);
      ASSERT_EQ(q.len, p.len);
    }
  }
}

TEST_F(LineScannerTest, PiecesEndingExactlyAtTheBufferEdge) {
  // 64-byte lines end exactly where the first 1 MB block ends.
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += std::string(63, 'a') + "\n";
  bytes += "\x01\x01\x01\n";
  std::string path = dir + "/edge";
  WriteFileBytes(path, bytes);
  FdHolder fd(open(path.c_str(), O_RDONLY));
  LineScanner scan;
  scan.Start(fd.fd, 0, bytes.size());
  uint32_t pieces = 0;
  uint64_t total = 0;
  EXPECT_TRUE(scan.SkipToSeparator(pieces, total));
  EXPECT_EQ(pieces, 20000u);
  EXPECT_EQ(total, 20000u * 64);
}

TEST_F(LineScannerTest, AFileThatShrinksWhileOpenEndsTheScan) {
  std::string bytes;
  for (int i = 0; i < 40000; ++i) bytes += std::string(63, 'b') + "\n";
  std::string path = dir + "/shrink";
  WriteFileBytes(path, bytes);
  FdHolder fd(open(path.c_str(), O_RDONLY));
  LineScanner scan;
  scan.Start(fd.fd, 0, bytes.size());
  LinePiece p;
  ASSERT_TRUE(scan.Next(p));
  // The scan was promised 2,560,000 bytes. Past the cut at 1,500,000 a read returns nothing, and
  // that must end the scan for good, not leave it waiting for the rest.
  ASSERT_EQ(truncate(path.c_str(), 1500000), 0);
  uint32_t pieces = 0;
  uint64_t total = 0;
  EXPECT_FALSE(scan.SkipToSeparator(pieces, total));
  EXPECT_LT(total, bytes.size());
  EXPECT_FALSE(scan.Next(p));
}

}  // namespace
