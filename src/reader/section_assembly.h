// Collecting the sections of a uuencoded file that came in several
// messages ("section 2 of 3 of file f.zip") from the whole mailbox, and
// writing their bodies one after the other, in the order of their numbers,
// for the decoder.
//
// Works on the mailbox file alone (a descriptor and the length the index
// was read to) and returns plain values: where each section's body starts,
// the message that holds it (by number, separators counted from the start
// of the file, and by the position of its first line), and what is
// missing. Marking the messages saved and telling the user is the
// caller's.
//
// Unlike the table of the DOS program, nothing here is sized by a number
// read from mail: a file may have any number of sections, and a section
// line that claims a huge number costs nothing.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* kMissingSectionNotice = "Missing section: %d of %d\n";
constexpr const char* kNoSectionTempFileNotice = "No temp file open";

// The line the viewer remembered starts a whole file ("begin ", case
// counts): the shown message is decoded alone.
bool StartsWholeFile(std::string_view encodedStartLine);

// The word after the first "file " of a line, up to a blank, a tab or the
// line end (a CR LF line gives the same name as an LF one).
std::string SectionFileName(std::string_view line);

struct SectionLine {
  uint32_t number = 0;  // the decimal number after "section " (not 0)
  uint32_t total = 0;   // "section 2 of 3 ...": 3; 0 when the line gives none
  std::string fileName;
};

// A line that begins with "section " (case ignored) and a number other
// than 0.
std::optional<SectionLine> ParseSectionLine(std::string_view line);

struct SectionPlace {
  uint32_t number = 0;
  uint64_t bodyOffset = 0;     // the position just after the "section" line
  uint32_t messageNumber = 0;  // separators seen before the line (first message: 1)
  uint64_t messageOffset = 0;  // the message's first line (as its index record has it)
};

struct SectionScan {
  std::string fileName;
  // One place per number, in the order of the numbers; of two lines with
  // the same number the later one counts.
  std::vector<SectionPlace> sections;
  // How many sections the file has: the highest number seen, or the total
  // a section line gives when that is higher (so a missing last section is
  // found too).
  uint32_t count = 0;
  // The first number from 1 to count without a section; 0 when none is.
  uint32_t missing = 0;
  bool readError = false;

  // Every section from 1 to count is there (and at least one).
  bool Complete() const { return count > 0 && missing == 0 && !readError; }
};

// Scans the mailbox from its start up to limit for the sections of the
// named file (the name compared as written: case counts). Other files'
// sections are never taken.
SectionScan ScanSections(int fd, uint64_t limit, const std::string& fileName);

// "Missing section: 2 of 3\n" for the scan's first missing number.
std::string MissingSectionText(const SectionScan& scan);

// Writes the bodies of a complete scan to out, section by section: from
// each body's start, the empty line after the "section" line is left out
// (a line with data there is the body's first), then
// lines are copied up to the end of the file, an empty line or a message
// separator (none of these copied); a line beginning with "end" is copied
// and ends the section. Lines are written with a line feed alone, and each
// "begin" line in its safe form (see begin_line.h). Returns false when
// the mailbox could not be read or out not written (errno set).
bool WriteSections(int fd, uint64_t limit, const SectionScan& scan, FILE* out);
