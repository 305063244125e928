// The header parser: one header line at a time into the parse the caller
// gives.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "config/session.h"
#include "mailbox/header_fields.h"

namespace {

bool IsBlank(unsigned char c) {
  // The unsigned type matters: control characters, CR and LF included, count as blank, while bytes
  // from 128 up do not.
  return c <= ' ';
}

void TrimBlanks(std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  // In place: the reader's line keeps its buffer for the next line.
  s.erase(e);
  s.erase(0, b);
}

void SetCapped(std::string& field, const std::string& value) {
  field.assign(value, 0, kMaxHeaderFieldChars);
}

// An address list cut at the length one line contributes keeps only the
// addresses that end before the cut, with the comma after the last of them
// (a continuation line then joins after it); `next` is the character the
// cut fell before. The piece of the address the cut went through is no
// address: as a reply's recipient it would be somebody else's ("eve@far.do"
// of "eve@far.dominion.example").
void DropCutAddress(std::string& value, char next) {
  size_t lastComma = std::string::npos;
  char closing = 0;  // the end of the quoted string, comment or <...> we are in
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (closing) {
      if (c == closing) closing = 0;
    } else if (c == '"') {
      closing = '"';
    } else if (c == '(') {
      closing = ')';
    } else if (c == '<') {
      closing = '>';
    } else if (c == ',') {
      lastComma = i;
    }
  }
  if (!closing && next == ',') {
    value += ',';  // the cut fell just after an address
    return;
  }
  value.resize(lastComma == std::string::npos ? 0 : lastComma + 1);
}

// A "To:" or "Cc:" line adds its value after a ','; a value that would
// overflow the field is dropped whole.
void AppendToList(std::string& field, const std::string& value) {
  size_t extra = value.size() + (field.empty() ? 0 : 1);
  if (field.size() + extra > kMaxAddressListChars) return;
  if (!field.empty()) field += ',';
  field += value;
}

std::string* TargetField(HeaderParse& parse, ContinuationTarget t, size_t& cap) {
  cap = kMaxAddressListChars;
  switch (t) {
    case ContinuationTarget::To:
      return &parse.header.to;
    case ContinuationTarget::Cc:
      return &parse.header.cc;
    case ContinuationTarget::Bcc:
      return &parse.header.bcc;
    case ContinuationTarget::FromText:
      cap = kMaxFromTextChars;
      return &parse.fromText;
    case ContinuationTarget::None:
      break;
  }
  return nullptr;
}

// The UNIX "From " line: the sender's name up to the next space, then the
// rest, which may carry the UUCP "remote from host".
void ReadFromLine(std::string_view text, ParsedHeader& header) {
  size_t space = text.find(' ');
  std::string_view address = text.substr(0, space);
  std::string_view rest =
      space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
  std::string& line = header.fromLine;
  if (address.find_first_of("@!") != std::string_view::npos) {
    line.assign(address.substr(0, kMaxHeaderFieldChars));
    return;
  }
  static constexpr std::string_view kRemoteFrom = "remote from ";
  size_t at = rest.find(kRemoteFrom);
  if (at == std::string_view::npos) return;
  line.assign(rest.substr(at + kRemoteFrom.size()));
  line += '!';
  line += address;
  if (line.size() > kMaxHeaderFieldChars) line.resize(kMaxHeaderFieldChars);
}

}  // namespace

void ParseHeaderLine(std::string& line, HeaderParse& parse) {
  size_t space = line.find(' ');
  if (space == std::string::npos) return;

  HeaderParse& st = parse;
  if (st.target != ContinuationTarget::None && IsBlank(line[0])) {
    TrimBlanks(line);
    NormalizeAddressList(line);
    size_t cap = 0;
    std::string* field = TargetField(parse, st.target, cap);
    if (field && field->size() + line.size() <= cap) *field += line;
    return;
  }

  st.target = ContinuationTarget::None;
  // Which name the line starts with is decided on the joined line (name,
  // then the value without blanks); most header lines (Received: and the
  // like) match none and cost nothing more.
  constexpr size_t kLongestName = 18;  // "Return-receipt-to:"
  char joined[kLongestName + 1];
  size_t n = std::min(space, kLongestName);
  std::memcpy(joined, line.data(), n);
  for (size_t v = space + 1; n < kLongestName && v < line.size(); ++v) {
    if (n == space && IsBlank(line[v])) continue;
    joined[n++] = line[v];
  }
  joined[n] = '\0';
  static constexpr std::string_view kNames[] = {
      "Date:",     "To:",        "From", "Subject:", "Cc:", "Bcc:", "Return-receipt-to:",
      "Reply-To:", "Message-Id:"};
  bool known = false;
  for (std::string_view name : kNames)
    if (n >= name.size() && std::memcmp(joined, name.data(), name.size()) == 0) known = true;
  if (!known) return;

  static thread_local std::string value;
  {
    size_t b = space + 1, e = line.size();
    while (b < e && IsBlank(line[b])) ++b;
    while (e > b && IsBlank(line[e - 1])) --e;
    value.assign(line, b, e - b);
  }
  line.resize(space);
  line += value;
  const bool cut = value.size() > kMaxValueChars;
  const char next = cut ? value[kMaxValueChars] : '\0';
  if (cut) value.resize(kMaxValueChars);
  static constexpr std::string_view kAddressNames[] = {
      "To:", "Cc:", "Bcc:", "Return-receipt-to:", "Reply-To:"};
  if (cut && std::any_of(std::begin(kAddressNames), std::end(kAddressNames),
                         [&](std::string_view name) { return line.starts_with(name); }))
    DropCutAddress(value, next);

  ParsedHeader& h = parse.header;
  if (line.starts_with("Date:")) {
    ParseDate(value, h.date);
  } else if (line.starts_with("To:")) {
    AppendToList(h.to, value);
    st.target = ContinuationTarget::To;
  } else if (line.starts_with("From:")) {
    st.fromText.assign(value, 0, kMaxFromTextChars);
    st.target = ContinuationTarget::FromText;
  } else if (line.starts_with("From")) {
    ReadFromLine(std::string_view(line).substr(4, kMaxValueChars), h);
  } else if (line.starts_with("Subject:")) {
    SetCapped(h.subject, value);
  } else if (line.starts_with("Cc:")) {
    AppendToList(h.cc, value);
    st.target = ContinuationTarget::Cc;
  } else if (line.starts_with("Bcc:")) {
    SetCapped(h.bcc, value);
    st.target = ContinuationTarget::Bcc;
  } else if (line.starts_with("Return-receipt-to:")) {
    SetCapped(h.returnReceiptTo, value);
  } else if (line.starts_with("Reply-To:")) {
    SetCapped(h.replyTo, value);
  } else if (line.starts_with("Message-Id:")) {
    SetCapped(h.messageId, value);
  }
}

void FinishSender(HeaderParse& parse) {
  const std::string& text = parse.fromText;
  const std::string& fromLine = parse.header.fromLine;
  // Kept between messages, so that reading a mailbox allocates nothing here.
  static thread_local std::string address, outside, inAngle;
  address.clear();
  if (fromLine.empty() || !text.empty()) {
    if (text.find_first_of("@!") == std::string::npos) {
      size_t b = text.find_first_not_of(" \t");
      std::string word;
      if (b != std::string::npos) word = text.substr(b, text.find_first_of(" \t", b) - b);
      if (word.empty()) word = "NONAME";
      address.append(word).append("@").append(gState.config.domain);
    } else {
      outside.clear();
      inAngle.clear();
      bool angle = false;
      for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = text[i];
        if (c < ' ') continue;
        if (c == '<') {
          inAngle.clear();
          angle = true;
        } else if (c == '>') {
          angle = false;
        } else if (angle && c == ' ') {
          std::string_view rest = std::string_view(text).substr(i + 1);
          outside.assign(rest.substr(0, rest.find('>')));
          break;
        } else {
          (angle ? inAngle : outside) += static_cast<char>(c);
        }
      }
      const std::string& found = inAngle.empty() ? outside : inAngle;
      size_t b = found.find_first_not_of(' ');
      if (b != std::string::npos) address.assign(found, b);
    }
  } else {
    address = fromLine;
  }
  SetCapped(parse.header.from, address);
}

void ResetSender(HeaderParse& parse) {
  parse.fromText.clear();
  parse.target = ContinuationTarget::None;
  parse.header.date = MessageDate();
  parse.header.from.clear();
  parse.header.to.clear();
  parse.header.cc.clear();
}

void ClearHeaderParse(HeaderParse& parse) {
  ResetSender(parse);
  ParsedHeader& h = parse.header;
  for (std::string* s :
       {&h.subject, &h.bcc, &h.returnReceiptTo, &h.replyTo, &h.fromLine, &h.messageId})
    s->clear();
}
