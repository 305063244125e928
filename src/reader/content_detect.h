// What the message viewer looks for in a message's lines while it measures
// them: the start of a PGP block, uuencoded content ("begin" and "section"
// lines) and the parts of a digest.
#pragma once
#include <string>
#include <string_view>

// A digest subject is kept with at most this many characters.
constexpr size_t kMaxDigestSubject = 55;

// The line's first characters equal the marker, compared without regard to
// case over the marker's length (an empty marker matches nothing).
bool StartsPgpBlock(std::string_view line, std::string_view marker);

// "section N ..." with N not 0 and both "code" and "file" in the line (case
// counts). The number may have any number of digits.
bool IsSectionLine(std::string_view line);

// "begin " followed by three digits and a blank (space, tab, CR, LF, VT, FF).
bool IsBeginLine(std::string_view line);

// The line begins with the digest separator (compared over its whole length).
bool StartsDigestSeparator(std::string_view line, std::string_view separator);

// For a line that begins with "Subject:": the subject with the leading
// characters up to code 32 and trailing ones below 33 removed, cut at 55
// characters. Empty when the line is no "Subject:" line or nothing is left.
std::string DigestSubject(std::string_view line);
