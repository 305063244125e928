// The line store: shared blocks, own strings on change, the gap of slots.
#include "kit/line_store.h"

#include <algorithm>
#include <cstring>

namespace {

// Free slots made at once when the gap is used up: a fraction of the text,
// so that a run of new lines costs amortised O(1) each.
constexpr size_t kMinGap = 16;

bool InBlock(const LineSlot& s) {
  return s.store != LineSlot::kNoStore && !(s.store & LineSlot::kOwnLine);
}

}  // namespace

TextLines TextLinesOf(const std::vector<std::string>& lines) {
  TextLines out;
  size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size();
  out.blocks.emplace_back(new char[std::max<size_t>(bytes, 1)]);
  char* at = out.blocks.back().get();
  out.lines.reserve(lines.size());
  for (const std::string& line : lines) {
    std::memcpy(at, line.data(), line.size());
    out.Add(at, line.size());
    at += line.size();
  }
  return out;
}

TextLines TextLinesOf(std::string_view text) {
  TextLines out;
  out.blocks.emplace_back(new char[std::max<size_t>(text.size(), 1)]);
  char* copy = out.blocks.back().get();
  std::memcpy(copy, text.data(), text.size());
  size_t from = 0;
  for (;;) {
    size_t nl = text.find('\n', from);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    out.Add(copy + from, end - from);
    if (nl == std::string_view::npos) break;
    from = nl + 1;
  }
  return out;
}

std::string& LineStore::Own(int i) {
  LineSlot& s = slots_[Slot(i)];
  if (s.store != LineSlot::kNoStore && (s.store & LineSlot::kOwnLine))
    return own_[s.store & ~LineSlot::kOwnLine];
  std::string text(s.data ? s.data : "", s.size);
  Release(s);
  s.store = NewOwn(std::move(text));
  s.data = nullptr;
  s.size = 0;
  return own_[s.store & ~LineSlot::kOwnLine];
}

uint32_t LineStore::NewOwn(std::string text) {
  uint32_t k;
  if (!freeOwn_.empty()) {
    k = freeOwn_.back();
    freeOwn_.pop_back();
    own_[k] = std::move(text);
  } else {
    k = static_cast<uint32_t>(own_.size());
    own_.push_back(std::move(text));
  }
  return k | LineSlot::kOwnLine;
}

void LineStore::Release(LineSlot& s) {
  if (s.store == LineSlot::kNoStore) return;
  if (s.store & LineSlot::kOwnLine) {
    uint32_t k = s.store & ~LineSlot::kOwnLine;
    std::string().swap(own_[k]);
    freeOwn_.push_back(k);
  } else if (Block& b = blocks_[s.store]; --b.lines == 0) {
    b.bytes.reset();
  }
  s = LineSlot{};
}

void LineStore::Adopt(TextLines& lines) {
  std::vector<size_t> counts(lines.blocks.size(), 0);
  for (const LineSlot& s : lines.lines)
    if (InBlock(s)) ++counts[s.store];
  // Each block that lines view takes a free entry of the table (one whose
  // block went) or a new one; a block no line views goes at once.
  std::vector<uint32_t> number(lines.blocks.size(), LineSlot::kNoStore);
  size_t freeAt = 0;
  for (size_t k = 0; k < lines.blocks.size(); ++k) {
    if (counts[k] == 0) continue;
    while (freeAt < blocks_.size() && blocks_[freeAt].lines > 0) ++freeAt;
    if (freeAt == blocks_.size()) blocks_.emplace_back();
    blocks_[freeAt] = Block{std::move(lines.blocks[k]), counts[k]};
    number[k] = static_cast<uint32_t>(freeAt);
  }
  for (LineSlot& s : lines.lines)
    if (InBlock(s)) s.store = number[s.store];
  lines.blocks.clear();
}

size_t LineStore::BlocksHeld() const {
  return static_cast<size_t>(
      std::count_if(blocks_.begin(), blocks_.end(), [](const Block& b) { return b.lines > 0; }));
}

void LineStore::MoveGap(size_t to) {
  if (GapSize() == 0) {
    gapStart_ = gapEnd_ = to;
  } else if (to < gapStart_) {
    // Lines [to, gapStart) move to the end of the gap.
    size_t count = gapStart_ - to;
    std::move_backward(slots_.begin() + to, slots_.begin() + gapStart_, slots_.begin() + gapEnd_);
    gapStart_ = to;
    gapEnd_ -= count;
  } else if (to > gapStart_) {
    size_t count = to - gapStart_;
    std::move(slots_.begin() + gapEnd_, slots_.begin() + gapEnd_ + count,
              slots_.begin() + gapStart_);
    gapStart_ += count;
    gapEnd_ += count;
  }
  // The slots in the gap are left as they are: copies of lines that moved,
  // never read or released, only written over.
}

void LineStore::GrowGap(size_t atLeast) {
  if (GapSize() >= atLeast) return;
  size_t add = std::max({atLeast - GapSize(), kMinGap, slots_.size() / 2});
  slots_.insert(slots_.begin() + gapEnd_, add, LineSlot{});
  gapEnd_ += add;
}

void LineStore::Insert(int i, TextLines lines) {
  Adopt(lines);
  const size_t at = static_cast<size_t>(i), count = static_cast<size_t>(Count());
  std::vector<LineSlot>& added = lines.lines;
  if (added.size() > count) {
    // More new lines than there are (a file inserted into a short text):
    // their vector becomes the store, the lines there were go around them.
    MoveGap(count);
    added.insert(added.begin(), slots_.begin(), slots_.begin() + static_cast<ptrdiff_t>(at));
    added.insert(added.end(), slots_.begin() + static_cast<ptrdiff_t>(at),
                 slots_.begin() + static_cast<ptrdiff_t>(count));
    slots_ = std::move(added);
    gapStart_ = gapEnd_ = slots_.size();
    return;
  }
  MoveGap(at);
  GrowGap(added.size());
  for (const LineSlot& s : added) slots_[gapStart_++] = s;
}

void LineStore::Insert(int i, std::string line) {
  MoveGap(static_cast<size_t>(i));
  GrowGap(1);
  LineSlot& s = slots_[gapStart_++];
  s = LineSlot{};
  if (!line.empty()) s.store = NewOwn(std::move(line));
}

void LineStore::Erase(int i, int count) {
  if (count <= 0) return;
  MoveGap(static_cast<size_t>(i));
  for (int k = 0; k < count; ++k) Release(slots_[gapEnd_++]);
}

void LineStore::Assign(TextLines lines) {
  blocks_.clear();
  own_.clear();
  freeOwn_.clear();
  Adopt(lines);
  slots_ = std::move(lines.lines);
  if (slots_.empty()) slots_.emplace_back();
  gapStart_ = gapEnd_ = slots_.size();
}
