// Expansion of the Headerfmt format language.
#include "mailbox/header_format.h"

#include <algorithm>
#include <cctype>

#include "config/settings.h"
#include "resources/catalogue.h"

namespace {

constexpr unsigned kHeaderFormatCatalogue = 3152;
constexpr const char* kUnknownSender = "unknown@unknown.???";
// Widths and precisions past the index text's length only cost time.
constexpr size_t kMaxFieldWidth = kMaxIndexText;

FieldSpec ReadSpec(std::string_view spec) {
  FieldSpec f;
  enum { kFlags, kWidth, kPrecision, kDone } phase = kFlags;
  for (char c : spec) {
    if (c == '%') continue;
    if (c == '-') {
      f.left = true;
      continue;
    }
    if (c == '.') {
      if (phase == kPrecision || phase == kDone) {
        phase = kDone;
      } else {
        phase = kPrecision;
        f.hasPrecision = true;
      }
      continue;
    }
    // c is a digit
    if (phase == kFlags && c == '0') {
      f.zero = true;
      continue;
    }
    if (phase == kFlags) phase = kWidth;
    size_t* target = phase == kWidth ? &f.width : phase == kPrecision ? &f.precision : nullptr;
    if (target) *target = std::min(*target * 10 + (c - '0'), kMaxFieldWidth);
  }
  return f;
}

void Pad(std::string& out, std::string_view body, const FieldSpec& f, char fill = ' ') {
  size_t pad = f.width > body.size() ? f.width - body.size() : 0;
  if (f.left) {
    out += body;
    out.append(pad, ' ');
  } else {
    out.append(pad, fill);
    out += body;
  }
}

void PutText(std::string& out, std::string_view text, const FieldSpec& f) {
  if (f.hasPrecision && text.size() > f.precision) text = text.substr(0, f.precision);
  Pad(out, text, f);
}

void PutNumber(std::string& out, uint64_t value, const FieldSpec& f) {
  std::string digits = std::to_string(value);
  if (f.hasPrecision) {
    if (f.precision == 0 && value == 0) digits.clear();
    if (digits.size() < f.precision) digits.insert(0, f.precision - digits.size(), '0');
    Pad(out, digits, f);
  } else {
    Pad(out, digits, f, f.zero && !f.left ? '0' : ' ');
  }
}

// After a count of one, the literal text that follows reads in the
// singular when it starts with the plural word of that count (" lines",
// " Bytes"): its 's' goes, or becomes a blank where more text follows on
// the line, so that what follows keeps its column.
constexpr std::string_view kLinesWord = "lines";
constexpr std::string_view kBytesWord = "bytes";

void PutTextAfterCount(std::string& out, std::string_view text, uint64_t count,
                       std::string_view plural) {
  size_t word = text.find_first_not_of(' ');
  size_t end = word + plural.size();
  bool matches = count == 1 && word != std::string_view::npos && end <= text.size() &&
                 (end == text.size() || !std::isalpha(static_cast<unsigned char>(text[end])));
  for (size_t k = 0; matches && k < plural.size(); ++k)
    matches = std::tolower(static_cast<unsigned char>(text[word + k])) == plural[k];
  if (!matches) {
    out.append(text);
    return;
  }
  out.append(text.substr(0, end - 1));
  if (end < text.size() && text[end] == ' ') out.push_back(' ');
  out.append(text.substr(end));
}

bool NameAt(std::string_view format, size_t pos, std::string_view name) {
  return format.substr(pos, name.size()) == name;
}

}  // namespace

std::string PrepareHeaderFormat(std::string_view setting) {
  setting = setting.substr(0, kMaxHeaderFormat);
  std::string out;
  for (size_t i = 0; i < setting.size(); ++i) {
    if (setting[i] == '|' && i + 1 < setting.size() && setting[i + 1] == '|') {
      out += '\n';
      ++i;
    } else {
      out += setting[i];
    }
  }
  return out;
}

std::string LoadHeaderFormat() {
  return PrepareHeaderFormat(GetSetting(
      "Formats", "Headerfmt", MessageCatalogue(kHeaderFormatCatalogue), kMaxHeaderFormat + 1));
}

HeaderFormat CompileHeaderFormat(std::string_view format) {
  HeaderFormat parts;
  size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%') {
      size_t next = format.find('%', i);
      if (next == std::string_view::npos) next = format.size();
      parts.push_back({HeaderFormatPart::Kind::Text, 0, {}, format.substr(i, next - i)});
      i = next;
      continue;
    }
    size_t specStart = i++;
    while (i < format.size() && ((format[i] >= '0' && format[i] <= '9') || format[i] == '-' ||
                                 format[i] == '.' || format[i] == '%'))
      ++i;
    HeaderFormatPart part{HeaderFormatPart::Kind::Nothing,
                          0,
                          ReadSpec(format.substr(specStart + 1, i - specStart - 1)),
                          {}};
    // Field names in table order; the first that matches wins.
    auto styleDigit = [&](char letter, int styles) -> int {
      if (i + 1 >= format.size() || format[i] != letter) return -1;
      int d = format[i + 1] - '0';
      return d >= 0 && d < styles ? d : -1;
    };
    using Kind = HeaderFormatPart::Kind;
    int style = -1;
    if (NameAt(format, i, "L")) {
      part.kind = Kind::Lines;
      i += 1;
    } else if (NameAt(format, i, "l")) {
      part.kind = Kind::Bytes;
      i += 1;
    } else if (NameAt(format, i, "S")) {
      part.kind = Kind::Subject;
      i += 1;
    } else if ((style = styleDigit('D', 4)) >= 0 || (style = styleDigit('d', 4)) >= 0) {
      part.kind = Kind::Date;
      part.style = style;
      i += 2;
    } else if ((style = styleDigit('T', 4)) >= 0 || (style = styleDigit('t', 2)) >= 0) {
      part.kind = Kind::Time;
      part.style = style;
      i += 2;
    } else if (NameAt(format, i, "I")) {
      part.kind = Kind::Number;
      i += 1;
    } else if (NameAt(format, i, "F0")) {
      part.kind = Kind::Sender;
      i += 2;
    } else if (NameAt(format, i, "F1")) {
      part.kind = Kind::FromLine;
      i += 2;
    } else if (NameAt(format, i, "A")) {
      part.kind = Kind::To;
      i += 1;
    } else if (NameAt(format, i, "N")) {
      part.kind = Kind::Sender;
      i += 1;
    }
    // No name matched: the field prints nothing.
    parts.push_back(part);
  }
  return parts;
}

std::string ExpandHeaderFormat(const HeaderFormat& format, const SummaryFields& m) {
  static const MessageDate kNoDate;
  const MessageDate& date = m.date ? *m.date : kNoDate;
  std::string_view sender = m.sender.empty() ? std::string_view(kUnknownSender) : m.sender;
  std::string out;
  out.reserve(160);
  using Kind = HeaderFormatPart::Kind;
  Kind previous = Kind::Nothing;
  for (const HeaderFormatPart& part : format) {
    if (out.size() >= kMaxIndexText) break;
    const FieldSpec& spec = part.spec;
    switch (part.kind) {
      case Kind::Text:
        if (previous == Kind::Lines)
          PutTextAfterCount(out, part.text, m.lines, kLinesWord);
        else if (previous == Kind::Bytes)
          PutTextAfterCount(out, part.text, m.bytes, kBytesWord);
        else
          out.append(part.text.substr(0, kMaxIndexText - out.size()));
        break;
      case Kind::Lines:
        PutNumber(out, m.lines, spec);
        break;
      case Kind::Bytes:
        PutNumber(out, m.bytes, spec);
        break;
      case Kind::Subject:
        PutText(out, m.subject, spec);
        break;
      case Kind::Date:
        PutText(out, DateText(part.style, date), spec);
        break;
      case Kind::Time:
        PutText(out, TimeText(part.style, date), spec);
        break;
      case Kind::Number:
        PutNumber(out, m.number, spec);
        break;
      case Kind::Sender:
        PutText(out, sender, spec);
        break;
      case Kind::FromLine:
        PutText(out, m.fromLine, spec);
        break;
      case Kind::To:
        PutText(out, m.to, spec);
        break;
      case Kind::Nothing:
        break;
    }
    previous = part.kind;
  }
  if (out.size() > kMaxIndexText) out.resize(kMaxIndexText);
  return out;
}

std::string ExpandHeaderFormat(std::string_view format, const SummaryFields& m) {
  return ExpandHeaderFormat(CompileHeaderFormat(format), m);
}
