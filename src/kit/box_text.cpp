/*
 * Turns marked-up text into rows of cells in a single pass. LayoutBoxText collects the cells of
 * one line, leaves escapes to ApplyStyleEscape, and passes the line to WrapInto at each line break
 * and once more at the end, so empty text still gives one empty row. The attribute is kept outside
 * the line and outlasts it; centring belongs to the line and starts afresh.
 */
#include "kit/box_text.h"

namespace {

constexpr char kEscape = '\x1b';

void WrapInto(std::vector<BoxLine>& out, BoxLine line, int maxWidth) {
  while (maxWidth > 0 && static_cast<int>(line.cells.size()) > maxWidth) {
    int cut = maxWidth;
    // The search starts at maxWidth itself, as a blank there allows a full row: width 5 splits
    // "hello world" into "hello" and "world".
    for (int i = maxWidth; i > 0; --i)
      if (line.cells[i].ch == ' ') {
        cut = i;
        break;
      }
    BoxLine head;
    head.centred = line.centred;
    head.cells.assign(line.cells.begin(), line.cells.begin() + cut);
    size_t rest = cut;
    while (rest < line.cells.size() && line.cells[rest].ch == ' ') ++rest;
    line.cells.erase(line.cells.begin(), line.cells.begin() + rest);
    out.push_back(head);
  }
  out.push_back(line);
}

}  // namespace

size_t ApplyStyleEscape(const std::string& text, size_t at, uint8_t& attr, bool& centred) {
  if (text[at] != kEscape || at + 1 >= text.size()) return 0;
  char code = text[at + 1];
  if (code == 'V') {
    centred = true;
    return 2;
  }
  if (code == 'A' && at + 2 < text.size()) {
    attr = static_cast<uint8_t>(text[at + 2]);
    return 3;
  }
  if (code == 'L') {
    attr |= kBlinkBit;
    return 2;
  }
  return 0;
}

std::vector<BoxLine> LayoutBoxText(const std::string& text, uint8_t baseAttr, int maxWidth) {
  std::vector<BoxLine> out;
  BoxLine line;
  uint8_t attr = baseAttr;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') {
      WrapInto(out, line, maxWidth);
      line = BoxLine();
      continue;
    }
    if (size_t length = ApplyStyleEscape(text, i, attr, line.centred)) {
      // Skipping the attribute byte here keeps a value of 0Ah from being read as a line break.
      i += length - 1;
      continue;
    }
    if (c == '\r') continue;
    line.cells.push_back(Cell{static_cast<uint8_t>(c), attr});
  }
  WrapInto(out, line, maxWidth);
  return out;
}

std::string Centred(const std::string& text) {
  std::string out = kCentre;
  for (char c : text) {
    out.push_back(c);
    if (c == '\n') out += kCentre;
  }
  return out;
}
