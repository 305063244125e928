// The confirmation window of a random quote.
#include <algorithm>
#include <cstdio>

#include "kit/event.h"
#include "kit/keys.h"
#include "kit/kit_colours.h"
#include "kit/window.h"
#include "send/send.h"
#include "support/modal_bracket.h"

namespace {
constexpr int kMinRows = 10;
constexpr int kMinCols = 40;
}  // namespace

int ConfirmQuote(int k, const std::vector<std::string>& lines) {
  size_t longest = 0;
  for (const std::string& l : lines) longest = std::max(longest, l.size());  // line feed counted
  // The two extra rows hold the quote number and the blank row below it. PickQuote passes at most
  // 20 lines, which gives height 22, top 1 and bottom 24.
  int height = std::max<int>(static_cast<int>(lines.size()), kMinRows) + 2;
  int width = std::max<int>(static_cast<int>(longest), kMinCols) + 4;
  WindowOptions o;
  o.top = 12 - height / 2;
  o.left = 40 - width / 2;
  o.bottom = o.top + height + 1;
  o.right = o.left + width + 3;
  o.frameAttr = KitColour(kPalBoxFrame);
  o.textAttr = KitColour(kPalBoxText);
  o.title = "Accept Quote? [Y/N/Esc]";
  WinHandle w = OpenWindow(o);
  char number[16];
  snprintf(number, sizeof number, "Quote #%02d", k);
  WriteText(w, 0, 0, number);
  int row = 2;
  for (const std::string& l : lines) {
    // Only this copy loses its line feed; PickQuote writes its own lines out unchanged after a
    // 'Y'.
    std::string shown = l;
    if (!shown.empty() && shown.back() == '\n') shown.pop_back();
    WriteText(w, row++, 0, shown);
  }
  int answer = 0;
  // Other keys leave answer at 0 and the wait goes on. PickQuote draws again on 'N' and ends
  // without writing on 27.
  while (!answer) {
    uint16_t key = WaitForAnyKey();
    char c = static_cast<char>(key & 0xff);
    if (c == 'y' || c == 'Y' || key == kKeyEnter)
      answer = 'Y';
    else if (c == 'n' || c == 'N')
      answer = 'N';
    else if (key == kKeyEsc)
      answer = 27;
  }
  CloseWindow(w);
  return answer;
}
