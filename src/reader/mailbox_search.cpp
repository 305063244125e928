// A search of the whole mailbox looks at each message's bytes twice at most:
// one fast scan over the file in large blocks finds the messages whose raw
// bytes can hold a match at all; only those are then read line by line with
// the viewer's rules (tab expansion, hidden header lines) to find the hits
// and their rows. A raw scan cannot miss a hit: expansion only turns tabs
// into spaces and trimming only cuts text, so every run of the text without
// a space that matches an expanded line matches its raw bytes.
#include "reader/mailbox_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "mailbox/header_fields.h"
#include "mailbox/line_scanner.h"
#include "mailbox/message_index.h"
#include "platform/cores.h"
#include "platform/speaker.h"
#include "reader/text_search.h"
#include "support/notice.h"

namespace {

constexpr size_t kScanBlock = 8u << 20;
// The scan ahead on all cores: pieces of at least this much, read in blocks
// of this size, and at most this many places kept per piece (a text found
// everywhere is looked for as the search goes, which the 100th match soon
// ends).
constexpr uint64_t kMinSearchPiece = uint64_t{8} << 20;
constexpr size_t kAheadBlock = size_t{1} << 20;
constexpr size_t kMaxAheadPlaces = size_t{1} << 16;
constexpr unsigned kLimitToneTicks = 2;
// The progress box is advanced at most this many times in one search.
constexpr uint64_t kProgressSteps = 1000;

void ReportLimit() {
  PlayTone(kToneLimit, kLimitToneTicks);
  char first[64];
  snprintf(first, sizeof first, "Maximium Find Count of %u", kMaxFindCount);
  ErrorNotice("\n" + Centred(std::string(first) + "\nhas been reached\nSearch has been stopped!"));
}

// Scans the file in large blocks for the places where a message may hold a
// match: raw matches of the longest run of the text without a space (tab
// expansion leaves such a run as it is), or, for a text of spaces only,
// every tab and space.
struct RawScanner {
  int fd = -1;
  uint64_t fileLength = 0;
  NeedleFinder fragment;
  bool tabsMatter = false;
  std::vector<char> buf;
  uint64_t bufPos = 0;  // file position of buf[0]
  size_t bufLen = 0;
  bool loaded = false;

  void Prepare(int descriptor, uint64_t length, const SearchRequest& request) {
    fd = descriptor;
    fileLength = length;
    const std::string& text = request.text;
    size_t bestStart = 0, bestLength = 0;
    for (size_t i = 0; i < text.size();) {
      size_t j = text.find(' ', i);
      if (j == std::string::npos) j = text.size();
      if (j - i > bestLength) {
        bestStart = i;
        bestLength = j - i;
      }
      i = j + 1;
    }
    tabsMatter = bestLength == 0;
    fragment.Prepare(
        tabsMatter ? std::string_view(" ") : std::string_view(text).substr(bestStart, bestLength),
        request.caseSensitive);
  }

  bool Load(uint64_t pos) {
    if (buf.empty()) buf.resize(kScanBlock);
    bufPos = pos;
    bufLen = 0;
    loaded = true;
    while (bufLen < buf.size() && pos + bufLen < fileLength) {
      size_t want = size_t(std::min<uint64_t>(buf.size() - bufLen, fileLength - pos - bufLen));
      ssize_t got = pread(fd, buf.data() + bufLen, want, off_t(pos + bufLen));
      if (got <= 0) break;
      bufLen += size_t(got);
    }
    return bufLen > 0;
  }

  // The places found ahead on all cores: each piece of the file holds the
  // sorted starts of the fragment's raw matches in [start, covered); past
  // `covered` (a piece that found too many) the scan below looks itself.
  struct FoundPiece {
    uint64_t start = 0, covered = 0;
    std::vector<uint64_t> starts;
  };
  std::vector<FoundPiece> found;

  // Scans the whole file for the fragment in one piece per core at once.
  // Nothing for a text of blanks only (every blank and tab is a place) or a
  // file of one piece.
  void FindAhead() {
    found.clear();
    const int pieces = PieceCount(fileLength, kMinSearchPiece);
    if (tabsMatter || fragment.Empty() || pieces < 2) return;
    const uint64_t step = (fileLength + uint64_t(pieces) - 1) / uint64_t(pieces);
    found.resize(size_t(pieces));
    RunPieces(pieces, [&](int i) {
      FoundPiece& piece = found[size_t(i)];
      piece.start = std::min(fileLength, step * uint64_t(i));
      const uint64_t end = std::min(fileLength, piece.start + step);
      piece.covered = piece.start;
      ScanPiece(piece, end);
    });
  }

  // The starts of the matches that begin in [piece.start, end), read with
  // the bytes a match that begins there may reach past it.
  void ScanPiece(FoundPiece& piece, uint64_t end) const {
    const size_t n = fragment.Size();
    std::unique_ptr<char[]> block(new char[kAheadBlock + n]);
    for (uint64_t at = piece.start; at < end;) {
      const uint64_t blockEnd = std::min(end, at + kAheadBlock);
      const uint64_t readEnd = std::min(fileLength, blockEnd + n - 1);
      size_t have = 0;
      while (have < readEnd - at) {
        ssize_t got = pread(fd, block.get() + have, size_t(readEnd - at) - have, off_t(at + have));
        if (got <= 0) break;
        have += size_t(got);
      }
      if (have < readEnd - at) return;  // covered ends here: the scan below goes on
      // Matches starting before blockEnd; they all lie within what was read.
      const size_t startsBefore = size_t(blockEnd - at);
      for (size_t hit = fragment.Find(block.get(), have, 0);
           hit != std::string::npos && hit < startsBefore;
           hit = fragment.Find(block.get(), have, hit + 1)) {
        if (piece.starts.size() >= kMaxAheadPlaces) {
          piece.covered = at + hit;
          return;
        }
        piece.starts.push_back(at + hit);
      }
      at = blockEnd;
      piece.covered = at;
    }
  }

  // The first place p >= from worth a look before `end`: the start of a
  // match of the fragment that ends before `end` (or a tab); UINT64_MAX when
  // there is none.
  uint64_t Next(uint64_t from, uint64_t end) {
    while (!found.empty() && from < end) {
      auto piece = std::upper_bound(found.begin(), found.end(), from,
                                    [](uint64_t at, const FoundPiece& p) { return at < p.start; });
      if (piece == found.begin()) break;
      --piece;
      if (from >= piece->covered) break;  // not looked at ahead: scan it here
      auto hit = std::lower_bound(piece->starts.begin(), piece->starts.end(), from);
      if (hit != piece->starts.end()) return *hit + fragment.Size() <= end ? *hit : UINT64_MAX;
      from = piece->covered;
    }
    if (from >= end) return UINT64_MAX;
    return ScanFrom(from, end);
  }

  uint64_t ScanFrom(uint64_t from, uint64_t end) {
    size_t n = fragment.Size();
    while (from < end) {
      if (!loaded || from < bufPos || from >= bufPos + bufLen) {
        if (!Load(from)) return UINT64_MAX;
      }
      size_t off = size_t(from - bufPos);
      size_t stop = size_t(std::min<uint64_t>(bufLen, end - bufPos));
      size_t hit = fragment.Find(buf.data(), stop, off);
      if (tabsMatter) {
        const char* t = static_cast<const char*>(std::memchr(buf.data() + off, '\t', stop - off));
        if (t && size_t(t - buf.data()) < hit) hit = size_t(t - buf.data());
      }
      if (hit != std::string::npos) return bufPos + hit;
      if (bufPos + stop >= end || bufPos + bufLen >= fileLength) return UINT64_MAX;
      // Continue in the next block, keeping the bytes a match could span.
      uint64_t next = bufPos + bufLen - std::min<uint64_t>(bufLen, n > 0 ? n - 1 : 0);
      if (next <= bufPos) next = bufPos + bufLen;
      if (!Load(next)) return UINT64_MAX;
      from = std::max(from, next);
    }
    return UINT64_MAX;
  }
};

void FinishMessage(uint32_t index, uint32_t hits) {
  const IndexEntry* rec = IndexRecordAt(index);
  if (!rec) return;
  uint8_t status = rec->status;
  if (hits > 0)
    status |= kStatusShown;
  else
    status &= uint8_t(~kStatusShown);
  uint8_t count = uint8_t(std::min<uint32_t>(hits, 0xFF));
  IndexSetStatusAt(index, status, count);
}

// The lines of one message with the viewer's rules. Once the header is
// behind, the body is not read line by line: the raw scan says where the
// next possible match is, and only the lines up to it are counted.
uint32_t SearchLines(int fd, uint64_t offset, uint64_t limit, uint32_t message,
                     const SearchRequest& request, const SearchLineRules& rules,
                     const NeedleFinder& finder, RawScanner& raw, LineScanner& scanner,
                     SearchResult& result) {
  if (finder.Empty()) return 0;
  HeaderLineFilter filter(rules.filter);
  scanner.Start(fd, offset, limit);
  LinePiece piece;
  std::string line;
  bool inHeader = true;
  int64_t lineNumber = -1;
  uint32_t found = 0;
  bool held = false;  // piece already holds the next line to look at
  bool lineStart = true;
  for (;;) {
    if (!held && !scanner.Next(piece)) break;
    held = false;
    if (piece.IsSeparator()) break;
    // The line end left over by a line that filled its piece is no line.
    const bool leftover = IsLeftoverLineEnd({piece.data, piece.len}, lineStart);
    lineStart = piece.EndsLine();
    if (leftover) continue;
    line.assign(piece.data, piece.len);
    ExpandTabs(line, rules.tabs);
    if (filter.Hide(line)) continue;
    ++lineNumber;
    if (inHeader && line.empty()) {
      inHeader = false;
    } else if (!line.empty() && (!inHeader || request.searchHeader)) {
      for (size_t at = finder.Find(line.data(), line.size()); at != std::string::npos;
           at = finder.Find(line.data(), line.size(), at + 1)) {
        if (result.hits.size() >= kMaxStoredHits) {
          result.stopped = true;
          ReportLimit();
          return found;
        }
        result.hits.push_back({message, uint16_t(at), uint32_t(lineNumber)});
        ++result.hitCount;
        ++found;
      }
    }
    if (inHeader || filter.inHeader) continue;
    // In the body: on to the line that holds the next place worth a look.
    uint64_t next = raw.Next(scanner.Position(), limit);
    if (next == UINT64_MAX) break;
    bool end = false;
    for (;;) {
      if (!scanner.Next(piece) || piece.IsSeparator()) {
        end = true;
        break;
      }
      if (piece.offset + piece.len > next) {
        held = true;
        break;
      }
      if (!IsLeftoverLineEnd({piece.data, piece.len}, lineStart)) ++lineNumber;
      lineStart = piece.EndsLine();
    }
    if (end) break;
  }
  return found;
}

}  // namespace

uint32_t SearchMessageLines(int fd, uint64_t offset, uint64_t limit, uint32_t message,
                            const SearchRequest& request, const SearchLineRules& rules,
                            SearchResult& result) {
  NeedleFinder finder;
  finder.Prepare(request.text, request.caseSensitive);
  struct stat st;
  uint64_t length = fstat(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
  RawScanner raw;
  raw.Prepare(fd, std::min(length, limit), request);
  LineScanner scanner;
  return SearchLines(fd, offset, limit, message, request, rules, finder, raw, scanner, result);
}

void SearchWholeMailbox(int fd, uint64_t fileLength, const SearchRequest& request,
                        const SearchLineRules& rules, SearchResult& result) {
  NeedleFinder finder;
  finder.Prepare(request.text, request.caseSensitive);
  RawScanner scan;
  scan.Prepare(fd, fileLength, request);
  scan.FindAhead();
  LineScanner lines;  // one buffer for every message read line by line

  ProgressBox("Search Progress", fileLength, 0);
  uint64_t progressStep = std::max<uint64_t>(1, fileLength / kProgressSteps);
  uint64_t nextProgress = progressStep;
  uint32_t count = IndexCount();
  uint32_t i = 0;
  for (; i < count && !result.stopped; ++i) {
    const IndexEntry* rec = IndexRecordAt(i);
    if (!rec) break;
    uint64_t start = rec->offset;
    const IndexEntry* next = i + 1 < count ? IndexRecordAt(i + 1) : nullptr;
    uint64_t end = next && next->offset > start ? next->offset : fileLength;
    end = std::min(end, fileLength);
    uint32_t hits = 0;
    if (start < end && !finder.Empty() && scan.Next(start, end) < end)
      hits = SearchLines(fd, start, end, i, request, rules, finder, scan, lines, result);
    if (hits > 0) ++result.messagesWithHits;
    FinishMessage(i, hits);
    if (end >= nextProgress || i + 1 == count) {
      char text[48];
      snprintf(text, sizeof text, "%sSearching Message #%u", kCentre, i + 1);
      ProgressBox(text, 0, end);
      nextProgress = end + progressStep;
    }
  }
  // After a stop, the messages not searched are not in the searched view.
  for (; i < count; ++i) FinishMessage(i, 0);
  ProgressBox(nullptr, 0, 0);
}
