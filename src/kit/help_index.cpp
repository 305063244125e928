// The help index: every topic by title; Enter shows the chosen one.
#include <algorithm>
#include <cctype>

#include "kit/event.h"
#include "kit/help.h"
#include "kit/help_text.h"
#include "kit/hot_text.h"
#include "kit/keys.h"
#include "kit/kit_colours.h"
#include "kit/modal_loop.h"
#include "kit/scroll_keys.h"

namespace {

constexpr const char* kIndexTitle = "Help Index";
constexpr int kIndexMarginRows = 3;
constexpr int kIndexMinCols = 30;

// topics points into the registry's own entries, so these must stay registered while the index is
// open. selection and top are places in the sorted list, not topic numbers.
struct IndexView {
  WinHandle win = 0;
  std::vector<const HelpTopic*> topics;
  int viewRows = 0, cols = 0;
  int selection = 0, top = 0;
  bool done = false;
};

void Paint(IndexView& v) {
  uint8_t text = KitColour(kPalHelpText);
  uint8_t select = KitColour(kPalHelpLinkSelect);
  ClearWindow(v.win);
  for (int r = 0; r < v.viewRows; ++r) {
    int i = v.top + r;
    if (i >= static_cast<int>(v.topics.size())) break;
    uint8_t attr = i == v.selection ? select : text;
    FillRow(v.win, r, 0, v.cols, ' ', attr);
    WriteText(v.win, r, 1, v.topics[i]->title.substr(0, v.cols - 2), attr);
  }
  SetWindowCursor(v.win, 0, 0, false);
  RefreshScreen();
}

bool OnKey(IndexView& v, uint16_t key, uint16_t shift) {
  int count = static_cast<int>(v.topics.size());
  switch (key) {
    case kKeyEsc:
      v.done = true;
      return true;
    case kKeyEnter:
      // ShowHelp runs a modal loop of its own, so the index waits here and is painted again with
      // the same selection afterwards.
      if (count) ShowHelp(v.topics[v.selection]->number);
      break;
    default: {
      if (MoveByScrollKey(key, v.viewRows, count - 1, false, v.selection)) break;
      char letter = static_cast<char>(std::toupper(key & 0xFF));
      // Returning here skips the repaint. False lets HandleKey offer the key on to the key tables,
      // true uses it up.
      if (!std::isalnum(static_cast<unsigned char>(letter))) return !IsPassedOn(key);
      v.selection = NextByInitial(v.selection, count, letter,
                                  [&v](int i) -> const std::string& { return v.topics[i]->title; });
    }
  }
  v.selection = std::clamp(v.selection, 0, std::max(0, count - 1));
  if (v.selection < v.top) v.top = v.selection;
  // The list scrolls no further than needed: with 10 rows, top 0 and selection 12, top becomes 3
  // and places 3 to 12 show.
  if (v.selection >= v.top + v.viewRows) v.top = v.selection - v.viewRows + 1;
  Paint(v);
  return true;
}

}  // namespace

void ShowHelpIndex() {
  if (!ScreenStarted()) return;
  IndexView v;
  v.topics = AllHelpTopics();
  // AllHelpTopics delivers by number, and the stable sort keeps that order among equal titles.
  // Titles compare by character code, so capitals come before small letters.
  std::stable_sort(v.topics.begin(), v.topics.end(),
                   [](const HelpTopic* a, const HelpTopic* b) { return a->title < b->title; });
  int longest = kIndexMinCols;
  for (const HelpTopic* t : v.topics) longest = std::max(longest, int(t->title.size()) + 2);
  v.cols = std::min(longest, ScreenCols() - 4);
  // Leaves room for both margins and the two frame rows: a 25-row screen gives 25 - 6 - 2 = 17
  // rows of topics.
  int maxRows = ScreenRows() - 2 * kIndexMarginRows - 2;
  v.viewRows = std::max(1, std::min(static_cast<int>(v.topics.size()), maxRows));
  WindowOptions o = CentredBoxOptions(v.viewRows + 2, v.cols + 2, KitColour(kPalHelpFrame),
                                      KitColour(kPalHelpText));
  o.title = kIndexTitle;
  v.win = OpenWindow(o);
  if (!v.win) return;
  WindowHooks hooks;
  hooks.onKey = [&v](uint16_t key, uint16_t shift) { return OnKey(v, key, shift); };
  hooks.onMouse = [](const Event&, int, int) { return true; };
  SetWindowHooks(v.win, hooks);
  Paint(v);
  RunModalLoop(v.win, v.done);
  CloseModalWindow(v.win);
}
