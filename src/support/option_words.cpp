/*
 * Turns an option text into arguments in two passes: blanks cut it into words, then each word is
 * scanned once for placeholders, with one index into the values carried from word to word.
 */
#include "support/option_words.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> SplitOptionWords(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    // After trailing blanks start is the end of the text; without this test an empty word would be
    // added.
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

bool HoldsPlaceholder(std::string_view word) {
  for (size_t i = 0; i + 1 < word.size(); ++i) {
    if (word[i] != '%') continue;
    if (word[i + 1] == 's') return true;
    // Steps over the second '%' so that it cannot pair with the next character: "%%s" holds no
    // placeholder.
    if (word[i + 1] == '%') ++i;
  }
  return false;
}

std::string FillPlaceholders(std::string_view word, const std::vector<std::string>& values,
                             size_t* next) {
  std::string out;
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] == '%' && i + 1 < word.size() && (word[i + 1] == 's' || word[i + 1] == '%')) {
      if (word[i + 1] == '%') {
        out += '%';
      } else if (*next < values.size()) {
        // The value is not scanned again, so a "%s" inside it stays as it is and uses up no
        // further value.
        out += values[(*next)++];
      }
      ++i;
      continue;
    }
    out += word[i];
  }
  return out;
}

std::vector<std::string> ExpandOptionWords(std::string_view text,
                                           const std::vector<std::string>& values) {
  std::vector<std::string> args = SplitOptionWords(text);
  size_t next = 0;
  // With values a and b, "-o %s %s" gives -o, a, b. A lone "%s" with no value left stays as an
  // empty argument.
  for (std::string& word : args) word = FillPlaceholders(word, values, &next);
  return args;
}
