// Expansion of the Headerfmt format language.
#include "mailbox/header_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "config/settings.h"
#include "resources/catalogue.h"

namespace {

// Turns a format string and one message's fields into a summary text in stages. A setting is first
// prepared, so that its line breaks are real characters, then compiled into literal and field
// parts. The parts are written through CompactWriter into a compact form that leaves the message
// number open, and ExpandCompactSummary later fills in the number and restores the blanks. The
// padding helpers are templates over their sink, so a number padded at expansion follows the same
// rules as a count padded while compacting.
constexpr unsigned kHeaderFormatCatalogue = 3152;
constexpr const char* kUnknownSender = "unknown@unknown.???";
// Widths and precisions past the index text's length only cost time.
constexpr size_t kMaxFieldWidth = kMaxIndexText;

// Reads the characters between the '%' and the field name, which the compiler limits to digits,
// '-', '.' and '%'. "-08.3" gives left, zero, width 8 and precision 3.
FieldSpec ReadSpec(std::string_view spec) {
  FieldSpec f;
  enum { kFlags, kWidth, kPrecision, kDone } phase = kFlags;
  for (char c : spec) {
    if (c == '%') continue;
    if (c == '-') {
      // Accepted at any place in the spec without changing the phase, so "5-" means the same as
      // "-5".
      f.left = true;
      continue;
    }
    if (c == '.') {
      if (phase == kPrecision || phase == kDone) {
        // A second '.' ends the numbers: the digits after it have no target and are dropped, so
        // "5.2.7" reads as "5.2".
        phase = kDone;
      } else {
        phase = kPrecision;
        f.hasPrecision = true;
      }
      continue;
    }
    // c is a digit
    if (phase == kFlags && c == '0') {
      // Only a zero before the width is a flag; in "10" the 1 has already moved the phase on, and
      // the 0 belongs to the width.
      f.zero = true;
      continue;
    }
    if (phase == kFlags) phase = kWidth;
    size_t* target = phase == kWidth ? &f.width : phase == kPrecision ? &f.precision : nullptr;
    // Clamped after every digit, so a digit string of any length cannot overflow.
    if (target) *target = std::min(*target * 10 + (c - '0'), kMaxFieldWidth);
  }
  return f;
}

// Writes a summary in the index's compact form: runs of three or more blanks
// as one escape, the message number left open with its spec, at most the
// 255 characters the text can hold (a number only makes the text longer, so
// nothing past them could show).
//   0x00 0x01              a NUL byte of the text
//   0x00 0x02 F W P        the message number: flags F (1 left, 2 zero,
//                          4 precision), width W, precision P
//   0x00 n (n >= 3)        n blanks
constexpr char kCompactEscape = '\0';
constexpr char kCompactNul = 1;
constexpr char kCompactNumber = 2;
// Shorter runs are written as plain blanks, which take no more room and leave the codes 1 and 2
// free for the NUL and the number.
constexpr size_t kShortestBlankRun = 3;
// The most that one count byte holds; Flush starts another escape for blanks past it.
constexpr size_t kLongestBlankRun = 255;

// Collects blanks instead of writing them at once, so that the padding of one field and the blanks
// of the next text become one run. Whoever uses it must call Flush at the end, or pending blanks
// are lost.
struct CompactWriter {
  std::string& out;
  size_t length = 0;  // characters of the text so far, numbers not counted
  size_t blanks = 0;  // blanks not yet written

  bool Full() const { return length >= kMaxIndexText; }
  void Flush() {
    while (blanks > 0) {
      if (blanks < kShortestBlankRun) {
        out.append(blanks, ' ');
        break;
      }
      size_t n = std::min(blanks, kLongestBlankRun);
      out += kCompactEscape;
      out += static_cast<char>(n);
      blanks -= n;
    }
    blanks = 0;
  }
  void Blanks(size_t n) {
    // The inner min keeps the subtraction from wrapping around should length ever pass the limit.
    // Pending blanks count towards length at once, so Full takes them into account.
    n = std::min(n, kMaxIndexText - std::min(length, kMaxIndexText));
    blanks += n;
    length += n;
  }
  void Put(std::string_view text) {
    text = text.substr(0, kMaxIndexText - std::min(length, kMaxIndexText));
    length += text.size();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
      if (text[i] == ' ') {
        size_t j = i;
        while (j < n && text[j] == ' ') ++j;
        // A run, blanks that may join those pending or those the next part
        // begins with: held back. A single blank between words is text.
        if (j - i >= 2 || j == n || blanks > 0) {
          blanks += j - i;
          i = j;
          continue;
        }
      }
      // Something other than a held-back run follows, so the pending blanks must be written before
      // it.
      Flush();
      // Text up to an escape byte, a run of blanks or blanks at the end.
      size_t j = i;
      while (j < n) {
        const char c = text[j];
        // With "ab  c" this stops after "ab"; the outer loop then holds the two blanks back and
        // flushes them in front of the "c".
        if (c == kCompactEscape || (c == ' ' && (j + 1 == n || text[j + 1] == ' '))) break;
        ++j;
      }
      out.append(text.data() + i, j - i);
      i = j;
      if (i < n && text[i] == kCompactEscape) {
        out += kCompactEscape;
        out += kCompactNul;
        ++i;
      }
    }
  }
  void Repeat(char c, size_t n) {
    if (c == ' ') return Blanks(n);
    n = std::min(n, kMaxIndexText - std::min(length, kMaxIndexText));
    Flush();
    out.append(n, c);
    length += n;
  }
  // Leaves length alone because the digits are not known yet. Once the text is full the field is
  // dropped, since nothing placed there could show.
  void Number(const FieldSpec& f) {
    if (Full()) return;
    Flush();
    out += kCompactEscape;
    out += kCompactNumber;
    out += static_cast<char>((f.left ? 1 : 0) | (f.zero ? 2 : 0) | (f.hasPrecision ? 4 : 0));
    // Width and precision take one byte each, which ExpandCompactSummary reads back as unsigned.
    out += static_cast<char>(std::min(f.width, kMaxFieldWidth));
    out += static_cast<char>(std::min(f.precision, kMaxFieldWidth));
  }
};

template <typename Sink>
void Pad(Sink& out, std::string_view body, const FieldSpec& f, char fill = ' ') {
  size_t pad = f.width > body.size() ? f.width - body.size() : 0;
  // Left alignment pads with blanks whatever the fill is: zeros behind a number would change its
  // value.
  if (f.left) {
    out.Put(body);
    out.Repeat(' ', pad);
  } else {
    out.Repeat(fill, pad);
    out.Put(body);
  }
}

template <typename Sink>
void PutText(Sink& out, std::string_view text, const FieldSpec& f) {
  // The precision cuts before the width pads, so "%-20.20S" always fills exactly 20 columns. The
  // zero flag has no effect on text.
  if (f.hasPrecision && text.size() > f.precision) text = text.substr(0, f.precision);
  Pad(out, text, f);
}

template <typename Sink>
void PutNumber(Sink& out, uint64_t value, const FieldSpec& f) {
  char buf[24];
  std::string_view digits(
      buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf));
  // A precision is the least number of digits, and with one the zero flag is ignored: 42 under
  // "6.3" becomes three blanks and "042", while under "05" it becomes "00042".
  if (f.hasPrecision) {
    // Zero with precision 0 prints no digit, as in printf; the width still pads.
    if (f.precision == 0 && value == 0) digits = {};
    size_t zeros = digits.size() < f.precision ? f.precision - digits.size() : 0;
    size_t body = zeros + digits.size();
    size_t pad = f.width > body ? f.width - body : 0;
    if (!f.left) out.Repeat(' ', pad);
    out.Repeat('0', zeros);
    out.Put(digits);
    if (f.left) out.Repeat(' ', pad);
  } else {
    Pad(out, digits, f, f.zero && !f.left ? '0' : ' ');
  }
}

// The plain text a compact form is expanded into.
struct TextWriter {
  // Offers the same Put and Repeat as CompactWriter, which is all PutNumber and Pad need. It does
  // not clip; ExpandCompactSummary does that.
  std::string& out;
  void Put(std::string_view text) { out += text; }
  void Repeat(char c, size_t n) { out.append(n, c); }
};

// After a count of one, the literal text that follows reads in the
// singular when it starts with the plural word of that count (" lines",
// " Bytes"): its 's' goes, or becomes a blank where more text follows on
// the line, so that what follows keeps its column.
constexpr std::string_view kLinesWord = "lines";
constexpr std::string_view kBytesWord = "bytes";

template <typename Sink>
void PutTextAfterCount(Sink& out, std::string_view text, uint64_t count, std::string_view plural) {
  size_t word = text.find_first_not_of(' ');
  size_t end = word + plural.size();
  // The npos test must come before end is used, since for a text of blanks alone end has wrapped
  // around. A letter right after the word rules out longer words such as "linesman".
  bool matches = count == 1 && word != std::string_view::npos && end <= text.size() &&
                 (end == text.size() || !std::isalpha(static_cast<unsigned char>(text[end])));
  for (size_t k = 0; matches && k < plural.size(); ++k)
    matches = std::tolower(static_cast<unsigned char>(text[word + k])) == plural[k];
  if (!matches) {
    out.Put(text);
    return;
  }
  // For " lines  x" this puts " line", then one blank for the 's', then "  x", so the x stays in
  // its column.
  out.Put(text.substr(0, end - 1));
  if (end < text.size() && text[end] == ' ') out.Put(" ");
  out.Put(text.substr(end));
}

bool NameAt(std::string_view format, size_t pos, std::string_view name) {
  return format.substr(pos, name.size()) == name;
}

}  // namespace

std::string PrepareHeaderFormat(std::string_view setting) {
  // The limit applies to the setting as written, where "||" still counts as two characters.
  setting = setting.substr(0, kMaxHeaderFormat);
  std::string out;
  for (size_t i = 0; i < setting.size(); ++i) {
    // Pairs are taken from the left: "|||" gives a line break and one '|', and a single '|' stays
    // as it is.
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
    // A '%' here is passed over like a flag, so "%%S" is the same field as "%S" and no spelling
    // yields a literal percent sign.
    while (i < format.size() && ((format[i] >= '0' && format[i] <= '9') || format[i] == '-' ||
                                 format[i] == '.' || format[i] == '%'))
      ++i;
    // Starts as Nothing, and i moves past a name only when one matches. An unknown letter is
    // therefore read again as literal text: "%5X" prints just "X".
    HeaderFormatPart part{HeaderFormatPart::Kind::Nothing,
                          0,
                          ReadSpec(format.substr(specStart + 1, i - specStart - 1)),
                          {}};
    // Field names in table order; the first that matches wins.
    auto styleDigit = [&](char letter, int styles) -> int {
      // Both the letter and a digit below styles are needed; "t2" fails because 't' has only two
      // styles, and then prints as text.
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

// Appends to out without clearing it. The number in m is not used here, so the result stays valid
// when the message is renumbered.
void CompactHeaderFormat(const HeaderFormat& format, const SummaryFields& m, std::string& out) {
  // Its known flag is false, which makes DateText and TimeText return empty texts; a width still
  // pads them, so later columns keep their place.
  static const MessageDate kNoDate;
  const MessageDate& date = m.date ? *m.date : kNoDate;
  std::string_view sender = m.sender.empty() ? std::string_view(kUnknownSender) : m.sender;
  CompactWriter w{out};
  using Kind = HeaderFormatPart::Kind;
  Kind previous = Kind::Nothing;
  for (const HeaderFormatPart& part : format) {
    if (w.Full()) break;
    const FieldSpec& spec = part.spec;
    switch (part.kind) {
      case Kind::Text:
        if (previous == Kind::Lines)
          PutTextAfterCount(w, part.text, m.lines, kLinesWord);
        else if (previous == Kind::Bytes)
          PutTextAfterCount(w, part.text, m.bytes, kBytesWord);
        else
          w.Put(part.text);
        break;
      case Kind::Lines:
        PutNumber(w, m.lines, spec);
        break;
      case Kind::Bytes:
        PutNumber(w, m.bytes, spec);
        break;
      case Kind::Subject:
        PutText(w, m.subject, spec);
        break;
      case Kind::Date:
        PutText(w, DateText(part.style, date), spec);
        break;
      case Kind::Time:
        PutText(w, TimeText(part.style, date), spec);
        break;
      case Kind::Number:
        w.Number(spec);
        break;
      case Kind::Sender:
        PutText(w, sender, spec);
        break;
      case Kind::FromLine:
        PutText(w, m.fromLine, spec);
        break;
      case Kind::To:
        PutText(w, m.to, spec);
        break;
      case Kind::Nothing:
        break;
    }
    // Only the literal directly behind a count may turn singular; any part in between, even one
    // that prints nothing, prevents it.
    previous = part.kind;
  }
  w.Flush();
}

// For text that is already complete: it holds no number escape, so it expands to the same text for
// any number.
void CompactSummaryText(std::string_view text, std::string& out) {
  CompactWriter w{out};
  w.Put(text);
  w.Flush();
}

std::string ExpandCompactSummary(std::string_view compact, uint32_t number) {
  std::string out;
  out.reserve(compact.size() + 32);
  TextWriter w{out};
  for (size_t i = 0; i < compact.size() && out.size() < kMaxIndexText; ++i) {
    size_t plain = i;
    while (plain < compact.size() && compact[plain] != kCompactEscape) ++plain;
    out.append(compact.data() + i, plain - i);
    i = plain;
    // An escape cut off at the end of the data ends the text instead of reading past it.
    if (i + 1 >= compact.size()) break;
    const unsigned char code = static_cast<unsigned char>(compact[++i]);
    if (code == kCompactNul) {
      out += '\0';
    } else if (code == kCompactNumber) {
      // i stands on the code byte here, and the flags, width and precision must all follow it.
      if (i + 3 >= compact.size()) break;
      const unsigned char flags = static_cast<unsigned char>(compact[i + 1]);
      FieldSpec f;
      f.left = flags & 1;
      f.zero = flags & 2;
      f.hasPrecision = flags & 4;
      f.width = static_cast<unsigned char>(compact[i + 2]);
      f.precision = static_cast<unsigned char>(compact[i + 3]);
      i += 3;
      PutNumber(w, number, f);
    } else {
      // Any other code is a blank count: the bytes 'a', 0, 5, 'b' expand to "a", five blanks and
      // "b".
      out.append(code, ' ');
    }
  }
  // The loop tests the length only between steps, and numbers were not counted when compacting, so
  // the last step may have gone past the limit.
  if (out.size() > kMaxIndexText) out.resize(kMaxIndexText);
  return out;
}

// Goes through the compact form on purpose of equality: a text made directly and one expanded from
// the index come out the same.
std::string ExpandHeaderFormat(const HeaderFormat& format, const SummaryFields& m) {
  std::string compact;
  CompactHeaderFormat(format, m, compact);
  return ExpandCompactSummary(compact, m.number);
}

std::string ExpandHeaderFormat(std::string_view format, const SummaryFields& m) {
  return ExpandHeaderFormat(CompileHeaderFormat(format), m);
}
