// The rules that decide how the message window shows a header line: which
// lines are hidden (HideLines, HideAll, continuation lines following their
// field) and which field names are drawn in the selection colour
// (Highlights). The viewer and the mailbox search share these rules, so a
// search counts exactly the rows the viewer shows.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The field key is made from at most this many characters of a line.
constexpr size_t kMaxFieldKeyChars = 63;

struct HeaderFilterSettings {
  std::string hideLines;   // 'Received:;Message-Id:;'
  std::string highlights;  // 'From:;To:;Subject:;' (a leading ';' is added once)
  bool hideAll = false;    // hide every field that is not highlighted
  bool showAll = false;    // ShowAllHeaders: nothing is hidden
};

// Puts a ';' in front of the Highlights text unless it already begins with one.
void PrepareHighlights(std::string& highlights);

// The line's field key: its first 63 characters, cut just after the first
// colon, with ';' appended ('Received:;').
std::string FieldKey(std::string_view line);

// How many leading columns of the line the highlight colours: the field name
// and its colon, when ';' + key occurs in highlights (without regard to case);
// 0 when the line is not highlighted. highlights must have been prepared.
size_t HighlightLength(std::string_view line, std::string_view highlights);

// Case-insensitive (ASCII) substring test.
bool ContainsNoCase(std::string_view haystack, std::string_view needle);

// Walks the lines of one message in order and tells for each whether it is a
// hidden header line. Hiding applies only in the header, which ends after the
// first shown line of 2 characters or less (after tab expansion and
// trimming); a hidden line never ends it, so the continuation lines of a
// hidden field stay hidden.
struct HeaderLineFilter {
  const HeaderFilterSettings* settings = nullptr;
  bool inHeader = true;
  bool previousHidden = false;

  explicit HeaderLineFilter(const HeaderFilterSettings& s) : settings(&s) {}
  // Takes the next line of the message (after ExpandTabs); true when it is
  // hidden. Updates the in-header and previous-line-hidden state.
  bool Hide(std::string_view line);
};

// The hiding test for one header line alone (rules 1 to 8), with the
// previous-line-hidden flag it reads and updates.
bool HideHeaderLine(std::string_view line, const HeaderFilterSettings& settings,
                    bool& previousHidden);
