// Address lists reduced to bare addresses.
#include "mailbox/header_fields.h"

namespace {

bool IsLayoutBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

void NormalizeAddressList(std::string& text) {
  // Kept between calls: the reader normalizes a list or two per message.
  thread_local std::string scratch;
  scratch.clear();
  size_t restart = 0;
  bool inAngle = false;
  bool inGroup = false;
  size_t groupStart = 0;
  // A group needs a ';' after its ':' (looked for once: a line of a header
  // may be long).
  const size_t lastSemicolon = text.rfind(';');
  // The comma that ends a group's members (or an empty group) stands for the
  // one written after the group.
  bool groupComma = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (!IsLayoutBlank(c) && c != ',') groupComma = false;
    if (c == '"' || c == '(') {
      // A quoted string or a comment goes, its closing character with it;
      // a quoted local part ("joe smith"@host) is part of the address and
      // stays whole: without it the address would be somebody else's.
      size_t close = text.find(c == '"' ? '"' : ')', i + 1);
      if (close == std::string::npos) break;
      if (c == '"' && close + 1 < text.size() && text[close + 1] == '@')
        scratch.append(text, i, close - i + 1);
      i = close;
    } else if (c == '<') {
      scratch.resize(restart);
      inAngle = true;
    } else if (c == '>') {
      restart = scratch.size();
      inAngle = false;
    } else if (c == ':' && !inAngle && !inGroup && lastSemicolon != std::string::npos &&
               i < lastSemicolon) {
      // A group, "name: members;": its name is no address.
      scratch.resize(restart);
      groupStart = restart;
      inGroup = true;
    } else if (c == ';' && inGroup) {
      while (scratch.size() > groupStart && IsLayoutBlank(scratch.back())) scratch.pop_back();
      if (scratch.size() > groupStart && scratch.back() != ',') scratch += ',';
      restart = scratch.size();
      inGroup = false;
      groupComma = true;
    } else if (c == ',') {
      if (groupComma) {
        groupComma = false;
        continue;
      }
      scratch += c;
      restart = scratch.size();
    } else {
      scratch += c;
    }
  }
  if (groupComma && !scratch.empty() && scratch.back() == ',') scratch.pop_back();
  text.clear();
  bool inQuote = false;
  for (char c : scratch) {
    if (c == '"') inQuote = !inQuote;
    if (inQuote || !IsLayoutBlank(c)) text += c;
  }
}
