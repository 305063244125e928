// Headerfmt: the format language of the two-line summary (index text) that
// the mailbox list shows for each message.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mailbox/header_fields.h"

constexpr size_t kMaxIndexText = 255;
constexpr size_t kMaxHeaderFormat = 127;

// What the summary of one message is built from.
struct SummaryFields {
  uint32_t lines = 0;
  uint64_t bytes = 0;  // body lines, line ends included
  uint32_t number = 0;
  std::string_view subject, sender, fromLine, to;
  const MessageDate* date = nullptr;
};

// The printf-style flags, width and precision between '%' and the field
// name, read the way printf reads sane ones; odd ones ("%5-.3.%") never reach
// printf.
struct FieldSpec {
  bool left = false;
  bool zero = false;
  size_t width = 0;
  bool hasPrecision = false;
  size_t precision = 0;
};

// One piece of a format read once: literal text (a view into the format,
// which must outlive it) or a field with its spec.
struct HeaderFormatPart {
  enum class Kind : uint8_t {
    Text,
    Lines,
    Bytes,
    Subject,
    Date,
    Time,
    Number,
    Sender,
    FromLine,
    To,
    Nothing
  };
  Kind kind;
  int style;  // of Date and Time
  FieldSpec spec;
  std::string_view text;
};
using HeaderFormat = std::vector<HeaderFormatPart>;

// The setting as the expansion wants it: at most 127 characters, every "||"
// turned into a line feed.
std::string PrepareHeaderFormat(std::string_view setting);
// The Headerfmt setting of section Formats (default: catalogue message 3152),
// prepared.
std::string LoadHeaderFormat();
// Expands a prepared format for one message; at most 255 characters.
// (The compact form below, expanded with fields.number.)
std::string ExpandHeaderFormat(std::string_view format, const SummaryFields& fields);
// The same in two steps, so that a mailbox read reads its format once.
HeaderFormat CompileHeaderFormat(std::string_view format);
std::string ExpandHeaderFormat(const HeaderFormat& format, const SummaryFields& fields);

// The summary in the compact form the message index keeps: blanks in runs,
// the message number left open (fields.number is not used), so that the
// pieces of a mailbox read at once are summed up before their messages are
// numbered. Appended to out.
void CompactHeaderFormat(const HeaderFormat& format, const SummaryFields& fields, std::string& out);
// The compact form of a finished summary text (its first 255 characters).
void CompactSummaryText(std::string_view text, std::string& out);
// The summary text of a compact form, for message `number`: exactly what
// ExpandHeaderFormat gives for the same fields and number.
std::string ExpandCompactSummary(std::string_view compact, uint32_t number);
