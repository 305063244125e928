#include "kit/help_text.h"

#include <algorithm>
#include <cstdlib>

namespace {

// One unbreakable piece of a paragraph: a word or a whole link. A link
// keeps the characters written against it without a blank ("(see", "}}."),
// so that they are shown against it and wrap with it.
struct Piece {
  std::string text;
  uint16_t topic = 0;    // a link when not 0
  bool newLine = false;  // starts a line of its own
  std::string before, after;
};

// The piece as shown: a link with the characters written against it.
std::string Shown(const Piece& p) {
  return p.before + p.text + p.after;
}

void SplitWords(const std::string& s, std::vector<Piece>& out) {
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    size_t j = s.find(' ', i);
    if (j == std::string::npos) j = s.size();
    if (j > i) out.push_back(Piece{s.substr(i, j - i)});
    i = j;
  }
}

// A source line's pieces: words, and links written {{number|text}}.
void SplitLine(const std::string& line, std::vector<Piece>& out) {
  size_t i = 0;
  while (i < line.size()) {
    size_t open = line.find("{{", i);
    if (open == std::string::npos) {
      SplitWords(line.substr(i), out);
      return;
    }
    size_t close = line.find("}}", open);
    size_t bar = line.find('|', open);
    if (close == std::string::npos || bar == std::string::npos || bar > close) {
      SplitWords(line.substr(i), out);
      return;
    }
    SplitWords(line.substr(i, open - i), out);
    Piece link;
    if (open > i && line[open - 1] != ' ' && !out.empty() && out.back().topic == 0) {
      link.before = out.back().text;
      out.pop_back();
    }
    link.topic = static_cast<uint16_t>(std::strtoul(line.c_str() + open + 2, nullptr, 10));
    link.text = line.substr(bar + 1, close - bar - 1);
    i = close + 2;
    size_t glued = i;
    while (glued < line.size() && line[glued] != ' ' && line.compare(glued, 2, "{{") != 0) ++glued;
    link.after = line.substr(i, glued - i);
    i = glued;
    out.push_back(link);
  }
}

}  // namespace

HelpLayout LayoutHelpText(const std::string& text, int width) {
  HelpLayout out;
  if (width < 1) width = 1;
  std::vector<Piece> pieces;
  std::string current;
  bool paragraphOpen = false;
  auto flush = [&]() {
    if (!current.empty() || paragraphOpen) out.lines.push_back(current);
    current.clear();
  };
  auto place = [&](const Piece& p) {
    if (p.newLine && !current.empty()) flush();
    std::string word = Shown(p).substr(0, width);
    int need = static_cast<int>(current.size() + (current.empty() ? 0 : 1) + word.size());
    if (need > width && !current.empty()) flush();
    if (!current.empty()) current += ' ';
    if (p.topic) {
      int col = static_cast<int>(std::min(p.before.size(), word.size()));
      int length = std::min(static_cast<int>(p.text.size()), static_cast<int>(word.size()) - col);
      out.links.push_back(HelpLink{static_cast<int>(out.lines.size()),
                                   static_cast<int>(current.size()) + col, length, p.topic});
    }
    current += word;
    paragraphOpen = true;
  };

  size_t start = 0;
  bool blankBefore = false;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(' ') == std::string::npos) {
      if (paragraphOpen && !blankBefore) {
        flush();
        out.lines.push_back("");
        paragraphOpen = false;
      }
      blankBefore = true;
    } else {
      blankBefore = false;
      pieces.clear();
      bool own = line[0] == ' ' || line[0] == '-';
      size_t indent = own ? line.find_first_not_of(' ') : 0;
      SplitLine(line.substr(indent), pieces);
      for (size_t k = 0; k < pieces.size(); ++k) {
        Piece p = pieces[k];
        if (k == 0 && own) {
          p.newLine = true;
          if (!current.empty()) flush();
          current.assign(std::min<size_t>(indent, width / 2), ' ');
          // The indent is part of the line: place the first word after it.
          if (p.topic)
            out.links.push_back(HelpLink{static_cast<int>(out.lines.size()),
                                         static_cast<int>(current.size() + p.before.size()),
                                         static_cast<int>(p.text.size()), p.topic});
          current += Shown(p).substr(0, width - current.size());
          paragraphOpen = true;
          continue;
        }
        place(p);
      }
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (!current.empty()) out.lines.push_back(current);
  while (!out.lines.empty() && out.lines.back().empty()) out.lines.pop_back();
  return out;
}
