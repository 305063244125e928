// Header fields and dates: the parser that picks the fields out of a
// message's header lines into OutgoingHeader, the sender's address, the
// message date and time with their display styles, address lists, and the
// tab expansion that every header and text line passes first.
#pragma once
#include <cstddef>
#include <string>

#include "mailbox/outgoing_header.h"

// Limits of the header buffers.
constexpr size_t kMaxValueChars = 128;        // what one line contributes
constexpr size_t kMaxAddressListChars = 511;  // To, Cc, Bcc
constexpr size_t kMaxFromTextChars = 255;     // the From: text
constexpr size_t kMaxExpandedLine = 255;      // tab expansion stops growing here

struct MessageDate {
  bool known = false;  // set by a "Date:" line; a message without one shows no date
  int month = 0;       // 1..12, 13 when the name is none of the twelve
  int day = 0;
  int year = 0;           // less 1900 when above 1900
  std::string monthName;  // "Jan".."Dec", "???"
  int hour = 0, minute = 0, second = 0;
};

enum class ContinuationTarget { None, To, Cc, Bcc, FromText };

struct HeaderParseState {
  std::string fromText;  // the "From:" line with its continuations
  ContinuationTarget target = ContinuationTarget::None;
  MessageDate date;
};

extern HeaderParseState gHeaderState;

// Examines one header line (already through ExpandTabs) and updates the
// header block the caller gives (the reader and the mailbox read give
// gOutgoingHeader, which a reply starts from) and gHeaderState. The line may
// be changed in place.
void ParseHeaderLine(std::string& line, OutgoingHeader& header);
// Works out the sender address into header.from at the end of a header,
// from the From: text or the "From " line (Domain from gState).
void FinishSender(OutgoingHeader& header);
// Clears the From: text, the sender address, To, Cc, the continuation target
// and the message date. Callers call it before a message's first header line.
void ResetSender(OutgoingHeader& header);

// Parses the value of a "Date:" line into date (sets date.known).
void ParseDate(std::string value, MessageDate& date);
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
