// Header fields and dates: the parser that picks the fields out of a
// message's header lines into a ParsedHeader, the sender's address, the
// message date and time with their display styles, address lists, and the
// tab expansion that every header and text line passes first.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Limits of the header fields.
constexpr size_t kMaxValueChars = 128;        // what one line contributes
constexpr size_t kMaxAddressListChars = 511;  // To, Cc, Bcc
constexpr size_t kMaxFromTextChars = 255;     // the From: text
constexpr size_t kMaxHeaderFieldChars = 511;  // any field of a parsed header
constexpr size_t kMaxExpandedLine = 255;      // tab expansion stops growing here

struct MessageDate {
  bool known = false;  // set by a "Date:" line; a message without one shows no date
  int month = 0;       // 1..12, 13 when the name is none of the twelve
  int day = 0;
  int year = 0;           // less 1900 when above 1900
  std::string monthName;  // "Jan".."Dec", "???"
  int hour = 0, minute = 0, second = 0;
};

// The header of one message as the parser picks it out: what the summary of
// the list, the message window and the commands that act on a message
// (reply, forward, Add Alias) take from it.
struct ParsedHeader {
  std::string to;    // "To:" lines, joined with ','
  std::string from;  // the sender address, worked out by FinishSender
  std::string subject, cc, bcc, returnReceiptTo, replyTo;
  std::string fromLine;   // the address of the UNIX "From " line
  std::string messageId;  // "Message-Id:", which a reply sends back as In-Reply-To
  MessageDate date;
};

enum class ContinuationTarget { None, To, Cc, Bcc, FromText };

// One parse of one message's header: the result, and what the parse keeps
// from one line to the next.
struct HeaderParse {
  ParsedHeader header;
  std::string fromText;  // the "From:" line with its continuations
  ContinuationTarget target = ContinuationTarget::None;
};

// Examines one header line (already through ExpandTabs) and updates the
// parse. The line may be changed in place.
void ParseHeaderLine(std::string& line, HeaderParse& parse);
// Works out the sender address into parse.header.from at the end of a
// header, from the From: text or the "From " line (Domain from gState).
void FinishSender(HeaderParse& parse);
// Clears the From: text, the sender address, To, Cc, the continuation target
// and the message date. Callers call it before a message's first header line.
void ResetSender(HeaderParse& parse);
// Clears the whole parse, keeping the capacity of its texts (the reader
// parses message after message with one).
void ClearHeaderParse(HeaderParse& parse);

// Parses the value of a "Date:" line into date (sets date.known).
void ParseDate(std::string_view value, MessageDate& date);
// Date styles 0..3 and time styles 0..3; empty for a date not known or an
// unknown style.
std::string DateText(int style, const MessageDate& date);
std::string TimeText(int style, const MessageDate& date);

// Rewrites an address list in place into bare addresses separated by ','.
void NormalizeAddressList(std::string& text);

// Expands tabs in place to tabWidth (1..10) and, unless the line starts with
// Ctrl-A, cuts trailing characters below 33. Returns the new length.
size_t ExpandTabs(std::string& line, int tabWidth);
// The same with the user's tab width (gState.user.tabs).
size_t ExpandTabs(std::string& line);
