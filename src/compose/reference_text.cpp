// The answered message's lines, made for the reference window before the
// editor opens it.
//
// The copy of the message is written straight into the lines (and its
// longest line, which sets the window's margin, is measured on the way): a
// work file between would be written and read back whole, and for a large
// message that is most of the time a reply takes to show.
#include "compose/editor.h"
#include "compose/editor_internal.h"
#include "config/session.h"
#include "kit/line_splitter.h"

namespace {

struct ReferenceText {
  TextLines lines;
  size_t longest = 0;
};
ReferenceText gReference;

}  // namespace

bool SetReferenceText(const std::function<bool(const EditTextSink& put)>& write,
                      size_t expectedLines) {
  gReference = ReferenceText{};
  // The rule the reference window loads a file with: no line-in hook, tabs
  // expanded at the user's tab width (EditorWindowOptions).
  LineInRule rule;
  rule.expandTabs = true;
  rule.tabWidth = gState.user.tabs;
  LineSplitter splitter(rule, 0, expectedLines);
  bool written = write([&splitter](std::string_view bytes) { splitter.Feed(bytes); });
  gReference.longest = splitter.LongestLine();
  gReference.lines = splitter.Finish();
  return written;
}

size_t TakeReferenceText(TextLines& lines) {
  lines = std::move(gReference.lines);
  size_t longest = gReference.longest;
  gReference = ReferenceText{};
  return longest;
}
