#include "kit/scroll_bar.h"

#include <gtest/gtest.h>

// The bar's text: the arrows of its direction around the track, the thumb
// where the view stands (at the end once the view reaches the last line),
// and no track at all in a window too small for one.
TEST(ScrollBarTest, TextPutsTheThumbWhereTheViewStands) {
  struct Case {
    ScrollBarState bar;
    bool vertical;
    std::string text;
  };
  const Case cases[] = {
      {{0, 100, 10, 5}, true, "\x1e\xdb\xb0\xb0\xb0\xb0\x1f"},
      {{45, 100, 10, 5}, true, "\x1e\xb0\xb0\xdb\xb0\xb0\x1f"},
      {{90, 100, 10, 5}, false, "\x11\xb0\xb0\xb0\xb0\xdb\x10"},
      {{200, 100, 10, 5}, false, "\x11\xb0\xb0\xb0\xb0\xdb\x10"},  // past the end
      {{0, 5, 10, 3}, true, "\x1e\xdb\xb0\xb0\x1f"},               // all in view
      {{0, 100, 1, -1}, true, "\x1e\x1f"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScrollBarText(c.bar, c.vertical), c.text) << c.bar.first << "/" << c.bar.total;
}
