// Turning bytes into the lines of an edit control's text, the way a load
// reads a file: LF or CR LF ends a line (a lone CR stays in it), nothing
// follows a last line end, and every line passes the line-in rule on its
// way in (its tabs expanded, or the line-in hook, which may change it and
// break it with '\n').
//
// The bytes come in pieces of any size (a file read piece by piece, a copy
// written to a stream), and the lines are written straight into large
// blocks (line_store.h): the text is made in one pass, without a copy of the
// whole input first and without an allocation per line.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "kit/line_store.h"

struct LineInRule {
  bool expandTabs = true;  // without a hook: tabs become blanks to the next stop
  int tabWidth = 3;
  std::function<void(std::string& line)> hook;  // when set, instead of the tabs
};

class LineSplitter {
 public:
  // sizeHint: the bytes expected, for the size of the first block;
  // expectedLines: about how many lines, for the line index to be made at
  // its size at once (each growth of it would copy it to fresh memory);
  // 0: unknown.
  explicit LineSplitter(LineInRule rule, size_t sizeHint = 0, size_t expectedLines = 0);
  void Feed(std::string_view bytes);
  // The lines (at least one: an empty input is one empty line).
  TextLines Finish();
  // The longest line as it came in, before the rule: its line end counted
  // as one byte (a CR before the LF not counted), a last line without one
  // as it stands.
  size_t LongestLine() const { return longest_; }

 private:
  void EndLine(std::string_view raw);    // a line that ended with LF (not given)
  void TakeLine(std::string_view text);  // one line through the rule
  void Keep(std::string_view bytes);     // one finished line into the blocks
  char* Room(size_t bytes);

  LineInRule rule_;
  TextLines out_;
  std::string partial_;   // the start of a line that a later piece ends
  std::string work_;      // the line the hook works on, kept from line to line
  char* free_ = nullptr;  // the unused end of the last block
  size_t freeSize_ = 0;
  size_t nextBlock_;
  size_t longest_ = 0;
  bool any_ = false, lastWasLineEnd = false;
};
