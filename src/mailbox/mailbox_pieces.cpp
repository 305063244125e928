// The mailbox read in pieces at once (see mailbox_pieces.h): the reading of
// one piece, the split at line starts, the threads and their progress.
#include "mailbox/mailbox_pieces.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>

#include "mailbox/header_fields.h"
#include "mailbox/line_scanner.h"
#include "platform/cores.h"
#include "platform/dos_file.h"

namespace {

// A piece smaller than this is not worth a thread of its own.
constexpr uint64_t kMinPieceBytes = uint64_t{2} << 20;
// What a message is taken to hold at least, when a piece's records are
// given room.
constexpr uint64_t kReserveBytesPerMessage = 256;
// Pieces for each core: a few, so that the cores share them out evenly.
constexpr unsigned kPiecesPerCore = 4;
// How often the thread that draws reports: after so many of its own
// messages, and while it waits for the others, every so many milliseconds.
constexpr uint32_t kMessagesPerReport = 64;
constexpr auto kProgressWait = std::chrono::milliseconds(20);
// How much of the file the split looks at at a time for a line end.
constexpr size_t kSplitWindow = 4096;
constexpr const char* kUnknownSender = "unknown@unknown.???";

bool gSplitForced = false;
std::vector<uint64_t> gSplitSeam;

enum class HeaderLineKind { Blank, Ignored, Parse };

// What a header line is, decided on the raw piece: blank (only characters
// below 33: the end of the header), one the parser would ignore, or one to
// hand to it. Only lines whose joined name can start one of the parser's
// field names are parsed, and every line while a continuation target is set,
// so the result is the parser's own; the Received: chains cost nothing.
HeaderLineKind ClassifyHeaderLine(const LinePiece& p, ContinuationTarget target) {
  size_t first = 0;
  while (first < p.len && static_cast<unsigned char>(p.data[first]) < 33) ++first;
  if (first == p.len) return HeaderLineKind::Blank;
  if (target != ContinuationTarget::None) return HeaderLineKind::Parse;
  if (first == 0 && p.len >= 3 && p.data[1] != ' ' && p.data[1] != '\t' && p.data[2] != ' ' &&
      p.data[2] != '\t') {
    static constexpr std::string_view kStarts[] = {
        "Dat", "To:", "Fro", "Sub", "Cc:", "Bcc", "Ret", "Rep", "Mes"};
    std::string_view start(p.data, 3);
    for (std::string_view s : kStarts)
      if (start == s) return HeaderLineKind::Parse;
    return HeaderLineKind::Ignored;
  }
  switch (p.data[first]) {
    case 'D':
    case 'T':
    case 'F':
    case 'S':
    case 'C':
    case 'B':
    case 'R':
    case 'M':
      return HeaderLineKind::Parse;
  }
  return HeaderLineKind::Ignored;
}

// The first line start at or after pos (limit when none is before it).
uint64_t LineStartFrom(int fd, uint64_t pos, uint64_t start, uint64_t limit) {
  if (pos <= start) return start;
  char buf[kSplitWindow];
  // The byte before pos tells whether pos itself starts a line.
  uint64_t at = pos - 1;
  while (at < limit) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof buf, limit - at));
    ssize_t got = DosPread(fd, buf, want, static_cast<off_t>(at));
    if (got <= 0) return limit;  // the piece's reader meets the error itself
    const void* nl = std::memchr(buf, '\n', static_cast<size_t>(got));
    if (nl) return at + static_cast<uint64_t>(static_cast<const char*>(nl) - buf) + 1;
    at += static_cast<uint64_t>(got);
  }
  return limit;
}

}  // namespace

void SetMailboxReadSplits(std::vector<uint64_t> positions) {
  gSplitForced = true;
  gSplitSeam = std::move(positions);
}

void ClearMailboxReadSplits() {
  gSplitForced = false;
  gSplitSeam.clear();
}

size_t MailboxReadPieceCount(uint64_t bytes) {
  if (gSplitForced) return gSplitSeam.size() + 1;
  uint64_t byBytes = std::max<uint64_t>(1, bytes / kMinPieceBytes);
  return static_cast<size_t>(
      std::min<uint64_t>(static_cast<uint64_t>(CoreCount()) * kPiecesPerCore, byBytes));
}

std::vector<uint64_t> MailboxSplitPoints(int fd, uint64_t start, uint64_t limit, size_t count) {
  std::vector<uint64_t> wanted;
  if (gSplitForced) {
    wanted = gSplitSeam;
  } else {
    for (size_t i = 1; i < count; ++i) wanted.push_back(start + (limit - start) * i / count);
  }
  std::vector<uint64_t> points{start};
  for (uint64_t w : wanted) {
    if (w <= points.back() || w >= limit) continue;
    uint64_t at = LineStartFrom(fd, w, start, limit);
    if (at > points.back() && at < limit) points.push_back(at);
  }
  points.push_back(limit);
  return points;
}

namespace {

void NoteReadError(const LineScanner& scan, MailboxPiece& out) {
  if (!scan.readError) return;
  out.readError = true;
  out.readErrno = scan.readErrno;
}

// The messages of a piece from its first separator line, which scan has
// just given as `piece` (scan reads on to the limit).
void IndexFromSeparator(LineScanner& scan, LinePiece piece, const MailboxReadSettings& settings,
                        MailboxPiece& out, const std::function<void()>& tick) {
  bool have = true;
  // Room for messages of 256 bytes on average, taken at once: the pages
  // cost nothing until written, and a vector that grows while the other
  // readers run would give its old pages back under them each time.
  try {
    out.entries.reserve(static_cast<size_t>((out.end - out.begin) / kReserveBytesPerMessage) + 64);
  } catch (const std::bad_alloc&) {
    // The records are kept as they come, as long as there is room.
  }
  const HeaderFormat& format = *settings.format;
  HeaderParse parse;
  std::string line;
  std::string compact;
  bool inHeader = false;
  bool lineStart = true;  // the piece starts a line (not the rest of a long one)
  uint64_t offset = 0;
  uint32_t lineCount = 0;
  uint32_t messages = 0;
  while (have) {
    if (piece.IsSeparator()) {
      if (piece.offset >= out.end) break;  // the next piece's first message
      offset = piece.offset + piece.len;
      inHeader = true;
      // A message whose header never ended leaves nothing (a Subject, a
      // "From " line) to the next.
      ClearHeaderParse(parse);
      lineCount = 0;
      lineStart = true;
      have = scan.Next(piece);
      continue;
    }
    if (!inHeader) {
      ++lineCount;
      have = scan.Next(piece);
      continue;
    }
    // The line end left over by a header line that filled its piece is
    // counted like any piece, but it is no blank line: the header goes on.
    const bool leftover = IsLeftoverLineEnd({piece.data, piece.len}, lineStart);
    lineStart = piece.EndsLine();
    if (leftover) {
      ++lineCount;
      have = scan.Next(piece);
      continue;
    }
    HeaderLineKind kind = ClassifyHeaderLine(piece, parse.target);
    if (kind == HeaderLineKind::Ignored) {
      ++lineCount;
      have = scan.Next(piece);
      continue;
    }
    line.assign(piece.data, piece.len);
    if (kind != HeaderLineKind::Blank) {
      ExpandTabs(line, settings.tabWidth);
      ++lineCount;
      ParseHeaderLine(line, parse);
      have = scan.Next(piece);
      continue;
    }
    // The blank line ends the header; the body is counted, not kept.
    uint64_t bytes = 0;
    uint32_t bodyLines = 0;
    scan.SkipToSeparator(bodyLines, bytes);
    lineCount += bodyLines;
    have = scan.Next(piece);
    FinishSender(parse);
    const ParsedHeader& header = parse.header;
    SummaryFields fields;
    fields.lines = lineCount;
    fields.bytes = bytes;
    fields.subject = header.subject;
    fields.sender = header.from.empty() ? std::string_view(kUnknownSender) : header.from;
    fields.fromLine = header.fromLine;
    fields.to = header.to;
    fields.date = &header.date;
    compact.clear();
    CompactHeaderFormat(format, fields, compact);
    IndexEntry entry;
    entry.offset = offset;
    entry.lines = lineCount;
    entry.status = kStatusFresh;
    bool kept = out.texts.Add(compact, entry);
    if (kept) {
      try {
        out.entries.push_back(entry);
      } catch (const std::bad_alloc&) {
        kept = false;
      }
    }
    if (!kept) {
      out.outOfMemory = true;
      break;
    }
    inHeader = false;
    lineCount = 0;
    out.messages.store(++messages, std::memory_order_relaxed);
    out.position.store(std::min(scan.Position(), out.end) - out.begin, std::memory_order_relaxed);
    if (tick) tick();
  }
  NoteReadError(scan, out);
  out.position.store(out.end - out.begin, std::memory_order_relaxed);
}

}  // namespace

void ReadMailboxPiece(int fd, const MailboxReadSettings& settings, MailboxPiece& out,
                      const std::function<void()>& tick, LineScanner& scan) {
  LinePiece piece;
  // What lies before the piece's first separator is the end of the message
  // the piece before reads.
  scan.Start(fd, out.begin, out.end);
  bool have = scan.Next(piece);
  if (have && !piece.IsSeparator()) {
    uint32_t pieces = 0;
    uint64_t bytes = 0;
    have = scan.SkipToSeparator(pieces, bytes) && scan.Next(piece);
  }
  NoteReadError(scan, out);
  if (out.readError || !have) {
    out.position.store(out.end - out.begin, std::memory_order_relaxed);
    return;
  }
  // From there to the end of the last message that starts in the piece.
  scan.Start(fd, piece.offset, settings.limit);
  if (scan.Next(piece)) {
    IndexFromSeparator(scan, piece, settings, out, tick);
  } else {
    NoteReadError(scan, out);
  }
}

std::vector<std::unique_ptr<MailboxPiece>> ReadMailboxPieces(LineScanner& scan,
                                                             const LinePiece& first,
                                                             const MailboxReadSettings& settings,
                                                             const MailboxReadProgress& progress) {
  const int fd = scan.fd;
  const uint64_t start = first.offset;
  const uint64_t limit = settings.limit;
  std::vector<uint64_t> points =
      MailboxSplitPoints(fd, start, limit, MailboxReadPieceCount(limit - start));
  std::vector<std::unique_ptr<MailboxPiece>> pieces;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    pieces.push_back(std::make_unique<MailboxPiece>());
    pieces.back()->begin = points[i];
    pieces.back()->end = points[i + 1];
  }
  if (pieces.empty()) return pieces;

  auto gather = [&] {
    if (!progress) return;
    uint64_t done = 0;
    uint32_t messages = 0;
    for (const auto& p : pieces) {
      done += p->position.load(std::memory_order_relaxed);
      messages += p->messages.load(std::memory_order_relaxed);
    }
    progress(start + done, messages);
  };
  // After the messages of this thread's own pieces: the other readers'
  // counts are looked at only every so many, which keeps their cache lines
  // where they are written.
  uint32_t sinceGathered = 0;
  auto report = [&] {
    if (++sinceGathered < kMessagesPerReport) return;
    sinceGathered = 0;
    gather();
  };

  // The pieces go to the readers as each is free for the next, so that a
  // reader slowed down (a core busy with other work, a piece of many small
  // messages) holds up no more than one piece.
  std::atomic<size_t> next{1};
  auto readOn = [&](const std::function<void()>& tick, LineScanner& scanner) {
    for (size_t i; (i = next.fetch_add(1)) < pieces.size();) {
      try {
        ReadMailboxPiece(fd, settings, *pieces[i], tick, scanner);
      } catch (const std::bad_alloc&) {
        // A header's texts could not grow: the piece ends with the messages
        // before it, and the join stops there as at any failed record.
        pieces[i]->outOfMemory = true;
      }
    }
  };
  const size_t readers = std::min<size_t>(pieces.size(), static_cast<size_t>(CoreCount()));
  std::mutex mutex;
  std::condition_variable finished;
  size_t running = 0;
  std::vector<std::thread> threads;
  for (size_t i = 1; i < readers; ++i) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      ++running;
    }
    try {
      threads.emplace_back([&] {
        LineScanner scanner;  // one buffer for all the pieces this reader takes
        readOn(nullptr, scanner);
        std::lock_guard<std::mutex> lock(mutex);
        --running;
        finished.notify_one();
      });
    } catch (const std::system_error&) {
      // No thread to be had: fewer readers share the pieces.
      std::lock_guard<std::mutex> lock(mutex);
      --running;
      break;
    }
  }
  IndexFromSeparator(scan, first, settings, *pieces[0], report);
  readOn(report, scan);
  {
    std::unique_lock<std::mutex> lock(mutex);
    while (running > 0) {
      if (finished.wait_for(lock, kProgressWait, [&] { return running == 0; })) break;
      lock.unlock();
      gather();
      lock.lock();
    }
  }
  for (std::thread& t : threads) t.join();
  return pieces;
}
