// Collecting the parts of a PGP message that came in several mails
// ("-----BEGIN PGP MESSAGE, PART 02/03-----") from the whole mailbox, and
// writing them one after the other, in the order of their numbers, for the
// PGP program.
//
// As with the sections of a uuencoded file, the scan works on the mailbox
// file alone and returns where each part starts and which message holds
// it; any number of parts is taken, and no table is sized by a number
// read from mail.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* kPgpHoleNotice = "Hole: %d != %d";
constexpr const char* kPgpPartNotFoundNotice = "Part %d not found";

struct PgpPartNumbers {
  uint32_t part = 0;   // "PART 02/03": 2
  uint32_t total = 0;  // 3
};

// A line that holds "begin pgp message, part " (case ignored) and "N/M"
// right after it, read as numbers ("PART 1/3" as well as "PART 01/03").
std::optional<PgpPartNumbers> ParsePgpPartLine(std::string_view line);

struct PgpPartPlace {
  uint32_t number = 0;
  uint64_t bodyOffset = 0;     // the position just after the part's begin line
  uint32_t messageNumber = 0;  // separators seen before the line (first message: 1)
  uint64_t messageOffset = 0;  // the message's first line
};

struct PgpPartScan {
  uint32_t total = 0;
  // One place per part number from 1 to total that was found, in the order
  // of the numbers; a part that stands in the mailbox twice (a message
  // sent again) is taken once, the later copy counting.
  std::vector<PgpPartPlace> parts;
  uint32_t missing = 0;  // the first part number not found; 0 when none
  bool readError = false;

  bool Complete() const { return total > 0 && missing == 0 && !readError; }
};

// Scans the mailbox from its start up to limit for the parts of a message
// of total parts (lines whose total is another number belong to another
// message).
PgpPartScan ScanPgpParts(int fd, uint64_t limit, uint32_t total);

// The notice of an incomplete scan: "Hole: 2 != 3" (parts found, parts the
// message has).
std::string PgpPartNotice(const PgpPartScan& scan);

// Writes the parts of a complete scan to out: for each, the line
// "-----BEGIN PGP MESSAGE, PART 02/03-----", then its lines up to and
// including the first that begins with "-----end pgp" (case ignored), the
// end of the file or a message separator (not copied: a part without its
// end line never runs into the next mail). False when the mailbox could
// not be read or out not written.
bool WritePgpParts(int fd, uint64_t limit, const PgpPartScan& scan, FILE* out);
