// Where the lines of an edit control's text keep their bytes.
//
// A file loaded or inserted whole has hundreds of thousands of lines; one
// heap string each would cost one allocation, a string header and a fresh
// stretch of memory per line, which is most of the time such a load takes.
// So the lines that come in together lie in large shared blocks, each line a
// view of its bytes there, and a line gets a string of its own only when it
// is edited (copy on write). A block goes when the last line that views it
// is edited or removed.
//
// The lines themselves stand in a gap buffer: a gap of free slots kept at
// the last place lines were added or removed makes splitting and joining
// lines there cost O(1), while reading any line by its number stays a plain
// index.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One line's place: its bytes in a block (`store` is the block's number) or
// in a string of its own (`store` has kOwnLine set, the rest is the
// string's number); an empty line that was never given bytes has kNoStore.
struct LineSlot {
  const char* data = nullptr;
  uint32_t size = 0;
  uint32_t store = kNoStore;
  static constexpr uint32_t kNoStore = 0xFFFFFFFFu;
  static constexpr uint32_t kOwnLine = 0x80000000u;
};

// Lines made together (a file, a text inserted whole), ready for the store:
// their bytes in blocks, each slot's `store` the number of its block here.
// The store takes the blocks over as they are.
struct TextLines {
  std::vector<std::unique_ptr<char[]>> blocks;
  std::vector<LineSlot> lines;
  bool endsWithLineEnd = false;  // the text ended with a line end
  // Appends a line whose bytes lie in the last block.
  void Add(const char* data, size_t size) {
    lines.push_back(LineSlot{data, static_cast<uint32_t>(size),
                             static_cast<uint32_t>(blocks.empty() ? 0 : blocks.size() - 1)});
  }
};

// Lines copied into one block (texts given as separate strings: tests, a
// restored checkpoint).
TextLines TextLinesOf(const std::vector<std::string>& lines);
// The text split at each '\n' (a text without one is one line) into one
// block.
TextLines TextLinesOf(std::string_view text);

class LineStore {
 public:
  int Count() const { return static_cast<int>(slots_.size() - GapSize()); }
  // The line's bytes, valid until the line (or the store) next changes.
  std::string_view At(int i) const { return View(slots_[Slot(i)]); }
  // The line's own string, made from its bytes first when they lie in a
  // block: the way to change a line. The reference stays valid until the
  // line is removed.
  std::string& Own(int i);
  // Inserts lines before line i (i == Count() appends).
  void Insert(int i, TextLines lines);
  void Insert(int i, std::string line);
  void Erase(int i, int count);
  // Replaces everything by the given lines (none: one empty line).
  void Assign(TextLines lines);
  // Blocks still held (tests: a block goes with its last line).
  size_t BlocksHeld() const;

 private:
  size_t GapSize() const { return gapEnd_ - gapStart_; }
  size_t Slot(int i) const {
    size_t k = static_cast<size_t>(i);
    return k < gapStart_ ? k : k + GapSize();
  }
  std::string_view View(const LineSlot& s) const {
    if (s.store != LineSlot::kNoStore && (s.store & LineSlot::kOwnLine))
      return own_[s.store & ~LineSlot::kOwnLine];
    return std::string_view(s.data, s.size);
  }
  void MoveGap(size_t to);
  void GrowGap(size_t atLeast);
  // Adds the blocks to the store and renumbers the lines' blocks to match.
  void Adopt(TextLines& lines);
  // Gives up what the slot holds (its string, or its share of a block).
  void Release(LineSlot& s);
  uint32_t NewOwn(std::string text);

  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t lines = 0;  // lines that still view it
  };
  std::vector<LineSlot> slots_{LineSlot{}};
  size_t gapStart_ = 1, gapEnd_ = 1;
  std::vector<Block> blocks_;
  // A deque, so that a reference Own gave stays valid while others are made.
  std::deque<std::string> own_;
  std::vector<uint32_t> freeOwn_;  // numbers of own_ strings no line uses
};
