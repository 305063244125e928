// The help window: one topic at a time, scrolled, with links to follow.
#include <algorithm>

#include "kit/event.h"
#include "kit/help.h"
#include "kit/help_text.h"
#include "kit/hot_text.h"
#include "kit/keys.h"
#include "kit/kit_colours.h"
#include "kit/modal_loop.h"
#include "kit/scroll_keys.h"

namespace {

// The window leaves this many columns and rows of the screen free around it.
constexpr int kHelpMarginCols = 5;
constexpr int kHelpMarginRows = 2;
constexpr int kHelpMaxTextCols = 66;
constexpr int kHelpMinRows = 5;
constexpr const char* kHelpKeys = " Esc Close  PgUp/PgDn Scroll  Tab Link ";
constexpr const char* kNoTopicText = "No help is available for this item.";

// A count, not a flag: when help opened on top of help closes, the outer window is still showing.
int gHelpDepth = 0;

// top and link index into layout, so they hold for the current layout only, and Load renews all
// three together. history grows when a link is followed, not when Backspace goes back.
struct HelpView {
  WinHandle win = 0;
  int textCols = 0, viewRows = 0, maxRows = 0, width = 0;
  std::vector<uint16_t> history;  // topics shown before, for Backspace
  uint16_t topic = 0;
  HelpLayout layout;
  int top = 0;
  int link = -1;  // chosen link, -1 none
  bool done = false;
};

int MaxTop(const HelpView& v) {
  // 30 lines in 19 rows give 11, the top that puts the last line on the last row; a text that fits
  // gives 0.
  return std::max(0, static_cast<int>(v.layout.lines.size()) - v.viewRows);
}

void Paint(HelpView& v) {
  uint8_t text = KitColour(kPalHelpText);
  ClearWindow(v.win);
  for (int r = 0; r < v.viewRows; ++r) {
    int line = v.top + r;
    if (line >= static_cast<int>(v.layout.lines.size())) break;
    WriteText(v.win, r, 1, v.layout.lines[line], text);
  }
  for (size_t i = 0; i < v.layout.links.size(); ++i) {
    const HelpLink& l = v.layout.links[i];
    if (l.line < v.top || l.line >= v.top + v.viewRows) continue;
    uint8_t attr = static_cast<int>(i) == v.link ? KitColour(kPalHelpLinkSelect)
                                                 : KitColourOn(kPalHelpLink, kPalHelpText);
    WriteText(v.win, l.line - v.top, 1 + l.col, v.layout.lines[l.line].substr(l.col, l.length),
              attr);
  }
  SetWindowCursor(v.win, 0, 0, false);
  RefreshScreen();
}

// Lays the topic out and makes the window as tall as the text needs.
void Load(HelpView& v, uint16_t topic) {
  const HelpTopic* t = FindHelpTopic(topic);
  v.topic = topic;
  v.layout = LayoutHelpText(t ? t->text : kNoTopicText, v.textCols);
  v.top = 0;
  v.link = -1;
  int lines = static_cast<int>(v.layout.lines.size());
  // On a 25-row screen maxRows is 19: a text of 3 lines gets 5 rows in a window 7 high, from row 9
  // to row 15, while one of 40 lines gets 19 rows and scrolls.
  v.viewRows = std::clamp(lines, kHelpMinRows, v.maxRows);
  int height = v.viewRows + 2;
  int top = (ScreenRows() - height) / 2, left = (ScreenCols() - v.width) / 2;
  MoveWindow(v.win, top, left, top + height - 1, left + v.width - 1);
  SetWindowTitle(v.win, t ? t->title : "Help");
  ClearFrameText(v.win);
  WriteFrameText(v.win, FrameEdge::Bottom, 2, kHelpKeys, KitColour(kPalHelpFrame));
  RedrawScreen();
}

void ShowLink(HelpView& v) {
  if (v.link < 0) return;
  int line = v.layout.links[v.link].line;
  if (line < v.top) v.top = line;
  if (line >= v.top + v.viewRows) v.top = std::min(MaxTop(v), line - v.viewRows + 1);
}

bool OnKey(HelpView& v, uint16_t key, uint16_t shift) {
  int links = static_cast<int>(v.layout.links.size());
  switch (key) {
    case kKeyEsc:
      v.done = true;
      return true;
    case kKeyTab:
      // With no choice link is -1, so the first Tab picks link 0; after the last link it starts
      // again at the first. Scrolling leaves the choice alone, so the next Tab goes on from it and
      // ShowLink brings the view back.
      if (links) v.link = (v.link + 1) % links;
      ShowLink(v);
      break;
    case kKeyShiftTab:
      if (links) v.link = v.link <= 0 ? links - 1 : v.link - 1;
      ShowLink(v);
      break;
    case kKeyEnter:
      if (v.link >= 0) {
        v.history.push_back(v.topic);
        // Load takes the number by value, which matters here because it replaces the layout that
        // holds this link.
        Load(v, v.layout.links[v.link].topic);
      }
      break;
    case kKeyBackspace:
      if (!v.history.empty()) {
        uint16_t back = v.history.back();
        v.history.pop_back();
        Load(v, back);
      }
      break;
    default:
      if (!MoveByScrollKey(key, v.viewRows, MaxTop(v), true, v.top)) return !IsPassedOn(key);
  }
  v.top = std::clamp(v.top, 0, MaxTop(v));
  Paint(v);
  return true;
}

}  // namespace

bool HelpShowing() {
  return gHelpDepth > 0;
}

void ShowHelp(uint16_t topic) {
  if (!ScreenStarted()) return;
  HelpView v;
  int width = std::min(ScreenCols() - 2 * kHelpMarginCols, kHelpMaxTextCols + 4);
  int height = ScreenRows() - 2 * kHelpMarginRows;
  v.width = width;
  v.textCols = width - 4;  // frame and a blank either side
  v.maxRows = height - 2;
  v.win = OpenWindow(
      CentredBoxOptions(height, width, KitColour(kPalHelpFrame), KitColour(kPalHelpText)));
  if (!v.win) return;
  // Load needs the open window and the sizes set above, and it must run before Paint, which draws
  // the layout it makes.
  Load(v, topic);
  WindowHooks hooks;
  // The hook refers to the local v, so the window has to be closed before this function returns.
  hooks.onKey = [&v](uint16_t key, uint16_t shift) { return OnKey(v, key, shift); };
  hooks.onMouse = [](const Event&, int, int) { return true; };
  SetWindowHooks(v.win, hooks);
  Paint(v);
  ++gHelpDepth;
  RunModalLoop(v.win, v.done);
  --gHelpDepth;
  CloseModalWindow(v.win);
}
