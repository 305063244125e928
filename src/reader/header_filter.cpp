/*
 * Decides from the field name at the start of a header line whether the line is hidden or
 * highlighted. The name, up to its colon, is looked up without regard to case in lists separated
 * by semicolons. HeaderLineFilter::Hide carries its flags from one line to the next, so a
 * message's lines must come in order, and after the header it lets every line through.
 */
#include "reader/header_filter.h"

#include <algorithm>

namespace {

unsigned char Lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? c | 0x20 : c;
}

bool EqualNoCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (Lower(static_cast<unsigned char>(a[i])) != Lower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The key without its closing ';': the part of the line that a key names.
size_t KeyBodyLength(std::string_view line) {
  // The limit applies before the colon is looked for, so a later colon is not seen. "Subject: hi"
  // gives 8.
  size_t n = std::min(line.size(), kMaxFieldKeyChars);
  size_t colon = line.substr(0, n).find(':');
  return colon == std::string_view::npos ? n : colon + 1;
}

// ';' + key + ';' occurs in the prepared highlights.
bool KeyHighlighted(std::string_view line, std::string_view highlights, size_t bodyLength) {
  // Two more for the semicolons around the key: "To:" needs the 5 characters ";To:;".
  size_t keyLength = bodyLength + 2;
  if (keyLength > highlights.size()) return false;
  for (size_t at = 0; at + keyLength <= highlights.size(); ++at) {
    // The search moves on by one character after a miss, so the semicolon that closes one entry
    // can open the next.
    at = highlights.find(';', at);
    if (at == std::string_view::npos || at + keyLength > highlights.size()) return false;
    if (highlights[at + keyLength - 1] == ';' &&
        EqualNoCase(highlights.data() + at + 1, line.data(), bodyLength))
      return true;
  }
  return false;
}

}  // namespace

void PrepareHighlights(std::string& highlights) {
  // Without it the first entry could not match, as a key needs a semicolon on both sides.
  if (highlights.empty() || highlights[0] != ';') highlights.insert(highlights.begin(), ';');
}

std::string FieldKey(std::string_view line) {
  std::string key(line.substr(0, KeyBodyLength(line)));
  key += ';';
  return key;
}

bool ContainsNoCase(std::string_view haystack, std::string_view needle) {
  if (needle.empty()) return true;
  if (needle.size() > haystack.size()) return false;
  for (size_t i = 0; i + needle.size() <= haystack.size(); ++i)
    if (EqualNoCase(haystack.data() + i, needle.data(), needle.size())) return true;
  return false;
}

size_t HighlightLength(std::string_view line, std::string_view highlights) {
  size_t body = KeyBodyLength(line);
  return KeyHighlighted(line, highlights, body) ? body : 0;
}

bool HideHeaderLine(std::string_view line, const HeaderFilterSettings& s, bool& previousHidden) {
  if (s.showAll) {
    previousHidden = false;
    return false;
  }
  bool startsBlank = line.empty() || static_cast<unsigned char>(line[0]) <= ' ';
  // After a shown line, a line that starts with a blank has no field name to test and is shown
  // too.
  if (!previousHidden && startsBlank) return false;
  // An empty hideLines turns hiding off, even with hideAll set.
  if (s.hideLines.empty() || line.empty()) {
    previousHidden = false;
    return false;
  }
  if (previousHidden && (line[0] == ' ' || line[0] == '\t')) return true;
  bool hidden = false;
  if (s.hideAll) {
    if (!s.highlights.empty() && s.highlights[0] == ';') {
      hidden = HighlightLength(line, s.highlights) == 0;
    } else {
      // The settings are const here, so a copy gets the leading semicolon.
      std::string prepared = s.highlights;
      PrepareHighlights(prepared);
      hidden = HighlightLength(line, prepared) == 0;
    }
  }
  // A highlighted field that hideAll spared is still hidden when hideLines names it.
  if (!hidden) hidden = ContainsNoCase(s.hideLines, FieldKey(line));
  previousHidden = hidden;
  return hidden;
}

bool HeaderLineFilter::Hide(std::string_view line) {
  if (!inHeader) return false;
  if (HideHeaderLine(line, *settings, previousHidden)) return true;
  if (line.size() <= 2) inHeader = false;
  return false;
}
