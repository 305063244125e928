// The line splitter and its stream.
#include "kit/line_splitter.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace {

// Blocks start at the expected size (a little over, for expanded tabs) or
// small, and double up to a limit: few blocks for any text, and a block's
// unused end is never written, so it costs address space only.
constexpr size_t kFirstBlock = size_t{1} << 16;
constexpr size_t kLargestBlock = size_t{1} << 26;
// The bytes of a usual line, its expanded tabs counted, for the size of the
// first block when only the number of lines is known.
constexpr size_t kUsualLine = 80;
// The bytes split on the caller's thread before the splitter's own thread
// takes over, and the pieces handed to that thread: at most kPieces of
// kPiece bytes wait for it at a time.
constexpr size_t kSplitHereUpTo = size_t{1} << 20;
constexpr size_t kPiece = size_t{1} << 18;
constexpr size_t kPieces = 4;
// Blocks from this size on have their pages made ready ahead of the fill.
constexpr size_t kReadyFrom = size_t{2} << 20;
// Lines longer than this have their tabs counted before they are expanded.
constexpr size_t kCountTabsFrom = 4096;

const char* NextTab(const char* from, const char* end) {
  return static_cast<const char*>(std::memchr(from, '\t', static_cast<size_t>(end - from)));
}

}  // namespace

LineSplitter::LineSplitter(LineInRule rule, size_t sizeHint, size_t expectedLines)
    : rule_(std::move(rule)), nextBlock_(std::max(kFirstBlock, sizeHint + sizeHint / 4 + 4096)) {
  // A few more than expected: lines the hook breaks, an attribution.
  if (expectedLines) {
    out_.lines.reserve(expectedLines + expectedLines / 8 + 16);
    ReadySlots();
    // Without the size, the first block is as large as lines of a usual
    // length would fill (its unused end costs address space only).
    if (!sizeHint) nextBlock_ = std::max(nextBlock_, expectedLines * kUsualLine);
  }
}

const char* LineSplitter::SlotsEnd() const {
  return reinterpret_cast<const char*>(out_.lines.data() + out_.lines.size());
}

void LineSplitter::ReadySlots() {
  const size_t bytes = out_.lines.capacity() * sizeof(LineSlot);
  if (bytes >= kReadyFrom) slotReadier_.Start(reinterpret_cast<char*>(out_.lines.data()), bytes);
}

void LineSplitter::AddLine(const char* data, size_t size) {
  if (out_.lines.size() == out_.lines.capacity()) {
    // The index moves to a larger one: the helper must let go of the old
    // (whose pages go with it) before it is freed.
    slotReadier_.Stop(nullptr);
    out_.lines.reserve(out_.lines.capacity() * 2 + 16);
    ReadySlots();
  }
  if (data)
    out_.Add(data, size);
  else
    out_.lines.emplace_back();
  slotReadier_.Reached(SlotsEnd());
}

char* LineSplitter::Room(size_t bytes) {
  if (bytes > freeSize_) {
    readier_.Stop(free_);
    size_t size = std::max(bytes, nextBlock_);
    out_.blocks.emplace_back(new char[size]);
    free_ = out_.blocks.back().get();
    freeSize_ = size;
    if (size >= kReadyFrom) readier_.Start(free_, size);
    nextBlock_ = std::min(kLargestBlock, std::max(nextBlock_, size) * 2);
  }
  return free_;
}

void LineSplitter::Keep(std::string_view bytes) {
  if (bytes.empty()) {
    AddLine(nullptr, 0);  // an empty line needs no bytes
    return;
  }
  char* at = Room(bytes.size());
  std::memcpy(at, bytes.data(), bytes.size());
  AddLine(at, bytes.size());
  free_ += bytes.size();
  freeSize_ -= bytes.size();
  readier_.Reached(free_);
}

void LineSplitter::TakeLine(std::string_view text) {
  if (rule_.hook) {
    if (rule_.hookChanges && !rule_.hookChanges(text)) {
      Keep(text);
      return;
    }
    work_.assign(text);
    rule_.hook(work_);
    std::string_view done = work_;
    for (size_t nl; (nl = done.find('\n')) != std::string_view::npos; done.remove_prefix(nl + 1))
      Keep(done.substr(0, nl));
    Keep(done);
    return;
  }
  const char* from = text.data();
  const char* const end = from + text.size();
  const char* firstTab = rule_.expandTabs ? NextTab(from, end) : nullptr;
  if (!firstTab) {
    Keep(text);
    return;
  }
  // Room for every byte becoming a tab's blanks, which for a line of usual
  // length saves counting the tabs first; a long line has them counted.
  const size_t width = static_cast<size_t>(std::max(1, rule_.tabWidth));
  size_t tabs = text.size();
  if (text.size() > kCountTabsFrom) {
    tabs = 0;
    for (const char* t = firstTab; t; t = NextTab(t + 1, end)) ++tabs;
  }
  // Expanded straight into the block, the bytes between tabs copied whole:
  // each tab becomes at most width blanks.
  char* start = Room(text.size() + tabs * (width - 1));
  char* at = start;
  for (const char* tab = firstTab;; tab = NextTab(from, end)) {
    const char* stop = tab ? tab : end;
    std::memcpy(at, from, static_cast<size_t>(stop - from));
    at += stop - from;
    if (!tab) break;
    size_t blanks = width - static_cast<size_t>(at - start) % width;
    std::memset(at, ' ', blanks);
    at += blanks;
    from = tab + 1;
  }
  size_t size = static_cast<size_t>(at - start);
  AddLine(start, size);
  free_ += size;
  freeSize_ -= size;
  readier_.Reached(free_);
}

void LineSplitter::EndLine(std::string_view raw) {
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  longest_ = std::max(longest_, raw.size() + 1);
  TakeLine(raw);
}

LineSplitter::~LineSplitter() {
  EndWork();
}

void LineSplitter::Feed(std::string_view bytes) {
  if (bytes.empty()) return;
  any_ = true;
  lastWasLineEnd = bytes.back() == '\n';
  if (!worker_.joinable() && fedHere_ < kSplitHereUpTo) {
    // A short text is not worth a thread.
    fedHere_ += bytes.size();
    Split(bytes);
    return;
  }
  Hand(bytes);
}

void LineSplitter::Hand(std::string_view bytes) {
  if (!worker_.joinable()) {
    try {
      worker_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
      // No thread to be had: the lines are made here, as for a short text.
      Split(bytes);
      return;
    }
  }
  while (!bytes.empty()) {
    const size_t size = std::min(bytes.size(), kPiece);
    Piece piece;
    {
      std::unique_lock<std::mutex> hold(mutex_);
      moved_.wait(hold, [this] { return !spare_.empty() || piecesMade_ < kPieces; });
      if (spare_.empty()) {
        ++piecesMade_;
      } else {
        piece.bytes = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    if (!piece.bytes) piece.bytes.reset(new char[kPiece]);
    std::memcpy(piece.bytes.get(), bytes.data(), size);
    piece.size = size;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      handed_.push_back(std::move(piece));
    }
    moved_.notify_all();
    bytes.remove_prefix(size);
  }
}

void LineSplitter::Work() {
  for (;;) {
    Piece piece;
    {
      std::unique_lock<std::mutex> hold(mutex_);
      moved_.wait(hold, [this] { return !handed_.empty() || ending_; });
      if (handed_.empty()) return;
      piece = std::move(handed_.front());
      handed_.pop_front();
    }
    Split(std::string_view(piece.bytes.get(), piece.size));
    {
      std::lock_guard<std::mutex> hold(mutex_);
      spare_.push_back(std::move(piece.bytes));
    }
    moved_.notify_all();
  }
}

void LineSplitter::EndWork() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    ending_ = true;
  }
  moved_.notify_all();
  worker_.join();
}

void LineSplitter::Split(std::string_view bytes) {
  while (!bytes.empty()) {
    const char* nl = static_cast<const char*>(std::memchr(bytes.data(), '\n', bytes.size()));
    if (!nl) {
      partial_.append(bytes);
      return;
    }
    std::string_view line = bytes.substr(0, static_cast<size_t>(nl - bytes.data()));
    if (partial_.empty()) {
      EndLine(line);
    } else {
      partial_.append(line);
      EndLine(partial_);
      partial_.clear();
    }
    bytes.remove_prefix(line.size() + 1);
  }
}

TextLines LineSplitter::Finish() {
  EndWork();
  if (!partial_.empty()) {
    // A last line without a line end keeps even a CR at its end.
    longest_ = std::max(longest_, partial_.size());
    TakeLine(partial_);
    partial_.clear();
  }
  if (out_.lines.empty()) out_.lines.emplace_back();
  out_.endsWithLineEnd = any_ && lastWasLineEnd;
  readier_.Stop(free_);
  slotReadier_.Stop(SlotsEnd());
  free_ = nullptr;
  freeSize_ = 0;
  return std::move(out_);
}
