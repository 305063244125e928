// The message date: parsing a "Date:" value and the display styles.
// The styles print two-digit fields as "%02.2d" does (the '0' flag has no
// effect beside a precision): at least two digits, 5 as 05, 101 as 101,
// -5 as -05.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mailbox/header_fields.h"

namespace {

constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int kUnknownMonth = 13;
constexpr int kCenturyBase = 1900;

// Text read by the scan patterns is kept to this many characters.
constexpr int kScanText = 63;

void SetMonth(const char* name, MessageDate& d) {
  d.month = kUnknownMonth;
  d.monthName = "???";
  for (int m = 0; m < 12; ++m) {
    if (std::strncmp(name, kMonthNames[m], 3) == 0 && std::strlen(name) >= 3) {
      d.month = m + 1;
      d.monthName = kMonthNames[m];
      return;
    }
  }
}

// A number as "%.2d" prints it: at least two digits, the sign in front.
void PutTwoDigits(std::string& out, int v) {
  long long a = v < 0 ? -static_cast<long long>(v) : v;
  if (v < 0) out += '-';
  if (a < 10) out += '0';
  out += std::to_string(a);
}

std::string Join(int a, char sep1, int b, char sep2, int c) {
  std::string out;
  PutTwoDigits(out, a);
  out += sep1;
  PutTwoDigits(out, b);
  if (sep2) {
    out += sep2;
    PutTwoDigits(out, c);
  }
  return out;
}

// The few scanf patterns of the date forms, read as sscanf reads them (a
// blank in the pattern takes any white space, %d skips white space and
// takes a sign and digits as strtol does, %Ns skips white space and takes
// up to N other characters), without the cost of the general scanf: the
// reader parses one date per message. Fields before a failure are kept;
// Count() is how many were filled, as sscanf's result.
struct DateScan {
  const char* p;
  int filled = 0;
  bool failed = false;

  static bool Space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  void SkipSpace() {
    while (Space(*p)) ++p;
  }
  DateScan& Int(int& out) {
    if (failed) return *this;
    SkipSpace();
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    if (*q < '0' || *q > '9') {
      failed = true;
      return *this;
    }
    char* after = nullptr;
    out = static_cast<int>(std::strtol(p, &after, 10));
    p = after;
    ++filled;
    return *this;
  }
  DateScan& Text(char* out, size_t most) {
    if (failed) return *this;
    SkipSpace();
    if (*p == '\0') {
      failed = true;
      return *this;
    }
    size_t n = 0;
    while (*p != '\0' && !Space(*p) && n < most) out[n++] = *p++;
    out[n] = '\0';
    ++filled;
    return *this;
  }
  DateScan& Blank() {
    if (!failed) SkipSpace();
    return *this;
  }
  DateScan& Literal(char c) {
    if (failed) return *this;
    if (*p != c) {
      failed = true;
      return *this;
    }
    ++p;
    return *this;
  }
  // A blank of the pattern, or the literal character `c`.
  DateScan& Separator(char c) { return c == ' ' ? Blank() : Literal(c); }
  // "%d:%d:%d" into the hour, minute and second.
  DateScan& Clock(MessageDate& d) {
    return Int(d.hour).Literal(':').Int(d.minute).Literal(':').Int(d.second);
  }
  int Count() const { return filled; }
};

// Texts of the month and zone fields are read up to this many characters,
// the month of the numeric forms up to three.
constexpr size_t kMonthAbbreviation = 3;

// "%d<s>%Ns<s>%d %d:%d:%d %63s", <s> the separator (a blank or '-') and N
// `monthWidth`; the number of fields filled.
int ScanDayFirst(const char* p, char separator, size_t monthWidth, MessageDate& d, char* month,
                 int& year, char* zone) {
  return DateScan{p}
      .Int(d.day)
      .Separator(separator)
      .Text(month, monthWidth)
      .Separator(separator)
      .Int(year)
      .Blank()
      .Clock(d)
      .Blank()
      .Text(zone, kScanText)
      .Count();
}

}  // namespace

void ParseDate(std::string_view text, MessageDate& d) {
  // One scratch copy serves every call: the reader parses one date per
  // message, by the million.
  thread_local std::string value;
  value.assign(text);
  d.known = true;
  d.month = d.day = d.year = d.hour = d.minute = d.second = 0;
  d.monthName.clear();
  size_t colon = value.find(':');
  if (colon != std::string::npos && value.find(':', colon + 1) == std::string::npos)
    value.insert(std::min(colon + 3, value.size()), ":00");

  char month[kScanText + 1] = "";
  char zone[kScanText + 1] = "";
  const char* v = value.c_str();
  int year = 0;
  size_t comma = value.find(',');
  if (comma != std::string::npos) {
    const char* p = v + comma + 1;
    while (*p == ' ' || *p == '\t') ++p;
    // "%d %63s %d %d:%d:%d %63s"
    ScanDayFirst(p, ' ', kScanText, d, month, year, zone);
  } else {
    int n = 0;
    bool digit = v[0] >= '0' && v[0] <= '9';
    int yearPos = 3;
    if (digit) {
      // "%d-%3s-%d %d:%d:%d %63s" or "%d %3s %d %d:%d:%d %63s"
      char separator = value.size() > 1 && std::strchr(v + 1, '-') ? '-' : ' ';
      n = ScanDayFirst(v, separator, kMonthAbbreviation, d, month, year, zone);
    } else {
      const char* p = value.size() > 4 ? v + 4 : v + value.size();
      // "%63s %d %d:%d:%d %63s %d"
      n = DateScan{p}
              .Text(month, kScanText)
              .Blank()
              .Int(d.day)
              .Blank()
              .Clock(d)
              .Blank()
              .Text(zone, kScanText)
              .Blank()
              .Int(year)
              .Count();
      yearPos = 7;
    }
    if (n < yearPos && zone[0]) year = std::atoi(zone);
  }
  SetMonth(month, d);
  if (year > kCenturyBase) year -= kCenturyBase;
  d.year = year;
}

// Two-digit fields show the year within its century (2026 as 26, not 126);
// the long styles show the whole year. A two-digit year in the message
// counts from 1950 to 2049, as mail programs read such years.
namespace {
int TwoDigitYear(int year) {
  return ((year % 100) + 100) % 100;
}
int FullYear(int year) {
  if (year >= 100) return kCenturyBase + year;
  return year < 50 ? 2000 + year : kCenturyBase + year;
}
}  // namespace

std::string DateText(int style, const MessageDate& d) {
  if (!d.known) return std::string();
  std::string out;
  switch (style) {
    case 0:
      return Join(d.month, '/', d.day, '/', TwoDigitYear(d.year));
    case 1:
      return Join(TwoDigitYear(d.year), '/', d.month, '/', d.day);
    case 2:
      out = d.monthName + " ";
      PutTwoDigits(out, d.day);
      out += ", " + std::to_string(FullYear(d.year));
      return out;
    case 3:
      PutTwoDigits(out, d.day);
      out += " " + d.monthName + " " + std::to_string(FullYear(d.year));
      return out;
  }
  return out;
}

std::string TimeText(int style, const MessageDate& d) {
  if (!d.known) return std::string();
  int hour12 = d.hour > 12 ? d.hour - 12 : d.hour;
  const char* half = d.hour >= 12 ? "PM" : "AM";
  switch (style) {
    case 0:
      return Join(d.hour, ':', d.minute, 0, 0);
    case 1:
      return Join(d.hour, ':', d.minute, ':', d.second);
    case 2:
      return Join(hour12, ':', d.minute, 0, 0) + half;
    case 3:
      return Join(hour12, ':', d.minute, ':', d.second) + half;
  }
  return std::string();
}
