// Turning bytes into the lines of an edit control's text, the way a load
// reads a file: LF or CR LF ends a line (a lone CR stays in it), nothing
// follows a last line end, and every line passes the line-in rule on its
// way in (its tabs expanded, or the line-in hook, which may change it and
// break it with '\n').
//
// The bytes come in pieces of any size (a file read piece by piece, a copy
// handed over as it is made), and the lines are written straight into large
// blocks (line_store.h): the text is made in one pass, without a copy of the
// whole input first and without an allocation per line.
//
// Past the first megabyte the lines are made on a thread of the splitter's
// own while the caller goes on making the next bytes (reading a file,
// copying a message), so that a large text takes about the longer of the
// two, not both. The line-in rule's hook then runs on that thread: besides
// the line it is given it may read and change only what nothing else uses
// while the text comes in (a window's options). Everything the splitter made
// is the caller's again once Finish returns.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kit/line_store.h"
#include "kit/page_readier.h"

struct LineInRule {
  bool expandTabs = true;  // without a hook: tabs become blanks to the next stop
  int tabWidth = 3;
  std::function<void(std::string& line)> hook;  // when set, instead of the tabs
  // When set with the hook: a line it answers false for goes in as it is,
  // without passing the hook.
  std::function<bool(std::string_view line)> hookChanges;
};

class LineSplitter {
 public:
  // sizeHint: the bytes expected, for the size of the first block;
  // expectedLines: about how many lines, for the line index to be made at
  // its size at once (each growth of it would copy it to fresh memory);
  // 0: unknown.
  explicit LineSplitter(LineInRule rule, size_t sizeHint = 0, size_t expectedLines = 0);
  LineSplitter(const LineSplitter&) = delete;
  LineSplitter& operator=(const LineSplitter&) = delete;
  ~LineSplitter();
  void Feed(std::string_view bytes);
  // The lines (at least one: an empty input is one empty line).
  TextLines Finish();
  // The longest line as it came in, before the rule: its line end counted
  // as one byte (a CR before the LF not counted), a last line without one
  // as it stands.
  size_t LongestLine() const { return longest_; }

 private:
  void Split(std::string_view bytes);    // the lines of bytes, on whichever thread
  void Hand(std::string_view bytes);     // bytes to the thread (which it starts)
  void Work();                           // the thread: splits what it is handed
  void EndWork();                        // waits until the thread has split all
  void EndLine(std::string_view raw);    // a line that ended with LF (not given)
  void TakeLine(std::string_view text);  // one line through the rule
  void Keep(std::string_view bytes);     // one finished line into the blocks
  char* Room(size_t bytes);
  // Each line's slot, into an index whose pages are readied too.
  void AddLine(const char* data, size_t size);
  void ReadySlots();
  const char* SlotsEnd() const;

  LineInRule rule_;
  TextLines out_;
  std::string partial_;   // the start of a line that a later piece ends
  std::string work_;      // the line the hook works on, kept from line to line
  char* free_ = nullptr;  // the unused end of the last block
  size_t freeSize_ = 0;
  size_t nextBlock_;
  PageReadier readier_;      // for a large block, its pages ahead of the fill
  PageReadier slotReadier_;  // the same for a large line index
  size_t longest_ = 0;
  bool any_ = false, lastWasLineEnd = false;

  // The thread and the pieces handed to it (a few at most: the caller
  // waits for a spare one), each a copy of what Feed was given.
  struct Piece {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
  };
  size_t fedHere_ = 0;  // bytes split on the caller's thread before the thread ran
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable moved_;
  std::deque<Piece> handed_;
  std::vector<std::unique_ptr<char[]>> spare_;
  size_t piecesMade_ = 0;
  bool ending_ = false;
};
